#!/usr/bin/env bash
# The core built with AddressSanitizer and UndefinedBehaviorSanitizer (clang):
# runs its whole unit test suite, then every fuzz target for a bounded time
# on its seeds. The windowed program is left out: Debian's Qt is not built
# for the sanitizers. Usage: tools/sanitize.sh [BUILD_DIR] [SECONDS_PER_TARGET]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-sanitize}
seconds=${2:-60}
bash "$root/fuzz/configure.sh" "$build"
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The Python checks read our output with independent readers, as the normal
# run does; under the sanitizers only the programs that write it matter.
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900 -E '_python_checks$|^cli_corpus_acceptance$')

while read -r target; do
  bash "$root/fuzz/run.sh" "$target" "$seconds" "$build"
done < "$root/fuzz/targets.txt"
