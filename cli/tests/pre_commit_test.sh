#!/usr/bin/env bash
# The repository's pre-commit hooks as a team uses them: Debian's pre-commit
# runs them through `pre-commit try-repo` on this repository, in a throw-away
# git repository with an untidy and a tidy workbook staged (written by
# openpyxl and xlsxwriter, checked with openpyxl), and a text file that the
# hooks must not be handed.
#
# Usage: pre_commit_test.sh TIDYBOOK_BATCH
set -euo pipefail
batch=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
python=/usr/bin/python3
command -v pre-commit >/dev/null || { echo "skipped: pre-commit is not installed"; exit 77; }
git -C "$root" rev-parse --git-dir >/dev/null 2>&1 || { echo "skipped: $root is not a git repository"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The hooks run the tidybook-batch on the PATH, as an installed one would be.
mkdir "$work/bin"
ln -s "$batch" "$work/bin/tidybook-batch"
export PATH="$work/bin:$PATH" PRE_COMMIT_HOME="$work/cache" TIDYBOOK_LANG=en
export GIT_CONFIG_GLOBAL="$work/gitconfig" GIT_CONFIG_NOSYSTEM=1
git config --global user.name tester
git config --global user.email tester@localhost
git config --global init.defaultBranch main

repo="$work/repo"
mkdir -p "$repo/books"
cd "$repo"
git init -q
"$python" - "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import end_to_end as e2e
e2e.write_openpyxl("books/Untidy 売上.xlsx")
e2e.write_xlsxwriter("books/tidy.xlsx")
PY
"$batch" "books/Untidy 売上.xlsx" >/dev/null || fail "could not tidy the fixture"
echo "not a workbook" >notes.txt
git add -A
git commit -qm fixtures --no-verify
# The changes a commit brings: the first workbook made untidy, the second
# tidied, the text file edited.
"$python" - "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import end_to_end as e2e
e2e.write_openpyxl("books/Untidy 売上.xlsx")
PY
"$batch" books/tidy.xlsx >/dev/null || fail "could not tidy the fixture"
echo "more" >>notes.txt
git add -A
[ "$(git diff --cached --name-only | wc -l)" = 3 ] || fail "the fixture stages $(git diff --cached --name-only)"
sum() { sha256sum books/*.xlsx notes.txt; }

try() {  # try HOOK: pre-commit try-repo on this repository for the staged files
  local status=0
  pre-commit try-repo "$root" "$1" >"$work/out" 2>&1 || status=$?
  return $status
}

# tidybook-check: fails on the untidy workbook, names it, changes nothing.
before=$(sum)
try tidybook-check && fail "tidybook-check passed an untidy workbook: $(cat "$work/out")"
grep -q 'Untidy 売上.xlsx: not in the requested state' "$work/out" || fail "tidybook-check did not name it: $(cat "$work/out")"
grep -q '/books/tidy.xlsx: not in the requested state' "$work/out" && fail "tidybook-check named the tidy one: $(cat "$work/out")"
grep -q 'notes.txt' "$work/out" && fail "the text file was handed to the hook: $(cat "$work/out")"
[ "$(sum)" = "$before" ] || fail "tidybook-check changed files"
echo "tidybook-check: fails on the untidy workbook and changes nothing"

# tidybook: tidies it and fails because it changed a file; the tidy one keeps its bytes.
try tidybook && fail "tidybook passed although it changed a workbook: $(cat "$work/out")"
grep -q 'files were modified by this hook' "$work/out" || fail "tidybook failed for another reason: $(cat "$work/out")"
"$python" - "$here" <<'PY' || fail "the workbook is not tidy after the hook"
import sys
sys.path.insert(0, sys.argv[1])
import end_to_end as e2e
e2e.check_tidy("books/Untidy 売上.xlsx")
e2e.check_tidy("books/tidy.xlsx")
sys.exit(1 if e2e.failures else 0)
PY
git diff --quiet -- books/tidy.xlsx notes.txt || fail "the hook changed more than the untidy workbook"
git diff --quiet -- 'books/Untidy 売上.xlsx' && fail "the untidy workbook was not changed"
echo "tidybook: tidied the untidy workbook and failed, as formatters' hooks do"

# Staged again, both hooks pass.
git add -A
try tidybook || fail "tidybook failed on tidy workbooks: $(cat "$work/out")"
git diff --quiet || fail "tidybook changed a tidy workbook"
try tidybook-check || fail "tidybook-check failed on tidy workbooks: $(cat "$work/out")"
echo "both hooks pass once the tidied workbook is staged"
