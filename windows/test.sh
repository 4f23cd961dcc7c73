#!/usr/bin/env bash
# Cross-builds the core and its tests for Windows with mingw-w64 and runs them
# with CTest under Wine, in a Wine prefix inside the build folder.
# Usage: windows/test.sh [BUILD_DIR]   (default: build-windows in the tree)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)

# Packages (windows/debian-packages.txt).
mapfile -t wanted < <(grep -v '^\s*#' "$here/debian-packages.txt" | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash "$here/build-deps.sh" "$build/deps"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$here/toolchain-mingw.cmake" -DTIDYBOOK_WINDOWS_DEPS="$build/deps/install" \
  -DTIDYBOOK_WITH_QT=OFF -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$build" --parallel "$(nproc)"
bash "$here/check-window-sources.sh" "$build"

# A Japanese system, as the program's users have: the ANSI functions use code
# page 932 and system messages are Japanese. Wine maps Japanese file names
# through the glibc locale, which is built into the build folder.
if [ ! -f "$build/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$build/locale"
  localedef -i ja_JP -f UTF-8 "$build/locale/ja_JP.UTF-8" || [ -f "$build/locale/ja_JP.UTF-8/LC_CTYPE" ]
fi
export LOCPATH=$build/locale LANG=ja_JP.UTF-8
unset LC_ALL

# The prefix the toolchain names. Wine's helper processes inherit the output
# pipes of whoever starts them, and CTest would wait for them: start the
# server and the helpers here with plain files as output, and stop this
# prefix's server at the end whatever happens.
export WINEPREFIX=$build/wineprefix
WINEDIR=$(dirname "$(dpkg -L wine64 | grep -E '/lib/wine/wine64$' | head -n 1)")
stop_wine() { WINEPREFIX=$WINEPREFIX "$WINEDIR/wineserver" -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT
mkdir -p "$WINEPREFIX"
"$WINEDIR/wineserver" -p </dev/null >"$build/wineserver.log" 2>&1
"$here/wine-run.sh" wineboot -u </dev/null >"$build/wineboot.log" 2>&1
cd "$build"
# The native end-to-end scripts start the program themselves: run below.
ctest --output-on-failure --timeout 600 --parallel "$(nproc)" -E '^cli_end_to_end_'

# tidybook-batch.exe with the built-in engine over real workbooks written by
# openpyxl and xlsxwriter, checked with openpyxl: what it does to them and
# what it prints.
for mode in state output; do
  TIDYBOOK_WINDOWS_BUILD=$build /usr/bin/python3 "$root/cli/tests/end_to_end.py" \
    "$here/batch-under-wine.sh" 1 "$mode"
done
