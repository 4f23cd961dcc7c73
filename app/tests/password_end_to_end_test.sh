#!/usr/bin/env bash
# Workbooks with a password to open in the real program, in an X display,
# driven with xdotool: the dialog names the workbook; a wrong password asks
# again, the right one opens it and then the next workbook without asking
# (both saved encrypted and tidy, as msoffcrypto-tool and openpyxl read
# them); the next run has forgotten it; スキップ leaves a workbook, which the
# end message lists with its reason; 中止 stops the run before it. No typed
# password is in any file the program left: its settings file, its home,
# configuration and temporary folders, and whatever its trace (strace, where
# installed) shows it wrote.
#
# Usage: password_end_to_end_test.sh TIDYBOOK TIDYBOOK_BATCH CORPUS_FOLDER [FOLDER_FOR_SCREENSHOTS]
# Exits 77 (skipped) while the engine opens no encrypted workbook.
set -euo pipefail
exe=$(realpath "$1")
batch=$(realpath "$2")
corpus=$(realpath "$3")
shots=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
tracer=""
locked=""
password=""
wrong="typed-wrong-Q7x"

. "$here/x_display.sh"
trap stop_display_test EXIT
fail() { fail_display_test "$@"; }
others() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$main" || true; }

# The next password dialog other than `$1`, known by its window role.
next_password_dialog() {
  local seen=${1:-none} w
  for _ in $(seq 600); do
    for w in $(others | grep -vx "$seen" || true); do
      xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q '"password"' && { echo "$w"; return 0; }
    done
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The next window that is neither a password dialog nor the progress
# dialog (both known by their roles): the run's message box.
next_message() {
  local seen=${1:-none} w
  for _ in $(seq 600); do
    for w in $(others | grep -vx "$seen" || true); do
      xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q '"password"\|"progress"' || { echo "$w"; return 0; }
    done
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The text of the message box `$1`, then closed.
message_of() {
  focus "$1" || fail "the message box does not take the focus"
  xdotool key ctrl+c
  "$python" "$here/read_clipboard.py" || fail "the message could not be copied"
  xdotool key Return
}
# The workbooks as before the run.
fresh_books() {
  rm -rf "$books"
  mkdir -p "$books"
  cp "$work/made/A.xlsx" "$books/a.xlsx"
  cp "$locked" "$books/b 給与.xlsx"
  cp "$locked" "$books/c 名簿.xlsx"
  cp -a "$books" "$work/before"
}
same_as_before() { cmp -s "$books/$1" "$work/before/$1"; }
run() { focus "$main" || fail "the main window does not take the focus"; xdotool mousemove --window "$main" 691 $((menu + 496)) click 1; }

# The first encrypted corpus workbook the engine opens, and its password.
for candidate in "calamine-pass_protected.xlsx 123" "poi-password.xls password"; do
  set -- $candidate
  probe=$(printf '%s\n' "$2" | "$batch" --check --json --password-file - "$corpus/$1" 2>/dev/null || true)
  if [[ "$probe" != *"パスワードで保護（暗号化）されたブックです"* ]]; then
    locked="$corpus/$1" password=$2
    break
  fi
done
if [ -z "$locked" ]; then
  echo "SKIPPED: this engine does not open encrypted workbooks"
  exit 77
fi
start_display
"$python" -c "import msoffcrypto" 2>/dev/null || fail "msoffcrypto-tool is missing (python3-msoffcrypto-tool)"
"$python" "$here/make_workbooks.py" "$work/made" "$work/expected.json"
books="$work/ブック"
fresh_books

mkdir "$work/program" "$work/tmp"
cp "$exe" "$work/program/tidybook"
(cd "$books" && TMPDIR="$work/tmp" exec "$work/program/tidybook") >"$work/app.log" 2>&1 &
app_pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^tidybook$' | head -1) || fail "no main window"
# From here on (the settings file is written on closing), every file the
# program opens for writing, makes or renames, wherever it is.
if command -v strace >/dev/null; then
  strace -f -qq -xx -e trace=openat,creat,mkdir,mkdirat,rename,renameat,renameat2 -o "$work/app.trace" -p "$app_pid" 2>"$work/strace.log" &
  tracer=$!
  sleep 0.5
fi
main_window_focused

# 1. A wrong password, then the right one; c opens with it unasked.
run
ask=$(next_password_dialog) || fail "no password dialog for b"
sleep 0.3
[ -n "$shots" ] && { mkdir -p "$shots"; import -window "$ask" "$shots/password-dialog.png"; }
focus "$ask" || fail "the password dialog does not take the focus"
xdotool type --delay 20 "$wrong"
xdotool key Return
again=$(next_password_dialog "$ask") || fail "no second password dialog after a wrong password"
focus "$again" || fail "the second password dialog does not take the focus"
xdotool type --delay 20 "$password"
xdotool key Return
box=$(next_message "$again") || fail "no completion message"
message=$(message_of "$box")
[[ "$message" == *"完了しました" && "$message" != *"保存できなかった"* ]] || fail "after the right password the message reads: $message"
for b in "b 給与.xlsx" "c 名簿.xlsx"; do
  "$python" "$here/check_encrypted.py" "$books/$b" "$password" || fail "$b not saved encrypted and tidy"
done
grep -qF -e "$password" -e wrong "$work/app.log" && fail "a password shows in the program's output"

# 2. The next run asks again (the passwords were forgotten); スキップ leaves b,
#    whose reason the message gives, and c is asked for and saved.
fresh_books
run
ask=$(next_password_dialog) || fail "no password dialog in the second run"
focus "$ask" || fail "the password dialog does not take the focus"
xdotool key Escape  # as スキップ
ask2=$(next_password_dialog "$ask") || fail "no password dialog for c"
focus "$ask2" || fail "the password dialog for c does not take the focus"
# Tab from the box to スキップ (OK is off while the box is empty).
xdotool key Tab space
box=$(next_message "$ask2") || fail "no message after スキップ"
message=$(message_of "$box")
expected="完了しました

保存できなかったブック:
b 給与.xlsx
  ブック「b 給与.xlsx」を開けません: パスワードが入力されなかったため、開きませんでした
c 名簿.xlsx
  ブック「c 名簿.xlsx」を開けません: パスワードが入力されなかったため、開きませんでした"
[[ "$message" == *"$expected" ]] || fail "after スキップ the message reads: $message"
same_as_before "b 給与.xlsx" || fail "b changed although skipped"
same_as_before "c 名簿.xlsx" || fail "c changed although skipped"

# 3. 中止 stops the run before b.
fresh_books
run
ask=$(next_password_dialog) || fail "no password dialog in the third run"
focus "$ask" || fail "the password dialog does not take the focus"
xdotool key Tab Tab space  # 中止
box=$(next_message "$ask") || fail "no message after 中止"
others | grep -qx "$ask" && fail "the password dialog stayed up"
message=$(message_of "$box")
expected="中止しました

3 件のブックのうち 1 件を保存しました。"
[[ "$message" == *"$expected" ]] || fail "after 中止 the message reads: $message"
same_as_before "b 給与.xlsx" || fail "b changed after 中止"
same_as_before "c 名簿.xlsx" || fail "c changed after 中止"
same_as_before "a.xlsx" && fail "a was not saved before 中止"

focus "$main" || fail "the main window does not take the focus back"
xdotool mousemove --window "$main" 691 $((menu + 560)) click 1
program_ended "閉じる(&C)"
trace=-
if [ -n "$tracer" ]; then
  wait "$tracer" || true
  tracer=""
  trace="$work/app.trace"
fi
printf '%s\n' "$password" "$wrong" >"$work/typed.txt"
"$python" "$here/check_no_password.py" "$work/typed.txt" "$trace" "$work" "$books" "$work/program/tidybook.INI" \
  "$work/program/tidybook" "$work/program" "$HOME" "$XDG_RUNTIME_DIR" "$work/tmp" "$books" || fail "a typed password is in a file the program wrote"
echo "password end-to-end run passed"
