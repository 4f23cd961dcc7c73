#!/usr/bin/env bash
# Cross-builds the programs and the tests for Windows with mingw-w64 (build.sh) and
# runs them under Wine, in a Wine prefix inside the build folder.
# Usage: windows/test.sh [BUILD_DIR]   (default: build-windows in the tree)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)

bash "$here/build.sh" "$build"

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
# The server's folder beside the prefix, as wine-run.sh has it.
wine_tmp=$WINEPREFIX.tmp
stop_wine() { TMPDIR=$wine_tmp "$WINEDIR/wineserver" -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT
mkdir -p "$WINEPREFIX" && mkdir -p -m 700 "$wine_tmp"
TMPDIR=$wine_tmp "$WINEDIR/wineserver" -p </dev/null >"$build/wineserver.log" 2>&1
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
# The same program over workbooks with a password to open, the passwords from
# standard input and from a file.
TIDYBOOK_WINDOWS_BUILD=$build TIDYBOOK_LANG=ja /usr/bin/python3 "$here/tests/password_batch_test.py" \
  "$here/batch-under-wine.sh" "$root/engine/testdata/corpus"
# The same program on a share (UNC paths), in folders past 260 characters,
# and on a workbook held open as Excel holds it.
bash "$here/tests/share_test.sh" "$build"
stop_wine

# tidybook.exe from its installed folder, in an X display, driven as a person
# would; its screenshots stay in the build folder.
bash "$here/tests/window_test.sh" "$build" "$build/window-screens"
# The same at 150 % scaling and with a 150 % system font on a 1366 x 768 screen.
bash "$here/tests/scaled_screens.sh" "$build" "$build/scaled-screens"

# The installer and the zip: installed, upgraded, used and removed under Wine.
bash "$here/tests/package_test.sh" "$build"
