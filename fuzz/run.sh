#!/usr/bin/env bash
# Runs one fuzz target for SECONDS on its seeds (fuzz/corpus/TARGET) and what
# earlier runs found (BUILD_DIR/fuzz-corpus/TARGET). A crash, leak, timeout
# or sanitizer report fails the run and leaves its input in
# BUILD_DIR/fuzz-artifacts/. Usage: fuzz/run.sh TARGET SECONDS [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1
seconds=$2
build=${3:-$root/build-sanitize}
[ -f "$build/build.ninja" ] || bash "$root/fuzz/configure.sh" "$build"
cmake --build "$build" --target "fuzz_$target" >/dev/null

work="$build/fuzz-corpus/$target"
artifacts="$build/fuzz-artifacts"
mkdir -p "$work" "$artifacts"
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144
         -print_final_stats=1 -artifact_prefix="$artifacts/$target-")
[ -f "$root/fuzz/dict/$target.dict" ] && options+=(-dict="$root/fuzz/dict/$target.dict")
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each run in its own temporary folder: targets write their input to a file.
# In memory where possible: a save syncs its file to disk.
tmp=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$tmp"' EXIT
echo "fuzz: $target for ${seconds}s"
TMPDIR=$tmp nice -n 10 "$build/fuzz/fuzz_$target" "${options[@]}" "$work" "$root/fuzz/corpus/$target" 2>"$tmp/log" \
  || { tail -n 80 "$tmp/log"; exit 1; }
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::peak_rss_mb' "$tmp/log" | tr '\n' ' '
echo
