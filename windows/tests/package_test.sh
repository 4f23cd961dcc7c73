#!/usr/bin/env bash
# The Windows installer and the portable zip under Wine, in a fresh Japanese
# prefix of their own: an older package, then the current one over it (one
# uninstall entry, the current files, the shortcuts, Explorer's verb), a
# downgrade refused, a rebuild of the same version over it, the installed
# programs used (the batch program on workbooks; the window, if the folder has
# the real one, opened and closed, leaving its settings, and started as
# Explorer's verb and Send To start it), the uninstall (only the settings
# stay), and the zip unpacked and used.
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
  WINEPREFIX=$work/wineprefix TMPDIR=$work/wineprefix.tmp "$WINEDIR/wineserver" -k >/dev/null 2>&1 || true
fi
rm -rf "$work"
mkdir -p "$work"
# Helpers for Windows programs in an X display: start_display, wait_window,
# close_window, start_windows_program, ended, message_text, field_text, stop_wine.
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
# The server's folder beside the prefix, as windows/wine-run.sh has it.
export TMPDIR=$WINEPREFIX.tmp
mkdir -p "$WINEPREFIX" && mkdir -p -m 700 "$TMPDIR"
"$WINEDIR/wineserver" -p </dev/null >"$work/wineserver.log" 2>&1
"$WINEDIR/wine64" wineboot -u </dev/null >"$work/wineboot.log" 2>&1 || fail "wineboot: $(tail -5 "$work/wineboot.log")"
step "Wine prefix ready"

wine() { "$WINEDIR/wine64" "$@" </dev/null; }
drive_c=$WINEPREFIX/drive_c
installed=$drive_c/Program\ Files/Tidybook
exe='C:\Program Files\Tidybook\tidybook.exe'
shortcut=""  # in ProgramMenuFolder as the first install's log names it
sendto=""    # in SendToFolder, likewise
# Explorer's verb on a folder and on a folder's background, and the installer's
# own mark of the Send To shortcut (per user): key|value (empty: the default
# one)|data.
registry=$(cat <<EOF
HKLM\Software\Classes\Directory\shell\Tidybook|MUIVerb|@$exe,-103
HKLM\Software\Classes\Directory\shell\Tidybook|Icon|$exe,0
HKLM\Software\Classes\Directory\shell\Tidybook|MultiSelectModel|Single
HKLM\Software\Classes\Directory\shell\Tidybook\command||"$exe" "%1"
HKLM\Software\Classes\Directory\Background\shell\Tidybook|MUIVerb|@$exe,-103
HKLM\Software\Classes\Directory\Background\shell\Tidybook|Icon|$exe,0
HKLM\Software\Classes\Directory\Background\shell\Tidybook\command||"$exe" "%V"
HKCU\Software\Tidybook|SendToShortcut|0x1
EOF
)
msiexec() {  # log name, msiexec arguments...
  local log=$work/msiexec-$1.log
  shift
  wine msiexec "$@" /qn /l*v "$(winpath "$log.txt")" >"$log" 2>&1
}
# A value's data as reg query shows it; fails if the key or the value is not there.
reg_value() {  # key, value (empty: the default one)
  local shown
  if [ -n "$2" ]; then shown=$(wine reg query "$1" /v "$2" 2>/dev/null); else shown=$(wine reg query "$1" /ve 2>/dev/null); fi ||
    return 1
  # "    NAME    TYPE    DATA", in the ANSI code page; the default value's name is Japanese here.
  LC_ALL=C sed -nE 's/^    .*    REG_[A-Z_]+    (.*[^\r])\r?$/\1/p' <<<"$shown" | head -n 1
}
# The shortcut's target, arguments and working folder, separated by |.
link_fields() { "$python" "$tests/package_checks.py" link-fields "$1" | paste -s -d '|'; }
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
  "$python" "$tests/package_checks.py" link-target "$shortcut" "$exe" || fail "the shortcut's target"
  # Send To starts the target with the chosen items after its arguments.
  [ -f "$sendto" ] || fail "no Send To shortcut after installing $1"
  [ "$(link_fields "$sendto")" = "$exe||C:\Program Files\Tidybook\\" ] ||
    fail "the Send To shortcut's target, arguments, folder: $(link_fields "$sendto")"
  local key name data
  while IFS='|' read -r key name data; do
    [ "$(reg_value "$key" "$name")" = "$data" ] ||
      fail "after installing $1, $key [${name:-default}] is [$(reg_value "$key" "$name")], not [$data]"
  done <<<"$registry"
}

msiexec older /i "$(winpath "$older_msi")" || fail "installing $older failed: $(tail -3 "$work/msiexec-older.log")"
# Windows resolves ProgramMenuFolder of a per-machine install to the common
# Start menu; Wine 8 to the user's. Windows has no SendTo folder for every
# user: SendToFolder is the user's own. Wherever they are, the two shortcuts
# must be there and be the only ones; both as find spells them (winepath goes
# through dosdevices).
folder_of() {
  local folder
  folder=$(sed -nE "s/^Property\(S\): $1 = (.*[^\r])\r?\$/\1/p" "$work/msiexec-older.log.txt" | head -n 1)
  [ -n "$folder" ] || fail "no $1 in the install's log"
  realpath -m "$("$WINEDIR/wine64" winepath -u "$folder" 2>/dev/null)"
}
shortcut=$(folder_of ProgramMenuFolder)/Tidybook.lnk
sendto=$(folder_of SendToFolder)/Tidybook.lnk
[ "$(find "$drive_c" -iname '*.lnk' -ipath '*tidybook*' | sort)" = "$(printf '%s\n' "$shortcut" "$sendto" | sort)" ] ||
  fail "shortcuts: $(find "$drive_c" -iname '*.lnk' -ipath '*tidybook*')"
