#!/usr/bin/env bash
# Whether two builds of tidybook-batch write the same bytes: each runs over a
# fresh copy of every file of the given folders (README.md and *.tsv left
# out), each file alone in a folder of its own, with three option sets; the
# saved files, the exit codes and the --json lines must be the same. For a
# change that is meant to leave the engine's output as it was.
#
# Usage: tools/same_output.sh [-j JOBS] OLD_BATCH NEW_BATCH FOLDER...
# Prints one line per difference and a count; exits 1 on any difference.
# JOBS files at once (default 4: most of a run is waiting for the disk).
set -euo pipefail

option_sets=(
  ""
  "--sheet unchanged --cell unchanged --view pagebreak --zoom 150"
  "--zoom unchanged"
)

# One file, every option set: "same" or "changed" (saved with other bytes
# than the original) per set, or what differs.
if [ "${1:-}" = --one ]; then
  n=$2 file=$3
  name=$(basename "$file")
  dir="$WORK/run/$n"
  # run TOOL OPTIONS LABEL: the tool over a folder holding only a copy of the
  # file, always at the same path, so that the --json lines name the same file.
  run() {
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$file" "$dir/"
    chmod u+w "$dir/$name"  # the originals may be read-only: a copy to be saved is not
    local rc=0
    # shellcheck disable=SC2086  # the options are words
    "$1" $2 --json "$dir/*" > "$WORK/run/$n.$3.json" 2>/dev/null || rc=$?
    echo "$rc" > "$WORK/run/$n.$3.rc"
    ls -A "$dir" > "$WORK/run/$n.$3.ls"
    mv "$dir/$name" "$WORK/run/$n.$3.out"
  }
  for options in "${option_sets[@]}"; do
    set=${options:-defaults}
    run "$OLD" "$options" old
    run "$NEW" "$options" new
    diffs=()
    for what in out rc json ls; do
      cmp -s "$WORK/run/$n.old.$what" "$WORK/run/$n.new.$what" || diffs+=("$what")
    done
    [ "$(cat "$WORK/run/$n.new.ls")" = "$name" ] || diffs+=("files left beside")
    if [ ${#diffs[@]} -gt 0 ]; then
      echo "differ (${diffs[*]}): [$set] $file"
    elif cmp -s "$file" "$WORK/run/$n.new.out"; then
      echo "same: [$set] $file"
    else
      echo "changed: [$set] $file"
    fi
    rm -rf "$dir" "$WORK/run/$n".*
  done
  exit 0
fi

jobs=4
if [ "${1:-}" = -j ]; then jobs=$2; shift 2; fi
OLD=$(realpath "$1")
NEW=$(realpath "$2")
shift 2
WORK=$(mktemp -d)
export OLD NEW WORK
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/run"
self=$(realpath "$0")

find "$@" -maxdepth 1 -type f ! -name README.md ! -name '*.tsv' -print0 | sort -z > "$WORK/files"
files=$(tr -cd '\0' < "$WORK/files" | wc -c)
awk 'BEGIN { RS = "\0"; ORS = "\0" } { print NR; print }' "$WORK/files" \
  | xargs -0 -n 2 -P "$jobs" bash "$self" --one > "$WORK/results"
grep '^differ' "$WORK/results" || true
differ=$(grep -c '^differ' "$WORK/results" || true)
changed=$(grep -c '^changed' "$WORK/results" || true)
total=$(wc -l < "$WORK/results")
echo "$total runs ($files files x ${#option_sets[@]} option sets): $((total - differ)) identical" \
  "($changed of them saved with new bytes), $differ different"
[ "$differ" -eq 0 ] && [ "$total" -eq $((files * ${#option_sets[@]})) ]
