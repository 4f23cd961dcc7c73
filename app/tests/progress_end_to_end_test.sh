#!/usr/bin/env bash
# A long run in the real program, in an X display, driven with xdotool: the
# progress dialog appears over the main window, both keep painting while
# the run goes on, 中止 stops the run before the next workbook, the
# workbooks after that are untouched to the byte, and the message says the
# run was stopped and how many workbooks were saved.
#
# Usage: progress_end_to_end_test.sh TIDYBOOK [FOLDER_FOR_SCREENSHOTS]
set -euo pipefail
exe=$(realpath "$1")
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
# A run of many seconds on any machine, stopped long before its end: small
# workbooks, each costing a save (a flush of its own) more than its content.
count=5000

. "$here/x_display.sh"
trap stop_display_test EXIT
fail() { fail_display_test "$@"; }
# The program's visible windows other than the main window.
others() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$main" || true; }
# Pixels that differ between two images of the same size.
differing() { compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }

start_display

books="$work/ブック"
"$python" "$here/make_many_workbooks.py" "$books" "$count" 30
cp -a "$books" "$work/before"

# A copy of the program of its own (no settings file beside the built one),
# started in the folder of workbooks, which the list then shows.
mkdir "$work/program"
cp "$exe" "$work/program/tidybook"
(cd "$books" && exec "$work/program/tidybook") >"$work/app.log" 2>&1 &
app_pid=$!
main_window_focused
main_x=$X main_y=$Y
sleep 0.5
import -window "$main" "$work/idle.png"

xdotool mousemove --window "$main" 691 $((menu + 496)) click 1  # 実行
dialog=""
for _ in $(seq 600); do
  dialog=$(others | head -1)
  [ -n "$dialog" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the run"
  sleep 0.1
done
[ -n "$dialog" ] || fail "no progress dialog"
sleep 0.5
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  import -window root -crop "${WIDTH}x${HEIGHT}+${main_x}+${main_y}" +repage "$shots/progress-dialog.png"
fi

# The dialog keeps painting: its "n / total" moves on.
import -window "$dialog" "$work/dialog-1.png"
moved=""
for _ in $(seq 300); do
  import -window "$dialog" "$work/dialog-2.png"
  [ "$(differing "$work/dialog-1.png" "$work/dialog-2.png")" -gt 0 ] && { moved=1; break; }
  sleep 0.1
done
[ -n "$moved" ] || fail "the progress dialog does not change during the run"

# The main window keeps painting: move the dialog off it, and the part the
# dialog covered shows the window again (the display keeps no copy of it).
eval "$(xdotool getwindowgeometry --shell "$dialog")"
cover="${WIDTH}x${HEIGHT}+$((X - main_x))+$((Y - main_y))"
xdotool windowmove "$dialog" 0 0
repainted=""
for _ in $(seq 300); do
  import -window "$main" "$work/running.png"
  convert "$work/running.png" -crop "$cover" +repage "$work/running-part.png"
  convert "$work/idle.png" -crop "$cover" +repage "$work/idle-part.png"
  [ "$(differing "$work/idle-part.png" "$work/running-part.png")" -lt 200 ] && { repainted=1; break; }
  sleep 0.1
done
[ -n "$repainted" ] || fail "the main window was not repainted during the run"

# 中止: its button has the keyboard focus in the dialog.
focus "$dialog" || fail "the progress dialog does not take the focus"
xdotool key space
box=""
for _ in $(seq 1200); do
  box=$(others | grep -vx "$dialog" | head -1 || true)
  [ -n "$box" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended after 中止"
  sleep 0.1
done
[ -n "$box" ] || fail "no message after 中止"
xdotool search --onlyvisible --pid "$app_pid" | grep -qx "$dialog" && fail "the progress dialog stayed up"
[ -n "$shots" ] && import -window "$box" "$shots/cancelled-message.png"
focus "$box" || fail "the message box does not take the focus"
xdotool key ctrl+c
message=$("$python" "$here/read_clipboard.py") || fail "the message could not be copied"
xdotool key Return

# The workbooks saved are the first ones in list order; every later one is
# untouched, to the byte and in its time. The first one is tidy.
saved=$("$python" "$here/check_stopped_run.py" "$books" "$work/before" "$count") || fail "workbooks after 中止"
expected="中止しました

$count 件のブックのうち $saved 件を保存しました。"
[[ "$message" == *"$expected"* ]] || fail "the message reads: $message (expected: $expected)"

# The window is usable again: 閉じる(&C) ends the program.
focus "$main" || fail "the main window does not take the focus back"
xdotool mousemove --window "$main" 691 $((menu + 560)) click 1
program_ended "閉じる(&C)"
echo "progress end-to-end run passed: $saved of $count saved before 中止"
