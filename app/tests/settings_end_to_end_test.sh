#!/usr/bin/env bash
# The settings file through real closes and starts of the program in an X
# display of its own, no window manager, driven with xdotool. Each case runs
# a fresh copy of the executable in a fresh folder, so the settings file
# beside it (tidybook.INI) is only what the case puts there:
#   1. no file: the first close writes all keys in their order;
#   2. a file with other values: applied at start, written back in place,
#      comments and other sections untouched;
#   3. a saved folder that no longer exists: an error box before the main
#      window, then the design selection, and the next close saves no folder;
#   4. a read-only file, as a user without rights over it: closing reports
#      that it cannot be written, the program still ends, the file is as it was.
#
# Usage: settings_end_to_end_test.sh TIDYBOOK [FOLDER_FOR_SCREENSHOTS]
set -euo pipefail
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
shots=${2:-}
python=/usr/bin/python3
work=$(mktemp -d)
work=$(realpath "$work")
xvfb_pid=""
app_pid=""
log=/dev/null

finish() {
  # A program that has ended already makes kill fail: that must not stop the clean-up.
  set +e
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; fi
  wait 2>/dev/null
  # Case 4 hands its folder to another user and makes files read-only.
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$log" ] && sed 's/^/  program: /' "$log" >&2
  display_report
  exit 1
}
shot() {  # window, name
  [ -n "$shots" ] || return 0
  mkdir -p "$shots" && import -window "$1" "$shots/$2.png" 2>/dev/null || true
}
# The main window and the message boxes both carry the executable's name.
width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
is_main() { [ "$(width_of "$1")" = 774 ]; }  # the designed client width
running() { kill -0 "$app_pid" 2>/dev/null; }