expect_installed "$older" "$work/older-stage"
msiexec current /i "$(winpath "$current_msi")" || fail "installing $version over $older failed"
expect_installed "$version" "$stage"
step "$older, then $version over it: one entry, the current files, the shortcuts, the verb"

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

  # Explorer's verb named through the program's string table, as its value says.
  verb=$(reg_value 'HKLM\Software\Classes\Directory\shell\Tidybook' MUIVerb)
  names=$(wine "$work/indirect_string.exe" "$verb" 2>/dev/null | tr -d '\r') || fail "the verb's name is not in tidybook.exe"
  [ "$names" = "Tidybook で整える" ] || fail "the verb's name on a Japanese system: $names"
  names=$(LANG=en_US.UTF-8 wine "$work/indirect_string.exe" "$verb" 2>/dev/null | tr -d '\r') ||
    fail "the verb's name on an English system"
  [ "$names" = "Tidy with Tidybook" ] || fail "the verb's name on an English system: $names"

  # The command lines Explorer runs: each verb's with its folder for %1 or %V,
  # Send To's shortcut with two workbooks of that folder after it. Each window
  # shows that folder as its target and saves nothing. A space and Japanese in
  # the folder's name: the lines must quote it and carry it whole.
  x86_64-w64-mingw32-gcc -municode -O2 -o "$work/start_command.exe" "$tests/start_command.c"
  books=$drive_c/books\ 整える
  folder='C:\books 整える'
  "$python" "$root/app/tests/make_workbooks.py" "$books" "$work/books-verb.json"
  cp -a "$books" "$work/books-verb-before"
  starts_on_folder() {  # what, command line[, the folder it names]
    local window box shown expected=${3:-$folder}
    # Not the folder the last window's settings remember.
    rm -f "$installed/tidybook.INI"
    start_windows_program "$work/window-$1.log" "$work/start_command.exe" "$2"
    window=$(wait_window 'tidybook\.exe' 600) || fail "$1: no window for [$2]: $(tail -5 "$work/window-$1.log")"
    sleep 1  # first paint, and the folder's list read
    box=$(wait_window tidybook 10 "$window") && fail "$1: [$2] gave a message: $(message_text "$box")"
    # The folder box, in the window's client area below the menu bar (774 x 591).
    eval "$(xdotool getwindowgeometry --shell "$window")"
    shown=$(field_text "$window" 380 $((HEIGHT - 591 + 49)))
    close_window "$window"
    ended || fail "$1: tidybook.exe did not end after its window was closed"
    [ "$exit_status" = 0 ] || fail "$1: tidybook.exe ended with $exit_status: $(tail -5 "$work/window-$1.log")"
    [ "$shown" = "$expected" ] || fail "$1: [$2] shows [$shown] in the folder box, not $expected"
  }
  lines=()
  while IFS='|' read -r key name data; do
    if [[ $key == *'\command' ]]; then lines+=("${data//%[1V]/"$folder"}"); fi
  done <<<"$registry"
  [ ${#lines[@]} = 2 ] || fail "not two verbs' commands: ${lines[*]}"
  starts_on_folder verb "${lines[0]}"
  starts_on_folder background "${lines[1]}"
  # A drive's root: Explorer's "C:\" ends in a backslash that escapes the
  # command line's closing quote.
  starts_on_folder root "${lines[1]//"$folder"/C:\\}" 'C:\'
  IFS='|' read -r target arguments _ <<<"$(link_fields "$sendto")"
  starts_on_folder sendto "\"$target\"${arguments:+ $arguments} \"$folder\\A.xlsx\" \"$folder\\予定表.xlsx\""
  "$python" "$tests/package_checks.py" same-tree "$work/books-verb-before" "$books" ||
    fail "a window started on a folder changed its workbooks"
  step "Explorer's verb (its name in Japanese and English) on a folder and its background, and Send To: the folder taken, nothing saved"
else
  step "the window not checked: $stage has no real tidybook.exe"
fi

msiexec uninstall /x "$(winpath "$rebuilt_msi")" || fail "uninstalling failed: $(tail -3 "$work/msiexec-uninstall.log")"
[ -z "$(entries)" ] || fail "uninstall entries after the uninstall: $(entries)"
[ -z "$(find "$drive_c" -iname '*.lnk' -ipath '*tidybook*')" ] || fail "a shortcut is still there after the uninstall"
while IFS='|' read -r key _; do
  ! wine reg query "$key" >/dev/null 2>&1 || fail "$key is still there after the uninstall"
done <<<"$registry"
if [ ${#settings[@]} -gt 0 ]; then
  left=$(cd "$installed" && find . -mindepth 1 | sort | tr '\n' ' ')
  [ "$left" = "./tidybook.INI " ] || fail "left in the installed folder: $left (only the settings should be)"
else
  [ ! -e "$installed" ] || [ -z "$(ls -A "$installed")" ] || fail "left in the installed folder: $(ls -A "$installed")"
fi
step "uninstalled: no entry, no shortcut, no verb, only the user's settings left"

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
