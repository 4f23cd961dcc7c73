#!/usr/bin/env bash
# The real program on an English and on a Japanese system, the locale alone
# deciding (LANG, with LC_ALL, LC_MESSAGES and TIDYBOOK_LANG unset): its
# window over a folder of untidy workbooks, a run and its completion message,
# and a message of the window's own, which needs the translations found
# beside the program. Messages are read through Ctrl+C, which copies a
# message box's caption and text.
#
# Usage: language_end_to_end_test.sh TIDYBOOK TIDYBOOK_EN_QM [FOLDER_FOR_SCREENSHOTS]
set -euo pipefail
exe=$(realpath "$1")
qm=$(realpath "$2")
shots=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

. "$here/x_display.sh"
trap stop_display_test EXIT
fail() { fail_display_test "($lang) $*"; }

lang=setup
start_display

# The next message box: copied, compared with the text expected, dismissed.
expect_message() {
  local box=""
  for _ in $(seq 600); do
    box=$(visible_windows | grep -vx "$main" | head -1 || true)
    [ -n "$box" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box (expected: $1)"
  [ -n "$shots" ] && import -window "$box" "$shots/message-$2.png"
  focus "$box" || fail "the message box does not take the focus"
  xdotool key ctrl+c
  local copied
  copied=$("$python" "$here/read_clipboard.py") || fail "the message could not be copied"
  [ "$copied" = "$(printf 'tidybook\n\n%s' "$1")" ] || fail "message: '$copied', expected '$1'"
  xdotool key Return
  for _ in $(seq 50); do visible_windows | grep -qx "$box" || break; sleep 0.1; done
}

for lang in en_US.UTF-8 ja_JP.UTF-8; do
  short=${lang%%_*}
  if [ "$short" = en ]; then
    done_text="Done"
    not_found="Folder not found"
  else
    done_text="完了しました"
    not_found="フォルダが見つかりません"
  fi
  books="$work/$short/ブック"
  "$python" "$here/make_workbooks.py" "$books" "$work/$short/expected.json"
  # A program folder of its own for each language (its settings file would
  # otherwise carry the first run's folder into the second), with the
  # translations beside the program as they are installed on Windows.
  mkdir -p "$work/$short/program"
  cp "$exe" "$work/$short/program/tidybook"
  cp "$qm" "$work/$short/program/"
  # Started in the folder of workbooks: the list shows it.
  (cd "$books" && exec env -u LC_ALL -u LC_MESSAGES -u TIDYBOOK_LANG LANG="$lang" "$work/$short/program/tidybook") \
    >"$work/app.log" 2>&1 &
  app_pid=$!
  main_window_focused
  [ "$WIDTH" = 774 ] && [ "$menu" -gt 0 ] || fail "window of ${WIDTH}x${HEIGHT}"
  click() { xdotool mousemove --window "$main" "$1" $((menu + $2)) click 1; }
  sleep 0.5
  [ -n "$shots" ] && mkdir -p "$shots" && import -window "$main" "$shots/main-window-$short.png"

  click 691 496  # 実行 / Run
  expect_message "$done_text" "done-$short"
  "$python" "$here/check_workbooks.py" "$books" "$work/$short/expected.json" || fail "workbooks not tidy"

  # A folder that is not there, refreshed: the window's own message.
  focus "$main" || fail "the main window does not take the focus back"
  click 380 49
  sleep 0.2
  xdotool key ctrl+a
  xdotool type --delay 30 "/no/such/folder"
  sleep 0.3
  click 181 78  # 対象ファイル最新化 / Refresh file list
  expect_message "$not_found" "not-found-$short"

  focus "$main" || fail "the main window does not take the focus back"
  click 691 560  # 閉じる(&C) / &Close
  program_ended "closing"
done
echo "both languages passed"
