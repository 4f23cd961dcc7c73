#!/usr/bin/env bash
# Benchmark (not a test): tidybook-batch against the floor of any safe
# in-place rewrite (bench/safe_copy.cpp: read, write a temporary file beside
# the original, flush it, rename it over the original, one flush of the folder
# at the end), against a plain cp, and against openpyxl doing the same tidy-up.
# Writes bench/RESULTS.md, keeping its "## Profile" section as it is.
#
# Usage: bench/run.sh [TIDYBOOK_BATCH]    (default: build/cli/tidybook-batch)
# Needs /usr/bin/time (package "time"), g++, python3-xlsxwriter, python3-openpyxl.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tool=$(realpath "${1:-$root/build/cli/tidybook-batch}")
py=/usr/bin/python3
runs=3  # tidybook-batch, safe copy and cp: the median of three; openpyxl: one run

# The rows, one line each: a workbook or a folder of workbooks that
# make_workbooks.py writes into its output folder.
workbooks=(small.xlsx medium.xlsx large.xlsx small.xls large.xls xml.xls binary.xlsb
           agile-small.xlsx agile-large.xlsx standard-small.xlsx standard-large.xlsx)
# A folder row: folder|label|tidybook-batch options. Only the default run
# (one workbook after another, as the window runs them) has a target; the
# row with --jobs shows the tool's own option for running several at once.
folders=("many|100 small workbooks|" "many|100 small workbooks, --jobs 0|--jobs 0")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
g++ -std=c++20 -O2 -o "$work/safe_copy" "$here/safe_copy.cpp"
echo "Generating workbooks..." >&2
"$py" "$here/make_workbooks.py" "$work/src"

# measure CMD...: runs CMD under /usr/bin/time -v; sets secs (wall clock,
# to the millisecond) and mb (maximum resident set size, MB).
measure() {
    local start end
    start=$EPOCHREALTIME
    if ! /usr/bin/time -v -o "$work/time.txt" "$@" >"$work/out.txt" 2>"$work/err.txt"; then
        echo "failed: $*" >&2
        cat "$work/out.txt" "$work/err.txt" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    mb=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.txt")
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / (b > 0 ? b : 0.001) }'; }
size_of() { awk -v b="$(du -sb "$1" | cut -f1)" 'BEGIN { if (b < 1048576) printf "%.0f KB", b / 1024; else printf "%.1f MB", b / 1048576 }'; }

# fresh NAME: $work/run holds a new copy of the source NAME: a workbook
# alone in the folder, or the folder's workbooks.
fresh() {
    rm -rf "$work/run"
    if [ -d "$work/src/$1" ]; then cp -r "$work/src/$1" "$work/run"; else mkdir "$work/run" && cp "$work/src/$1" "$work/run/"; fi
}

# The tidy-up must really happen: besides exit code 0 (every workbook
# saved), every workbook's content changed (each generated one starts untidy).
check_tidied() {
    local src=$1 f
    if [ -d "$src" ]; then
        for f in "$src"/*; do
            ! cmp -s "$f" "$work/run/${f##*/}" || { echo "unchanged: $f" >&2; exit 1; }
        done
    else
        ! cmp -s "$src" "$work/run/${src##*/}" || { echo "unchanged: $src" >&2; exit 1; }
    fi
}

# time_tool NAME [OPTIONS...] / time_floor NAME / time_cp NAME: median seconds
# and memory over $runs runs, each on a fresh copy; set t_secs t_mb, s_secs
# s_mb, c_secs c_mb.
time_tool() {
    local s=() m=()
    for _ in $(seq $runs); do
        fresh "$1"
        measure "$tool" "${@:2}" "$work/run"
        check_tidied "$work/src/$1"
        s+=("$secs") m+=("$mb")
    done
    t_secs=$(median "${s[@]}") t_mb=$(median "${m[@]}")
}
time_floor() {
    local s=() m=()
    for _ in $(seq $runs); do
        fresh "$1"
        measure "$work/safe_copy" "$work/run"
        s+=("$secs") m+=("$mb")
    done
    s_secs=$(median "${s[@]}") s_mb=$(median "${m[@]}")
}
time_cp() {
    local s=() m=()
    for _ in $(seq $runs); do
        rm -rf "$work/copy"
        measure cp -r "$work/src/$1" "$work/copy"
        s+=("$secs") m+=("$mb")
    done
    c_secs=$(median "${s[@]}") c_mb=$(median "${m[@]}")
}

# Each row's verdicts against the targets, as "name: met" lines.
verdicts=()
verdict() { if awk "BEGIN { exit !($2) }"; then verdicts+=("- $1: met"); else verdicts+=("- $1: NOT met"); fi; }

