#!/usr/bin/env bash
# Cross-builds everything for Windows with mingw-w64 into BUILD_DIR: the libraries
# Debian ships no Windows build of (build-deps.sh), Qt for the window (build-qt.sh,
# cached outside the work tree), then the programs and the tests.
# Usage: windows/build.sh [BUILD_DIR]   (default: build-windows in the tree)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)

bash "$root/tools/setup-debian.sh" "$here/debian-packages.txt"
bash "$here/build-deps.sh" "$build/deps"
qt=$(bash "$here/build-qt.sh")
# Qt's host tools (moc, uic, rcc, lrelease) are the machine's own, of the same version.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$here/toolchain-mingw.cmake" -DTIDYBOOK_WINDOWS_DEPS="$build/deps/install" \
  -DTIDYBOOK_WINDOWS_QT="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DTIDYBOOK_WITH_QT=ON -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$build" --parallel "$(nproc)"

