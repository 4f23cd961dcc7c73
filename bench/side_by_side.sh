#!/usr/bin/env bash
# Benchmark (not a test): builds of tidybook-batch against each other and
# against the durable safe copy (bench/safe_copy.cpp) over one folder, run in
# turn so that a change in the machine's load touches all alike. Each run
# starts from a fresh copy of the folder; prints the median wall time of each
# and its ratio to the safe copy's.
#
# Usage: bench/side_by_side.sh FOLDER RUNS BATCH...
#   e.g. bench/side_by_side.sh /tmp/src/many 15 old/tidybook-batch build/cli/tidybook-batch
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_folder=$(realpath "$1") runs=$2
shift 2
tools=()
for t in "$@"; do tools+=("$(realpath "$t")"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/safe_copy" "$here/safe_copy.cpp"

# seconds CMD...: runs CMD over a fresh copy of the folder; prints its wall time.
seconds() {
    rm -rf "$work/run"
    cp -r "$source_folder" "$work/run"
    sync
    local start=$EPOCHREALTIME
    "$@" "$work/run" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times
for _ in $(seq "$runs"); do
    times[safe]+="$(seconds "$work/safe_copy") "
    for i in "${!tools[@]}"; do times[$i]+="$(seconds "${tools[$i]}") "; done
done
safe=$(printf '%s\n' ${times[safe]} | median)
echo "safe copy: $safe s"
for i in "${!tools[@]}"; do
    t=$(printf '%s\n' ${times[$i]} | median)
    echo "${tools[$i]}: $t s, $(awk -v a="$t" -v b="$safe" 'BEGIN { printf "%.2f", a / b }')x the safe copy"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
