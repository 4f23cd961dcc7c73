#!/usr/bin/env bash
# The real program as a screen reader meets it: in an X display of its own
# with an accessibility bus of its own (AT-SPI), the tree each window exposes
# (the main window, the help window and the about box, in Japanese and in
# English) compared with the expected one, the Tab sequence, and the arrow
# keys in every option group, with the order in which a reader hears of the
# choice ("checked" before the focus).
#
# Usage: accessibility_end_to_end_test.sh TIDYBOOK TIDYBOOK_EN_QM
set -euo pipefail
exe=$(realpath "$1")
qm=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
xvfb_pid=""
app_pid=""

. "$here/x_display.sh"
. "$here/accessibility_bus.sh"
trap 'stop_accessibility_bus; stop_display_test' EXIT
fail() { fail_display_test "$@"; }
tree() { "$python" "$here/accessible_tree.py" "$@"; }

start_display
start_accessibility_bus

mkdir -p "$work/program" "$work/books"
cp "$exe" "$work/program/tidybook"
cp "$qm" "$work/program/"

start() {
  (cd "$work/books" && exec env TIDYBOOK_LANG="$1" "$work/program/tidybook") >"$work/app.log" 2>&1 &
  app_pid=$!
  main_window_focused
}

stop() {
  focus "$main" || fail "the main window does not take the focus back"
  xdotool key alt+c  # 閉じる(&C) / &Close
  program_ended "閉じる(&C)"
}

# The tree of a window against the expected file; a difference is shown.
expect_tree() {
  local window=$1 expected=$2
  # The about box's version and notice of rights are the build's.
  tree dump tidybook "$window" | sed -E 's/^(2\tlabel\t(Version|Copyright) : ).*$/\1*/' >"$work/tree.txt" ||
    fail "no tree of $window"
  diff -u "$expected" "$work/tree.txt" >&2 || fail "the tree of '$window' differs from $(basename "$expected")"
}

for lang in ja en; do
  start "$lang"
  if [ "$lang" = ja ]; then help=ヘルプ about=バージョン情報; else help=Help about=About; fi
  expect_tree tidybook "$here/accessible_tree_main_$lang.txt"
  xdotool key alt+h; sleep 0.3; xdotool key h
  expect_tree "$help" "$here/accessible_tree_help_$lang.txt"
  focus "$main"; xdotool key alt+h; sleep 0.3; xdotool key a
  expect_tree "$about" "$here/accessible_tree_about_$lang.txt"
  xdotool key Return
  stop
done

# The keyboard, in Japanese: the Tab sequence round the window from the
# first tab stop, then the arrows in each group.
start ja
tree tab tidybook tidybook 10 >"$work/tabs.txt"
printf '%s\n' 対象フォルダ名 対象ファイル最新化 対象ファイル名 １シート目を選択 選択する 標準 100% 実行 \
  '閉じる(C)' 対象フォルダ選択 >"$work/tabs-expected.txt"
diff -u "$work/tabs-expected.txt" "$work/tabs.txt" >&2 || fail "Tab sequence"

tree keys tidybook tidybook Tab Tab Tab Tab Right Left Tab Right Tab Down Down Down Down Tab Right Right Right \
  >"$work/keys.txt"
cat >"$work/keys-expected.txt" <<'KEYS'
Tab	対象フォルダ名	not checked	focused
Tab	対象ファイル最新化	not checked	focused
Tab	対象ファイル名	not checked	focused
Tab	１シート目を選択	checked	focused
Right	変更しない	checked	checked,focused
Left	１シート目を選択	checked	checked,focused
Tab	選択する	checked	focused
Right	変更しない	checked	checked,focused
Tab	標準	checked	focused
Down	改ページプレビュー	checked	checked,focused
Down	ページレイアウト	checked	checked,focused
Down	変更しない	checked	checked,focused
Down	標準	checked	checked,focused
Tab	100%	checked	focused
Right	変更しない	checked	checked,focused
Right	指定する	checked	checked,focused
Right	指定する	not checked	focused
KEYS
diff -u "$work/keys-expected.txt" "$work/keys.txt" >&2 || fail "arrow keys in the option groups"
stop
echo "accessible tree, Tab sequence and option groups as expected"