# Waits for the first visible window of the program; prints its id.
first_window() {
  local w
  for _ in $(seq 300); do
    w=$(visible_windows | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    running || return 1
    sleep 0.1
  done
  return 1
}
# Waits for a visible window other than $1; prints its id.
other_window() {
  local w
  for _ in $(seq 300); do
    w=$(visible_windows | grep -vx "$1" | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    running || return 1
    sleep 0.1
  done
  return 1
}
gone() {  # window: waits until it is no longer shown
  for _ in $(seq 100); do visible_windows | grep -qx "$1" || return 0; sleep 0.1; done
  return 1
}
listing() { stat -c '%n %a %U %y' "$bin"; ls -lA --time-style=full-iso "$bin"; }
# The error report carries the red icon; a plain message has none.
has_error_icon() {
  import -window "$1" "$work/box.png" 2>/dev/null || return 1
  local red
  red=$(convert "$work/box.png" -fx '(r>0.7 && g<0.35 && b<0.35) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
  [ "$red" -ge 10 ]
}
dismiss() {  # message box
  focus "$1" || fail "the message box does not take the focus"
  xdotool key Return
  gone "$1" || fail "the message box stayed open"
}
# A case's folders: bin/ with a copy of the program, books/ to start in.
new_case() {
  case_dir="$work/$1"
  bin="$case_dir/bin"
  books="$case_dir/books"
  ini="$bin/tidybook.INI"
  log="$case_dir/app.log"
  mkdir -p "$bin" "$books"
  cp "$exe" "$bin/tidybook"
  cp "$work/fixtures/"*.xlsx "$books/"
}
# Starts the program in books/, as the user given by the arguments, if any.
launch() {
  (cd "$books" && exec "$@" "$bin/tidybook") >"$log" 2>&1 &
  app_pid=$!
}
main_window() {
  local w
  w=$(first_window) || fail "no window"
  is_main "$w" || fail "the first window is not the main window ($(width_of "$w") wide)"
  echo "$w"
}
position_of() { xdotool getwindowgeometry --shell "$1" | grep -E '^[XY]='; }
close_with_button() {  # 閉じる(&C)
  focus "$1" || fail "the main window does not take the focus"
  xdotool key alt+c
}
close_with_menu() {  # File(&F) > 終了(&E)
  focus "$1" || fail "the main window does not take the focus"
  xdotool key alt+f
  for _ in $(seq 50); do [ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)" -ge 2 ] && break; sleep 0.1; done
  xdotool key e
}
# Waits for the program to end; fails unless it ends with status 0.
ended() {
  for _ in $(seq 200); do running || break; sleep 0.1; done
  running && fail "the program is still running after the close"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "the program exited with $status"
}
same_file() {  # expected actual
  diff -u "$1" "$2" >"$work/diff" || fail "$3: $(cat "$work/diff")"
}
# The design selection with an empty zoom box, as the save writes it.
design_keys() {
  printf '%s\n' '[Sheet]' RadioButtonSheet1=1 RadioButtonSheet2=0 '[A1]' RadioButtonA11=1 RadioButtonA12=0 \
    '[Book]' RadioButtonBook1=1 RadioButtonBook2=0 RadioButtonBook3=0 RadioButtonBook4=0 \
    '[Zoom]' RadioButtonZoom1=1 RadioButtonZoom2=0 RadioButtonZoom3=0 EditZoom=
}

. "$here/x_display.sh"
start_display

# A few workbooks for the list, written by an independent program.
mkdir "$work/fixtures"
"$python" - "$work/fixtures" <<'EOF'
import sys, openpyxl
for name in ("売上.xlsx", "budget.xlsx"):
    book = openpyxl.Workbook()
    book.active["A1"] = name
    book.save(f"{sys.argv[1]}/{name}")
EOF

# 1. No settings file: the first close creates it, all keys in order.
new_case 1-none
launch
main=$(main_window)
shot "$main" 1-main-window
eval "$(position_of "$main")"
close_with_button "$main"
ended
[ -f "$ini" ] || fail "case 1: no settings file after the close"
{ printf '%s\n' '[Form]' "Top=$Y" "Left=$X" '[Dir]' "EditFileDir=$books"; design_keys; } >"$work/expected"
same_file "$work/expected" "$ini" "case 1: settings file written at the first close"
echo "case 1 passed: no settings file; the first close wrote the 21 lines (Top=$Y, Left=$X)"

# 2. Other values for every key, a comment and a section of someone else's.
new_case 2-values
other="$case_dir/別のフォルダ"
mkdir "$other"
cp "$work/fixtures/"*.xlsx "$other/"
cat >"$ini" <<EOF
; 手で書いた設定
[Form]
Top=0x20
Left=-5
[Dir]
EditFileDir=$other
[Sheet]
RadioButtonSheet1=0
RadioButtonSheet2=0
[A1]
RadioButtonA11=0
RadioButtonA12=1
[Book]
RadioButtonBook1=0
RadioButtonBook2=1
RadioButtonBook3=1
RadioButtonBook4=0
[他のツール]
key=value with spaces ; and more
[Zoom]
RadioButtonZoom1=0
RadioButtonZoom2=0
RadioButtonZoom3=1
EditZoom=150
EOF
# Written back in place: only the values change.
sed -e 's/^Top=0x20$/Top=32/' -e 's/^RadioButtonBook2=1$/RadioButtonBook2=0/' "$ini" >"$work/expected"
launch
main=$(main_window)
shot "$main" 2-main-window
position=$(position_of "$main" | tr '\n' ' ')
[ "$position" = "X=-5 Y=32 " ] || fail "case 2: the window stands at $position, not at Left -5, Top 32"
close_with_menu "$main"
ended
same_file "$work/expected" "$ini" "case 2: settings file after the close"
echo "case 2 passed: Top 0x20 and Left -5 applied, folder, groups without selection, page layout and zoom 150 kept; other lines unchanged"

# 3. The saved folder has been deleted since.
new_case 3-deleted-folder
mkdir "$case_dir/gone" && rmdir "$case_dir/gone"
cat >"$ini" <<EOF
[Form]
Top=40
Left=50
[Dir]
EditFileDir=$case_dir/gone
[Sheet]
RadioButtonSheet1=0
RadioButtonSheet2=1
[A1]
RadioButtonA11=0
RadioButtonA12=1
[Book]
RadioButtonBook1=0
RadioButtonBook4=1
[Zoom]
RadioButtonZoom1=0
RadioButtonZoom3=1
EditZoom=150
EOF
launch
box=$(first_window) || fail "case 3: no window at the start"
is_main "$box" && fail "case 3: the main window came up before the error box"
shot "$box" 3-error-box
has_error_icon "$box" || fail "case 3: the box at the start is not an error report"
dismiss "$box"
main=$(first_window) || fail "case 3: no main window after the error box"
is_main "$main" || fail "case 3: a second box instead of the main window"
shot "$main" 3-main-window
position=$(position_of "$main" | tr '\n' ' ')
[ "$position" = "X=50 Y=40 " ] || fail "case 3: the window stands at $position, not at the saved Left 50, Top 40"
close_with_button "$main"
ended
# Keys in the file keep their places; the missing ones end their sections.
printf '%s\n' '[Form]' Top=40 Left=50 '[Dir]' 'EditFileDir=' '[Sheet]' RadioButtonSheet1=1 RadioButtonSheet2=0 \
  '[A1]' RadioButtonA11=1 RadioButtonA12=0 '[Book]' RadioButtonBook1=1 RadioButtonBook4=0 RadioButtonBook2=0 \
  RadioButtonBook3=0 '[Zoom]' RadioButtonZoom1=1 RadioButtonZoom3=0 EditZoom= RadioButtonZoom2=0 >"$work/expected"
same_file "$work/expected" "$ini" "case 3: settings file after a start with a deleted folder"
echo "case 3 passed: error box before the main window; empty folder and the design selection saved"

# 4. A read-only settings file, for a user who is not root (root would write anyway).
as_user=""
if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
elif runuser -u nobody -- true 2>/dev/null; then
  as_user="runuser -u nobody --"
fi
if [ -z "$as_user" ]; then
  echo "case 4 skipped: cannot run the program as an unprivileged user (setpriv and runuser both refused)"
  exit 0
fi
new_case 4-read-only
{ printf '%s\n' '[Form]' Top=100 Left=200 '[Dir]' "EditFileDir=$books"; design_keys; } >"$ini"
# The folder is the user's own and writable, so only the file's own
# permission keeps the program from replacing it.
chmod 755 "$work" "$case_dir"
mkdir -p "$case_dir/home" && mkdir -m 700 "$case_dir/run"
chown -R 65534:65534 "$case_dir"
chmod 444 "$ini"
cp -p "$ini" "$work/before.INI"
listing >"$work/before.ls"
HOME="$case_dir/home" XDG_CONFIG_HOME="$case_dir/home/.config" XDG_RUNTIME_DIR="$case_dir/run" launch $as_user
main=$(main_window)
close_with_button "$main"
box=$(other_window "$main") || fail "case 4: no error box at the close"
shot "$box" 4-error-box
has_error_icon "$box" || fail "case 4: the box at the close is not an error report"
dismiss "$box"
ended
cmp -s "$work/before.INI" "$ini" || fail "case 4: the read-only settings file changed"
listing >"$work/after.ls"
same_file "$work/before.ls" "$work/after.ls" "case 4: the program's folder changed"
echo "case 4 passed: read-only settings file reported as not writable, the program ended, nothing written"