workbook_rows=()
for name in "${workbooks[@]}"; do
    echo "Measuring $name..." >&2
    time_tool "$name"; time_floor "$name"; time_cp "$name"
    o_cell="| |" vs_openpyxl=""
    case "$name" in
        agile-* | standard-*) ;;  # openpyxl reads no encrypted workbook
        *.xlsx | *.xlsm)
            fresh "$name"
            measure "$py" "$here/openpyxl_tidy.py" "$work/run/$name"
            o_cell="| $secs s | $mb MB |"
            vs_openpyxl=$(awk -v o="$secs" -v t="$t_secs" 'BEGIN { printf "%.0f×", o / (t > 0 ? t : 0.001) }')
            [ "$name" = small.xlsx ] || verdict "$name at least 20× faster than openpyxl" "$secs / $t_secs >= 20"
            ;;
    esac
    r=$(ratio "$t_secs" "$c_secs")
    case "$name" in
        agile-* | standard-*)
            # Decrypted, tidied and encrypted again whole: no cp target, a memory target of their own.
            workbook_rows+=("| $name | $(size_of "$work/src/$name") | $t_secs s | $t_mb MB | $s_secs s | $c_secs s | **$r×** | $(ratio "$t_secs" "$s_secs")× | | | |")
            verdict "$name peak memory at most 32 MB" "$t_mb <= 32"
            continue
            ;;
    esac
    workbook_rows+=("| $name | $(size_of "$work/src/$name") | $t_secs s | $t_mb MB | $s_secs s | $c_secs s | **$r×** | $(ratio "$t_secs" "$s_secs")× $o_cell $vs_openpyxl |")
    [ "$name" = small.xlsx ] || verdict "$name at most 3× cp" "$r <= 3"
    verdict "$name peak memory at most 16 MB" "$t_mb <= 16"
done

# The password's key derivation alone (bench/key_derivation.cpp, linked with
# the engine's codec): one opening of an Agile file hashes 100,000 rounds
# three times in a save (open, new header, read-back), Standard 50,000.
key_rows=()
if [ -f "$root/build/engine/package_crypto/libengine_package_crypto.a" ]; then
    g++ -std=c++20 -O2 -I"$root" -o "$work/key_derivation" "$here/key_derivation.cpp" \
        "$root/build/engine/package_crypto/libengine_package_crypto.a" "$root/build/engine/crypto/libengine_crypto.a" \
        "$root/build/platform/libplatform.a" -lgcrypt -lexpat
    for kind in agile standard; do
        "$py" - "$work/src/$kind-small.xlsx" "$work/$kind.info" <<'PY'
import sys, olefile
with olefile.OleFileIO(sys.argv[1]) as o:
    open(sys.argv[2], "wb").write(o.openstream("EncryptionInfo").read())
PY
        measure "$work/key_derivation" "$work/$kind.info" 5
        key_rows+=("| $kind | $(cat "$work/out.txt") |")
    done
fi

folder_rows=()
for row in "${folders[@]}"; do
    IFS='|' read -r name label options <<<"$row"
    echo "Measuring $label..." >&2
    # shellcheck disable=SC2086  # the options are words
    time_tool "$name" $options; time_floor "$name"; time_cp "$name"
    r=$(ratio "$t_secs" "$s_secs")
    folder_rows+=("| $label | $(size_of "$work/src/$name") | $t_secs s | $t_mb MB | $s_secs s | $c_secs s | **$r×** |")
    if [ -z "$options" ]; then
        verdict "$label at most 2× the safe copy" "$r <= 2"
        verdict "$label peak memory at most 16 MB" "$t_mb <= 16"
    fi
done

# Encrypted .xls: the engine through bench/encrypted_tidy.cpp (first sheet
# active, zoom 100; the password on standard input), on each encrypted copy
# and on its unencrypted original, so that the two differ only in the
# encryption. Skipped when the driver is not built beside the tool.
driver=$(realpath -m "$(dirname "$tool")/../bench/encrypted_tidy_bench")
time_driver() {
    local s=() m=()
    for _ in $(seq $runs); do
        fresh "$1"
        measure "$driver" "$work/run/$1" <"$work/src/password.txt"
        check_tidied "$work/src/$1"
        s+=("$secs") m+=("$mb")
    done
    d_secs=$(median "${s[@]}") d_mb=$(median "${m[@]}")
}
encrypted_rows=()
if [ -x "$driver" ]; then
    for pair in "small.xls small-rc4.xls" "large.xls large-rc4.xls"; do
        read -r plain encrypted <<<"$pair"
        echo "Measuring $encrypted..." >&2
        time_driver "$plain"; p_secs=$d_secs p_mb=$d_mb
        time_driver "$encrypted"
        encrypted_rows+=("| $encrypted (RC4) | $(size_of "$work/src/$encrypted") | $d_secs s | $d_mb MB | $p_secs s | $p_mb MB | **$(ratio "$d_secs" "$p_secs")×** |")
        verdict "$encrypted peak memory at most 32 MB" "$d_mb <= 32"
    done
fi

