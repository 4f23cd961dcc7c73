#!/usr/bin/env bash
# tidybook-batch.exe under Wine on workbooks where offices keep them, as a
# user would name them (the workbooks made untidy and checked with openpyxl):
#   share     a UNC folder (\\fileserver\共有\経理), a UNC workbook, the same in
#             the \\?\UNC\ form, and --files-from with UNC lines (CRLF, and "/");
#             Wine serves \\server\share from the prefix's dosdevices/unc/server/share;
#   long      a folder of more than 300 characters of Japanese names, by drive
#             and by share, and a workbook in it named directly;
#   held      a workbook held open as Excel holds it, with an owner file naming
#             its user: refused with that reason and name, the others tidied,
#             the held file untouched to the byte; a read-only workbook refused.
# Usage: share_test.sh BUILD_DIR   (the prefix BUILD_DIR/wineprefix, set up by test.sh)
set -euo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$(dirname "$here")")
python=/usr/bin/python3
export WINEPREFIX=$build/wineprefix
work=$(mktemp -d)
server="$WINEPREFIX/dosdevices/unc/fileserver"
finish() {
  set +e
  touch "$work/release"
  wait 2>/dev/null
  rm -f "$server/共有" "$server/長い"
  rmdir "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
batch() { "$root/windows/wine-run.sh" "$build/cli/tidybook-batch.exe" "$@"; }
untidy() { rm -rf "$1"; "$python" "$root/app/tests/make_workbooks.py" "$1" "$work/expected.json"; }
tidy() {  # folder, what
  "$python" "$root/app/tests/check_workbooks.py" "$1" "$work/expected.json" >"$work/check.txt" 2>&1 ||
    fail "$2: $(cat "$work/check.txt")"
}
# The Windows spelling of a path of this machine on drive Z: (winepath cuts
# long paths short).
zpath() { printf 'Z:%s' "${1//\//\\}"; }

# Both programs declare that they take long paths.
for exe in "$build/cli/tidybook-batch.exe" "$build/app/tidybook.exe"; do
  grep -aq '<ws2:longPathAware>true</ws2:longPathAware>' "$exe" || fail "$exe: the manifest does not declare longPathAware"
done

mkdir -p "$work/share" "$server"
ln -sfn "$work/share" "$server/共有"
share='\\fileserver\共有'

# --- share
untidy "$work/share/経理"
out=$(batch "$share\\経理") || fail "share: the UNC folder's run exited $?: $out"
expected=$(printf '%s\n' "$share\\経理\\A.xlsx: 保存しました" "$share\\経理\\b.xlsx: 保存しました" \
  "$share\\経理\\予定表.xlsx: 保存しました" "完了しました")
[ "$(tr -d '\r' <<<"$out")" = "$expected" ] || fail "share: the UNC folder's run printed [$out]"
tidy "$work/share/経理" "share: the UNC folder"

untidy "$work/share/経理"
out=$(batch "$share\\経理\\b.xlsx") || fail "share: the UNC workbook's run exited $?: $out"
grep -qxF "$share\\経理\\b.xlsx: 保存しました" <<<"$(tr -d '\r' <<<"$out")" || fail "share: the UNC workbook's run printed [$out]"
out=$(batch '\\?\UNC\fileserver\共有\経理\A.xlsx' "$share\\経理\\A.xlsx") || fail "share: the \\\\?\\UNC run exited $?: $out"
[ "$(grep -c 'A.xlsx: 保存しました' <<<"$out")" = 1 ] || fail "share: one workbook in two forms was not saved once: [$out]"
printf '%s\r\n%s\r\n' "$share\\経理\\予定表.xlsx" "//fileserver/共有/経理/A.xlsx" >"$work/list.txt"
out=$(batch --files-from "$(zpath "$work/list.txt")") || fail "share: --files-from exited $?: $out"
tidy "$work/share/経理" "share: the UNC workbook, the \\\\?\\UNC form and --files-from"
echo "ok share: a UNC folder, a UNC workbook, the \\\\?\\UNC\\ form, --files-from with UNC lines"

# --- long
long=$work/share
for i in $(seq 12); do long="$long/部署の共有フォルダ_経理課_二〇二六年度_月次資料$i"; done
untidy "$long/books"
folder=$(zpath "$long/books")
[ ${#folder} -gt 300 ] || fail "long: the folder has only ${#folder} characters"
out=$(batch "$folder") || fail "long: the run exited $?: $out"
grep -qxF "$folder\\予定表.xlsx: 保存しました" <<<"$(tr -d '\r' <<<"$out")" || fail "long: the run printed [$out]"
tidy "$long/books" "long: the folder by drive"
untidy "$long/books"
unc="$share${long#"$work/share"}"
unc="${unc//\//\\}\\books"
out=$(batch "$unc") || fail "long: the run over the share exited $?: $out"
tidy "$long/books" "long: the folder by share"
untidy "$long/books"
out=$(batch "$folder\\A.xlsx" "$unc\\b.xlsx" "$unc\\予定表.xlsx") || fail "long: the named workbooks' run exited $?: $out"
tidy "$long/books" "long: the workbooks named directly"
echo "ok long: a folder of ${#folder} characters by drive and by share, its workbooks named directly"

# --- held
untidy "$work/share/経理"
before=$(sha256sum <"$work/share/経理/b.xlsx")
x86_64-w64-mingw32-gcc -municode -O2 -o "$work/hold_workbook.exe" "$here/hold_workbook.c"
setsid "$root/windows/wine-run.sh" "$work/hold_workbook.exe" "$share\\経理\\b.xlsx" '山田 花子' \
  "$(zpath "$work/ready")" "$(zpath "$work/release")" </dev/null >"$work/hold.log" 2>&1 &
holder=$!
for _ in $(seq 300); do [ -e "$work/ready" ] && break; kill -0 "$holder" 2>/dev/null || break; sleep 0.1; done
[ -e "$work/ready" ] || fail "held: the helper did not hold the workbook: $(cat "$work/hold.log")"
[ -e "$work/share/経理/~\$b.xlsx" ] || fail "held: no owner file"
status=0
out=$(batch "$share\\経理") || status=$?
[ $status = 1 ] || fail "held: the run exited $status, not 1: $out"
grep -qxF "$share\\経理\\b.xlsx: 保存できませんでした: ブック「b.xlsx」は 山田 花子 が開いているため保存できません" \
  <<<"$(tr -d '\r' <<<"$out")" || fail "held: the refusal reads [$out]"
[ "$(sha256sum <"$work/share/経理/b.xlsx")" = "$before" ] || fail "held: the held workbook changed"
json=$(batch --json "$share\\経理\\b.xlsx" 2>/dev/null) || true
grep -q '"outcome":"not_saved"' <<<"$json" && grep -q '山田 花子' <<<"$json" || fail "held: --json reads [$json]"
touch "$work/release"
wait "$holder" || fail "held: the helper failed: $(cat "$work/hold.log")"
[ "$(sha256sum <"$work/share/経理/b.xlsx")" = "$before" ] || fail "held: the held workbook changed"
"$python" - "$work/expected.json" <<'PY'
import json, sys
expected = json.load(open(sys.argv[1], encoding="utf-8"))
del expected["b.xlsx"]
json.dump(expected, open(sys.argv[1], "w", encoding="utf-8"), ensure_ascii=False)
PY
tidy "$work/share/経理" "held: the workbooks beside the held one"
# Closed by its user, the workbook is saved by the next run.
out=$(batch "$share\\経理\\b.xlsx") || fail "held: the run after the release exited $?: $out"
# A read-only workbook (Wine shows a file without write permission as read-only).
untidy "$work/share/経理"
chmod 444 "$work/share/経理/A.xlsx"
before=$(sha256sum <"$work/share/経理/A.xlsx")
status=0
out=$(batch "$share\\経理\\A.xlsx") || status=$?
[ $status = 1 ] && grep -qF "ブック「A.xlsx」は読み取り専用のため保存できません" <<<"$out" ||
  fail "held: the read-only workbook's run ($status) printed [$out]"
[ "$(sha256sum <"$work/share/経理/A.xlsx")" = "$before" ] || fail "held: the read-only workbook changed"
echo "ok held: a workbook open elsewhere refused naming 山田 花子, the others tidied; a read-only one refused"
