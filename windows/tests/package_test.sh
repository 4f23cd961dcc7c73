#!/usr/bin/env bash
# The Windows installer and the portable zip under Wine, in a fresh Japanese
# prefix of their own: an older package, then the current one over it (one
# uninstall entry, the current files, the shortcut), a downgrade refused, a
# rebuild of the same version over it, the installed programs used (the batch
# program on workbooks; the window, if the folder has the real one, opened and
# closed, leaving its settings), the uninstall (only the settings stay), and
# the zip unpacked and used.
# Usage: windows/tests/package_test.sh BUILD_DIR [STAGE]
#   BUILD_DIR  a Windows build (windows/build.sh); the test works in BUILD_DIR/package-test
#   STAGE      the program folder to pack (default: cmake --install --strip BUILD_DIR)
set -euo pipefail
tests=$(cd "$(dirname "$0")" && pwd)
windows=$(dirname "$tests")
root=$(dirname "$windows")
build=$(cd "${1:?usage: package_test.sh BUILD_DIR [STAGE]}" && pwd)
work=$build/package-test
started=$SECONDS
# Only this test's own prefix is ever started or stopped here.
unset WINEPREFIX

fail() {
  echo "package_test: FAIL: $*" >&2
  display_report
  exit 1
}
step() { echo "package_test: $* ($((SECONDS - started)) s)"; }
cleanup() {
  set +e
  [ -n "${program_pid:-}" ] && kill -9 "$program_pid" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && stop_wine
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT

# Wine's processes of an earlier run of this test would hold the old prefix.
if [ -d "$work/wineprefix" ]; then
  WINEDIR=$(dirname "$(dpkg -L wine64 | grep -E '/lib/wine/wine64$' | head -n 1)")
  WINEPREFIX=$work/wineprefix "$WINEDIR/wineserver" -k >/dev/null 2>&1 || true
fi
rm -rf "$work"
mkdir -p "$work"
# Helpers for Windows programs in an X display: start_display, wait_window,
# close_window, start_windows_program, ended, stop_wine.
. "$tests/wine_display.sh"

if [ -n "${2:-}" ]; then
  stage=$(cd "$2" && pwd)
else
  stage=$work/stage
  cmake --install "$build" --prefix "$stage" --strip >/dev/null
fi
# The window is checked only where the folder has the real program, not a stand-in.
with_window=no
grep -q 'Qt6Widgets.dll' "$stage/tidybook.exe" && with_window=yes

# The packages: the current version; a rebuild of it (a new ProductCode); an
# older one whose batch program differs and which has a file the current one
# lacks, so that a survivor of the older install shows.
version=$(sed -nE 's/^project\(tidybook VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
older=0.9.0
mkdir -p "$work/older-stage"
cp -a "$stage/." "$work/older-stage/"
printf 'older build' >>"$work/older-stage/tidybook-batch.exe"
echo "only in the older version" >"$work/older-stage/older-only.txt"
bash "$windows/make-packages.sh" "$stage" "$version" "$work/current" >/dev/null
bash "$windows/make-packages.sh" "$stage" "$version" "$work/rebuilt" >/dev/null
bash "$windows/make-packages.sh" "$work/older-stage" "$older" "$work/older" >/dev/null
current_msi=$work/current/tidybook-$version-windows-x64.msi
rebuilt_msi=$work/rebuilt/tidybook-$version-windows-x64.msi
older_msi=$work/older/tidybook-$older-windows-x64.msi
zip=$work/current/tidybook-$version-windows-x64.zip
product_code() { msiinfo export "$1" Property | awk -F '\t' '$1 == "ProductCode" { print $2 }' | tr -d '\r'; }
[ "$(product_code "$current_msi")" != "$(product_code "$rebuilt_msi")" ] || fail "a rebuild kept its ProductCode"
step "packages built"

# The display first: Wine's desktop process, started by wineboot, takes the
# display the prefix shows its windows on. Then a Japanese system, as the
# program's users have (see windows/test.sh).
start_display
if [ ! -f "$build/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$build/locale"
  localedef -i ja_JP -f UTF-8 "$build/locale/ja_JP.UTF-8" || [ -f "$build/locale/ja_JP.UTF-8/LC_CTYPE" ]
fi
export LOCPATH=$build/locale LANG=ja_JP.UTF-8
unset LC_ALL
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
WINEDIR=$(dirname "$(dpkg -L wine64 | grep -E '/lib/wine/wine64$' | head -n 1)")
mkdir -p "$WINEPREFIX"
"$WINEDIR/wineserver" -p </dev/null >"$work/wineserver.log" 2>&1
"$WINEDIR/wine64" wineboot -u </dev/null >"$work/wineboot.log" 2>&1 || fail "wineboot: $(tail -5 "$work/wineboot.log")"
step "Wine prefix ready"

wine() { "$WINEDIR/wine64" "$@" </dev/null; }
drive_c=$WINEPREFIX/drive_c
installed=$drive_c/Program\ Files/Tidybook
shortcut=""  # in ProgramMenuFolder as the first install's log names it
msiexec() {  # log name, msiexec arguments...
  local log=$work/msiexec-$1.log
  shift
  wine msiexec "$@" /qn /l*v "$(winpath "$log.txt")" >"$log" 2>&1
}
entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    "$python" "$tests/package_checks.py" uninstall-entries Tidybook
}
# One uninstall entry of the given version, and the files of the given folder installed.
expect_installed() {  # version, stage
  local list
  list=$(entries)
  [ "$(grep -c . <<<"$list")" -eq 1 ] || fail "uninstall entries after installing $1: ${list:-none}"
  [ "$(cut -f2 <<<"$list")" = "$1" ] || fail "uninstall entry's version: $list"
  [ "$(cut -f3 <<<"$list")" = "Tidybook Project" ] || fail "uninstall entry's publisher: $list"
  "$python" "$tests/package_checks.py" same-tree "$2" "$installed" ||
    fail "the installed folder after installing $1"
  [ -f "$shortcut" ] || fail "no Start menu shortcut after installing $1"
  "$python" "$tests/package_checks.py" link-target "$shortcut" 'C:\Program Files\Tidybook\tidybook.exe' ||
    fail "the shortcut's target"
}

msiexec older /i "$(winpath "$older_msi")" || fail "installing $older failed: $(tail -3 "$work/msiexec-older.log")"
# Windows resolves ProgramMenuFolder of a per-machine install to the common
# Start menu; Wine 8 to the user's. Wherever it is, the shortcut must be there,
# and be the only one.
programs=$(sed -nE 's/^Property\(S\): ProgramMenuFolder = (.*[^\r])\r?$/\1/p' "$work/msiexec-older.log.txt" | head -n 1)
[ -n "$programs" ] || fail "no ProgramMenuFolder in the install's log"
shortcut=$("$WINEDIR/wine64" winepath -u "$programs" 2>/dev/null)Tidybook.lnk
[ "$(find "$drive_c" -iname '*.lnk' -ipath '*tidybook*' | wc -l)" -eq 1 ] ||
  fail "shortcuts: $(find "$drive_c" -iname '*.lnk' -ipath '*tidybook*')"
expect_installed "$older" "$work/older-stage"
msiexec current /i "$(winpath "$current_msi")" || fail "installing $version over $older failed"
expect_installed "$version" "$stage"
step "$older, then $version over it: one entry, the current files, the shortcut"

status=0
msiexec downgrade /i "$(winpath "$older_msi")" || status=$?
# 1603, a fatal error, as Unix passes on an exit code: its low 8 bits.
[ $status = $((1603 % 256)) ] || fail "installing $older over $version gave $status, not 1603 (refused)"
# Refused by its launch condition, before the installation began.
grep -aq 'LaunchConditions' "$work/msiexec-downgrade.log.txt" &&
  ! grep -aq 'InstallInitialize' "$work/msiexec-downgrade.log.txt" ||
  fail "the downgrade was refused for another reason (see $work/msiexec-downgrade.log.txt)"
expect_installed "$version" "$stage"
msiexec rebuilt /i "$(winpath "$rebuilt_msi")" || fail "installing a rebuild of $version failed"
expect_installed "$version" "$stage"
[ "$(entries | cut -f1)" = "$(product_code "$rebuilt_msi")" ] || fail "the rebuild did not replace the installed $version"
step "the downgrade refused, the rebuild of $version in its place"

# A program folder's batch program on untidy workbooks (one of them with a
# Japanese name) in C:\books-NAME, checked with openpyxl.
batch_tidies() {  # program folder, NAME, what the folder is
  local books=$drive_c/books-$2
  "$python" "$root/app/tests/make_workbooks.py" "$books" "$work/books-$2.json"
  wine "$1/tidybook-batch.exe" "C:\\books-$2" >"$work/batch-$2.log" 2>&1 ||
    fail "the $3 tidybook-batch.exe: $(tail -5 "$work/batch-$2.log")"
  "$python" "$root/app/tests/check_workbooks.py" "$books" "$work/books-$2.json" ||
    fail "the $3 tidybook-batch.exe left untidy workbooks"
}
batch_tidies "$installed" installed installed
step "the installed tidybook-batch.exe tidied its workbooks"

settings=()
if [ $with_window = yes ]; then
  # The shortcut's shown name and description: the installer points at these.
  x86_64-w64-mingw32-gcc -municode -O2 -o "$work/indirect_string.exe" "$tests/indirect_string.c" -lshlwapi
  names=$(wine "$work/indirect_string.exe" '@C:\Program Files\Tidybook\tidybook.exe,-101' \
            '@C:\Program Files\Tidybook\tidybook.exe,-102' 2>/dev/null | tr -d '\r') ||
    fail "the shortcut's names are not in tidybook.exe"
  [ "$names" = $'Tidybook\nフォルダの Excel ブックを整えて保存します' ] ||
    fail "the shortcut's names on a Japanese system: $names"
  names=$(LANG=en_US.UTF-8 wine "$work/indirect_string.exe" '@C:\Program Files\Tidybook\tidybook.exe,-102' 2>/dev/null | tr -d '\r') ||
    fail "the shortcut's description on an English system"
  [ "$names" = "Re-saves the Excel workbooks of a folder in one tidy state" ] ||
    fail "the shortcut's description on an English system: $names"

  # Started from where it was installed, the window appears and closes, and the
  # program writes its settings beside itself (Program Files is writable for Wine's user).
  cd "$installed"
  start_windows_program "$work/window.log" 'C:\Program Files\Tidybook\tidybook.exe'
  cd "$work"
  # The main window is titled with the program's file name; its message boxes "tidybook".
  window=$(wait_window 'tidybook\.exe' 600) || fail "no window titled tidybook.exe: $(tail -5 "$work/window.log")"
  close_window "$window"
  ended || fail "tidybook.exe did not end after its window was closed"
  [ "$exit_status" = 0 ] || fail "tidybook.exe ended with $exit_status: $(tail -5 "$work/window.log")"
  [ -s "$installed/tidybook.INI" ] || fail "tidybook.exe wrote no settings beside itself"
  settings=(tidybook.INI)
  step "the installed tidybook.exe: its shortcut's names, its window, its settings"
else
  step "the window not checked: $stage has no real tidybook.exe"
fi

msiexec uninstall /x "$(winpath "$rebuilt_msi")" || fail "uninstalling failed: $(tail -3 "$work/msiexec-uninstall.log")"
[ -z "$(entries)" ] || fail "uninstall entries after the uninstall: $(entries)"
[ -z "$(find "$drive_c" -iname '*.lnk' -ipath '*tidybook*')" ] || fail "a shortcut is still there after the uninstall"
if [ ${#settings[@]} -gt 0 ]; then
  left=$(cd "$installed" && find . -mindepth 1 | sort | tr '\n' ' ')
  [ "$left" = "./tidybook.INI " ] || fail "left in the installed folder: $left (only the settings should be)"
else
  [ ! -e "$installed" ] || [ -z "$(ls -A "$installed")" ] || fail "left in the installed folder: $(ls -A "$installed")"
fi
step "uninstalled: no entry, no shortcut, only the user's settings left"

# The zip: one folder, the whole program folder and the note; the batch
# program run from where it was unpacked.
"$python" "$tests/package_checks.py" zip-top "$zip" "tidybook-$version" || fail "the zip's top folder"
"$python" -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$drive_c/portable"
portable=$drive_c/portable/tidybook-$version
"$python" "$tests/package_checks.py" same-tree "$stage" "$portable" --extra README.txt || fail "the zip's folder"
batch_tidies "$portable" portable unpacked
step "the zip unpacked and its tidybook-batch.exe used"
# A failed run keeps its folder to look into; a passed one leaves no prefix behind.
stop_wine
rm -rf "$work"
echo "package_test: all passed in $((SECONDS - started)) s"