# The profile section is written by hand (see bench/RESULTS.md) and kept.
profile=$(awk '/^## Profile/ { keep = 1 } keep' "$here/RESULTS.md" 2>/dev/null || true)

{
    echo "# Benchmark results"
    echo
    echo "Recorded by \`bench/run.sh\`; not a test. Each workbook is generated by xlsxwriter in an untidy view"
    echo "state (last sheet active; on every sheet a selection away from A1, scrolled, page layout view,"
    echo "zoom 150) and then tidied with the default options (first sheet, A1, normal view, zoom 100)."
    echo
    echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "- Machine: $(nproc) CPUs ($(lscpu 2>/dev/null | awk -F': +' '/Model name/ { print $2; exit }')), $(awk '/MemTotal/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo) memory, $(. /etc/os-release && echo "$PRETTY_NAME")"
    echo "- Source: repository at commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown) when run; the measured binary as built (see Command)"
    echo "- Load average (1, 5, 15 min) before / after: $load_before / $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "- Command: \`bash bench/run.sh ${1:-build/cli/tidybook-batch}\`"
    echo
    echo "Time is wall-clock; memory is the maximum resident set size reported by \`/usr/bin/time -v\`."
    echo "tidybook-batch runs over a folder holding just that workbook, or over the folder of workbooks"
    echo "(the whole process: listing, open, tidy, save). Safe copy (\`bench/safe_copy.cpp\`) is the floor of"
    echo "any safe in-place rewrite of the same folder: per workbook read, write a temporary file beside it,"
    echo "flush it to disk, rename it over the original; one flush of the folder at the end. cp is \`cp -r\`"
    echo "of the workbook or folder (no flush). tidybook-batch, safe copy and cp: median of $runs runs, each"
    echo "on a fresh copy; openpyxl (\`bench/openpyxl_tidy.py\`: load, first sheet active, each sheet A1 / top"
    echo "left A1 / normal / zoom 100, save): one run. All ratios are from this one run."
    echo
    echo "| Workbook | File size | tidybook-batch | tidybook-batch memory | safe copy | cp | tidybook-batch ÷ cp | tidybook-batch ÷ safe copy | openpyxl | openpyxl memory | tidybook-batch vs openpyxl |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|"
    printf '%s\n' "${workbook_rows[@]}"
    echo
    if [ ${#key_rows[@]} -gt 0 ]; then
        echo "Key derivation from the password alone (Excel's default), median of 5 (\`bench/key_derivation.cpp\`):"
        echo
        echo "| Encryption | one key derivation |"
        echo "|---|---|"
        printf '%s\n' "${key_rows[@]}"
        echo
        echo "A save derives the key three times: at the opening, for the new header, and for the read-back."
        echo
    fi
    echo "| Folder | Size | tidybook-batch | tidybook-batch memory | safe copy | cp | tidybook-batch ÷ safe copy |"
    echo "|---|---|---|---|---|---|---|"
    printf '%s\n' "${folder_rows[@]}"
    echo
    if [ ${#encrypted_rows[@]} -gt 0 ]; then
        echo "| Encrypted workbook | File size | engine | engine memory | unencrypted copy | its memory | encrypted ÷ unencrypted |"
        echo "|---|---|---|---|---|---|---|"
        printf '%s\n' "${encrypted_rows[@]}"
        echo
        echo "Encrypted rows: \`bench/encrypted_tidy.cpp\` (the engine alone: open with the password from standard"
        echo "input, first sheet active, zoom 100, save with read-back), median of $runs runs, on LibreOffice's RC4"
        echo "copy of small.xls / large.xls and on that workbook itself. RC4's key derivation (two MD5 hashes and"
        echo "one per 1,024 bytes) is part of the time; there is no slow key derivation to count apart."
        echo
    fi
    echo "small: 3 sheets × 1,000 cells; medium: 10 sheets, 200,000 cells; large: one sheet of 2,400,000"
    echo "cells (about 100 MB of sheet XML); xml.xls: XML Spreadsheet 2003, 3 sheets × 100,000 cells;"
    echo "agile-* and standard-*: small and large with a password to open (\`bench/encrypt_workbooks.py\`:"
    echo "Agile AES-256/SHA-512 with 100,000 rounds, Standard AES-128/SHA-1; Excel's default password),"
    echo "decrypted as read and encrypted as written, each save read back by decrypting it again;"
    echo "the folder: 100 workbooks like small. The folder's second row"
    echo "runs the tool with \`--jobs 0\` (as many workbooks at once as there are CPUs); it has no target, the"
    echo "floor copying one file after another."
    echo
    echo "Targets:"
    echo
    printf '%s\n' "${verdicts[@]}"
    if [ -n "$profile" ]; then
        echo
        printf '%s\n' "$profile"
    fi
} >"$here/RESULTS.md.new"
mv "$here/RESULTS.md.new" "$here/RESULTS.md"
cat "$here/RESULTS.md"
