#!/usr/bin/env bash
# Cross-builds the libraries Debian ships no Windows build of into DIR/install:
# GoogleTest from Debian's own sources (package googletest), and expat and
# libdeflate from Debian's source packages, fetched through the machine's own package entries.
# Usage: build-deps.sh DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
install=$dir/install
toolchain=$here/toolchain-mingw.cmake
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$install")

if [ ! -f "$install/lib/cmake/GTest/GTestConfig.cmake" ]; then
  # The top folder (it builds gtest and writes its package files).
  gtest_src=$(dirname "$(dpkg -L googletest | grep -E '/src/googletest/CMakeLists.txt$' | sort | head -n 1)")
  cmake -S "$gtest_src" -B "$dir/googletest-build" "${common[@]}" \
    -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON >/dev/null
  cmake --build "$dir/googletest-build" --target install >/dev/null
fi

# fetch_source PACKAGE: Debian's source package, unpacked through the machine's own
# package entries (fetch-source.sh); prints its folder.
fetch_source() { bash "$here/fetch-source.sh" "$dir/apt" "$dir/sources" "$1"; }

if ! ls "$install"/lib/cmake/expat-*/expat-config.cmake >/dev/null 2>&1; then
  expat_src=$(fetch_source expat)/expat
  cmake -S "$expat_src" -B "$dir/expat-build" "${common[@]}" \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
  # Debian's security patches test "XML_DTD == 1", which the configure script
  # defines and expat's CMake build leaves empty.
  sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$dir/expat-build/expat_config.h"
  cmake --build "$dir/expat-build" --target install >/dev/null
fi

if [ ! -f "$install/lib/libdeflate.a" ]; then
  libdeflate_src=$(fetch_source libdeflate)
  # Its Makefile names the static library for Windows libdeflatestatic.lib.
  make -C "$libdeflate_src" -s CC=x86_64-w64-mingw32-gcc libdeflatestatic.lib >/dev/null
  mkdir -p "$install/include" "$install/lib"
  cp "$libdeflate_src/libdeflate.h" "$install/include/"
  cp "$libdeflate_src/libdeflatestatic.lib" "$install/lib/libdeflate.a"
fi
