#!/usr/bin/env bash
# The real program in an X display, driven as a user would with xdotool:
# type a folder of untidy workbooks into the folder box, press the refresh
# button, press Enter to run, see the completion message and dismiss it,
# open the about box, close the window with its own button. Then openpyxl
# checks that every workbook is tidy and its data whole.
#
# Usage: end_to_end_test.sh TIDYBOOK [FOLDER_FOR_SCREENSHOTS]
set -euo pipefail
exe=$(realpath "$1")
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

. "$here/x_display.sh"
trap stop_display_test EXIT
fail() { fail_display_test "$@"; }

start_display

books="$work/ブック"
"$python" "$here/make_workbooks.py" "$books" "$work/expected.json"
cp "$books/notes.txt" "$work/notes.txt"

# Give every non-ASCII character of the path a key of its own, so that
# xdotool need not remap a key for each one while the program reads it.
free=($(xmodmap -pke | awk 'NF == 3 { print $2 }'))
i=0
for cp in $("$python" -c 'import sys; print(" ".join(sorted({"U%04X" % ord(c) for c in sys.argv[1] if ord(c) > 127})))' "$books"); do
  xmodmap -e "keycode ${free[$i]} = $cp $cp"
  i=$((i + 1))
done

# A copy of its own, so that no settings file beside the built program is
# read or written; started elsewhere, so the list first shows another folder.
mkdir "$work/program" "$work/start"
cp "$exe" "$work/program/tidybook"
(cd "$work/start" && exec "$work/program/tidybook") >"$work/app.log" 2>&1 &
app_pid=$!
main_window_focused
[ "$WIDTH" = 774 ] && [ "$menu" -gt 0 ] || fail "window of ${WIDTH}x${HEIGHT}"
click() { xdotool mousemove --window "$main" "$1" $((menu + $2)) click 1; }

# Type the folder, refresh the list, run, and dismiss the message. Synthetic
# keys can be lost on a loaded machine (a Japanese character is typed by
# remapping a key for a moment), so a run that left the workbooks untidy is
# tried once more, more slowly, before the test fails.
run_once() {
  local delay=$1
  focus "$main" || fail "the main window does not take the focus"
  # Into the folder box, replacing what it holds.
  click 380 49
  sleep 0.2
  xdotool key --delay "$delay" ctrl+a
  xdotool type --delay "$delay" "$books"
  sleep 0.3
  click 181 78  # 対象ファイル最新化
  sleep 0.5
  [ -n "$shots" ] && mkdir -p "$shots" && import -window "$main" "$shots/main-window.png"

  # From the refresh button on to the list; Enter there clicks the run button.
  focus "$main" || fail "the main window lost the focus"
  xdotool key Tab
  sleep 0.3
  xdotool key Return
  box=""
  for _ in $(seq 600); do
    box=$(visible_windows | grep -vx "$main" | head -1 || true)
    [ -n "$box" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the run"
    sleep 0.1
  done
  if [ -z "$box" ]; then
    [ -n "$shots" ] && import -window "$main" "$shots/no-message.png"
    fail "no message box after the run"
  fi
  import -window "$box" "$work/message.png"
  [ -n "$shots" ] && cp "$work/message.png" "$shots/message.png"
  # The completion message has no icon; the error report would show its red one.
  red=$(convert "$work/message.png" -fx '(r>0.7 && g<0.35 && b<0.35) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
  [ "$red" -lt 10 ] || fail "the run ended in an error report (see $shots/message.png)"
  focus "$box" || fail "the message box does not take the focus"
  xdotool key Return
  for _ in $(seq 50); do visible_windows | grep -qx "$box" || break; sleep 0.1; done
  visible_windows | grep -qx "$box" && fail "the message box stayed open"
  return 0
}

run_once 15
if ! "$python" "$here/check_workbooks.py" "$books" "$work/expected.json" >"$work/check.txt" 2>&1; then
  echo "first run left the workbooks untidy; typing once more, slowly" >&2
  run_once 60
fi

# Help(&H) > About(&A), then 閉じる(&C): the program ends with the about box open.
focus "$main" || fail "the main window does not take the focus back"
xdotool key alt+h
sleep 0.3
xdotool key a
for _ in $(seq 50); do [ "$(xdotool search --onlyvisible --pid "$app_pid" | wc -l)" -ge 2 ] && break; sleep 0.1; done
[ "$(xdotool search --onlyvisible --pid "$app_pid" | wc -l)" -ge 2 ] || fail "the about box did not open"
click 691 560  # 閉じる(&C)
program_ended "閉じる(&C)"

"$python" "$here/check_workbooks.py" "$books" "$work/expected.json" || fail "workbooks not tidy"
cmp -s "$books/notes.txt" "$work/notes.txt" || fail "notes.txt changed"
echo "end-to-end run passed"
