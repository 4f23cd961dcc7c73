#!/usr/bin/env bash
# The real program in an X display, started as a file manager starts it with
# a folder ("Open With", a folder dropped on its icon): the folder box shows
# that folder, nothing is saved before 実行, and 実行 then tidies its
# workbooks. Started with a path that is neither a folder nor a workbook, it
# opens as usual and says why; its list stays the folder it started in.
#
# Usage: start_path_end_to_end_test.sh TIDYBOOK
set -euo pipefail
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
. "$here/x_display.sh"
trap stop_display_test EXIT
fail() { fail_display_test "$@"; }
start_display

books="$work/start/売上 ブック"
"$python" "$here/make_workbooks.py" "$books" "$work/expected.json"
snapshot() { (cd "$books" && sha256sum ./* && stat -c '%n %Y' ./*); }
untouched=$(snapshot)
mkdir "$work/program"
cp "$exe" "$work/program/tidybook"

start() {  # start ARGUMENT: from $work/start, as a file manager passes a path
  (cd "$work/start" && exec "$work/program/tidybook" "$1") >"$work/app.log" 2>&1 &
  app_pid=$!
  main=""
  for _ in $(seq 300); do
    main=$(visible_windows | head -1)
    [ -n "$main" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended at its start"
    sleep 0.1
  done
  [ -n "$main" ] || fail "no window"
  sleep 0.5
  # The main window is the widest: a message box may have come up too.
  main=$(for w in $(visible_windows); do echo "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p') $w"; done \
         | sort -n | tail -1 | cut -d' ' -f2)
  eval "$(xdotool getwindowgeometry --shell "$main")"
  menu=$((HEIGHT - 591))
}
click() { xdotool mousemove --window "$main" "$1" $((menu + $2)) click 1; }
copied() { xdotool key ctrl+c; sleep 0.2; "$python" "$here/read_clipboard.py"; }
folder_box() {  # the folder box's text, through the clipboard
  focus "$main" || fail "the main window does not take the focus"
  click 380 49
  sleep 0.2
  xdotool key ctrl+a
  copied
}
message_box() {  # waits for a message box and prints its text
  local box=""
  for _ in $(seq 300); do
    box=$(visible_windows | grep -vx "$main" | head -1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box"
  focus "$box" || fail "the message box does not take the focus"
  copied
  xdotool key Return
  for _ in $(seq 50); do visible_windows | grep -qx "$box" || break; sleep 0.1; done
}
close() {
  focus "$main" || fail "the main window does not take the focus"
  xdotool key alt+c
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "the program exited with $status"
}

# A folder, given relative to the folder the program starts in.
start "売上 ブック"
[ "$(visible_windows | wc -l)" = 1 ] || fail "a message came up for a folder"
shown=$(folder_box) || fail "the folder box could not be copied"
[ "$shown" = "$books" ] || fail "the folder box shows '$shown', not '$books'"
[ "$(snapshot)" = "$untouched" ] || fail "workbooks changed before 実行"
focus "$main" && click 691 496  # 実行
said=$(message_box) || fail "no completion message"
[ "$said" = "$(printf 'tidybook\n\n完了しました')" ] || fail "the run ended with '$said'"
"$python" "$here/check_workbooks.py" "$books" "$work/expected.json" || fail "workbooks not tidy after 実行"
close
echo "a folder given at start is the target; 実行 tidied it"

# A workbook means its folder; a text file and a missing path are said and change nothing.
rm -f "$work/program/tidybook.INI"
start "$books/A.xlsx"
[ "$(folder_box)" = "$books" ] || fail "a workbook given at start did not make its folder the target"
close
for given in "$books/notes.txt" "$work/nowhere"; do
  rm -f "$work/program/tidybook.INI"
  start "$given"
  said=$(message_box) || fail "no message for $given"
  case $given in
    */nowhere) expected="起動時に指定された '$given' が見つかりません" ;;
    *) expected="起動時に指定された '$given' はフォルダでもブックでもありません" ;;
  esac
  [ "$said" = "$(printf 'tidybook\n\n%s' "$expected")" ] || fail "for $given the window said '$said'"
  [ "$(folder_box)" = "$work/start" ] || fail "after $given the folder box changed"
  close
done
echo "a workbook means its folder; anything else is said and changes nothing"

# A folder deeper than the system takes in one path (PATH_MAX, 4,096 bytes) of
# Japanese names, and a workbook in it: the program reaches it name by name.
deep=$("$python" "$here/deep_folder.py" make "$work" "部署の共有フォルダ_経理課_二〇二六年度_月次資料" 64)
[ ${#deep} -gt 300 ] && [ "$(printf '%s' "$deep" | wc -c)" -gt 4096 ] || fail "the deep folder is not deep enough"
for given in "$deep/books" "$deep/books/予定表.xlsx"; do
  rm -f "$work/program/tidybook.INI"
  "$python" "$here/deep_folder.py" books "$deep" "$work/deep.json"
  start "$given"
  [ "$(visible_windows | wc -l)" = 1 ] || fail "a message came up for the deep ${given##*/}"
  [ "$(folder_box)" = "$deep/books" ] || fail "the deep ${given##*/} did not make its folder the target"
  focus "$main" && click 691 496  # 実行
  said=$(message_box) || fail "no completion message in the deep folder"
  [ "$said" = "$(printf 'tidybook\n\n完了しました')" ] || fail "the run in the deep folder ended with '$said'"
  "$python" "$here/deep_folder.py" check "$deep" "$work/deep.json" || fail "workbooks of the deep folder not tidy"
  close
done
echo "a folder of $(printf '%s' "$deep/books" | wc -c) bytes, and a workbook in it, given at start: tidied"
