#!/usr/bin/env bash
# Benchmark (not a test): peak memory and time of tidybook-batch over very
# many small workbooks, 100 to a folder, at several counts: a save run
# (--recursive --jobs 0) and a check (--check --recursive --jobs 0). The
# workbooks are copies of one small untidy workbook written by xlsxwriter,
# generated once per count into WORK and removed afterwards.
#
# Usage: bench/many.sh [-w WORK] [-c] TIDYBOOK_BATCH COUNT...
#   -c  the check only (where disk or time forbid a full save)
# Prints one Markdown table row per run: count, run, exit code, wall seconds,
# microseconds per workbook, peak RSS in MB.
# Needs /usr/bin/time (package "time") and python3-xlsxwriter.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=""
check_only=""
while getopts "w:c" opt; do
  case $opt in
    w) work=$OPTARG ;;
    c) check_only=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
tool=$(realpath "$1")
shift
[ -n "$work" ] || work=$(mktemp -d)
mkdir -p "$work"
py=/usr/bin/python3

"$py" - "$work/one.xlsx" <<'PY'
import sys
import xlsxwriter
wb = xlsxwriter.Workbook(sys.argv[1])
for n in range(3):
    ws = wb.add_worksheet(f"Sheet{n + 1}")
    for r in range(20):
        ws.write_row(r, 0, [r, r * 1.5, f"text {r}"])
    ws.set_selection("C7")
    ws.set_top_left_cell("B5")
    ws.set_zoom(150)
wb.worksheets()[2].activate()
wb.close()
PY

generate() {  # generate COUNT FOLDER: COUNT copies, 100 to a folder
  "$py" - "$1" "$2" "$work/one.xlsx" <<'PY'
import os, shutil, sys
count, top, one = int(sys.argv[1]), sys.argv[2], sys.argv[3]
for i in range(count):
    folder = os.path.join(top, f"{i // 10000:03d}", f"{i // 100 % 100:02d}")
    if i % 100 == 0:
        os.makedirs(folder)
    shutil.copyfile(one, os.path.join(folder, f"book {i % 100:02d}.xlsx"))
PY
}

run() {  # run COUNT LABEL ARGS...
  local count=$1 label=$2 status=0 start end
  shift 2
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/rss" "$tool" "$@" >/dev/null 2>"$work/err" || status=$?
  end=$EPOCHREALTIME
  local secs kb
  secs=$(echo "$end - $start" | bc -l)
  kb=$(tail -1 "$work/rss")
  printf '| %s | %s | %s | %.1f | %.0f | %.1f |\n' "$count" "$label" "$status" "$secs" \
    "$(echo "$secs * 1000000 / $count" | bc -l)" "$(echo "$kb / 1024" | bc -l)"
}

echo "| workbooks | run | exit | seconds | µs per workbook | peak RSS (MB) |"
echo "|---:|---|---:|---:|---:|---:|"
for count in "$@"; do
  books="$work/books-$count"
  rm -rf "$books"
  generate "$count" "$books"
  sync
  run "$count" "--check --recursive --jobs 0" --check --recursive --jobs 0 "$books"
  [ -n "$check_only" ] || run "$count" "--recursive --jobs 0" --recursive --jobs 0 "$books"
  rm -rf "$books"
done
