"""tidybook-batch on an English and on a Japanese system: --help, a usage
error, a run with a workbook saved and one refused, a check with its
differences, and --json. Which language a locale gives is decided by the
environment alone (LC_ALL, LC_MESSAGES, LANG; TIDYBOOK_LANG overrides).

Usage: languages.py TIDYBOOK_BATCH HAS_ENGINE
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import openpyxl

SKIP = 77
JAPANESE = re.compile("[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def run(exe, env, *args):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("LC_ALL", "LC_MESSAGES", "LANG", "TIDYBOOK_LANG")}
    environment.update(env)
    return subprocess.run([exe, *args], capture_output=True, text=True, env=environment, timeout=120)


def untidy(path):
    wb = openpyxl.Workbook()
    wb.active.title = "集計"
    wb.active["A1"] = 1
    wb.active.sheet_view.zoomScale = 150
    wb.save(path)


def without_names(text, names):
    for name in names:
        text = text.replace(name, "")
    return text


def main(exe, has_engine):
    # The language each setting gives, seen in the first line of --help.
    settings = [
        ({"LANG": "en_US.UTF-8"}, "en"),
        ({"LANG": "ja_JP.UTF-8"}, "ja"),
        ({"LANG": "C"}, "en"),
        ({"LANG": "POSIX"}, "en"),
        ({}, "en"),
        ({"LC_ALL": "ja_JP.UTF-8", "LANG": "en_US.UTF-8"}, "ja"),
        ({"LC_MESSAGES": "en_GB.UTF-8", "LANG": "ja_JP.UTF-8"}, "en"),
        ({"TIDYBOOK_LANG": "en", "LANG": "ja_JP.UTF-8"}, "en"),
        ({"TIDYBOOK_LANG": "ja", "LANG": "C"}, "ja"),
    ]
    for env, expected in settings:
        r = run(exe, env, "--help")
        first = r.stdout.splitlines()[0] if r.stdout else ""
        got = "ja" if first.startswith("使い方:") else "en" if first.startswith("Usage:") else "?"
        check(r.returncode == 0 and got == expected, f"--help with {env}: {got}, expected {expected}")

    en, ja = {"LANG": "en_US.UTF-8"}, {"LANG": "ja_JP.UTF-8"}
    r = run(exe, en, "--help")
    check(not JAPANESE.search(r.stdout), "English --help has Japanese: " + r.stdout)
    for option in ("--sheet", "--cell", "--view", "--zoom", "--check", "--recursive", "--files-from", "--jobs",
                   "--json", "-0, --null", "--excel-server", "--help"):
        check(option in r.stdout, f"English --help lacks {option}")

    r = run(exe, en, "--zoom", "5", "x")
    check(r.returncode == 2 and r.stderr == "--zoom takes 100, unchanged or a whole number from 10 to 400: '5'\n"
          "tidybook-batch --help shows how to use it.\n", "English usage error: " + r.stderr)
    r = run(exe, ja, "--zoom", "5", "x")
    check(r.returncode == 2 and r.stderr == "--zoom には 100, unchanged, または 10-400 の整数を指定してください: '5'\n"
          "使い方は tidybook-batch --help で表示できます。\n",
          "Japanese usage error: " + r.stderr)

    if has_engine != "1":
        return
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "ブック")
        os.mkdir(folder)
        names = ["1売上.xlsx", "2壊れた.xlsx", folder, "集計"]  # names stay as they are
        for lang, env in (("en", en), ("ja", ja)):
            untidy(os.path.join(folder, "1売上.xlsx"))
            with open(os.path.join(folder, "2壊れた.xlsx"), "wb") as f:
                f.write(b"PK\x03\x04 not a workbook")

            r = run(exe, env, "--check", folder)
            if lang == "en":
                check(r.returncode == 2, f"English check exit {r.returncode}")
                check(f"{folder}/1売上.xlsx: not in the requested state\n" in r.stdout, "English check: " + r.stdout)
                check("  \"集計\": zoom 150% → 100%\n" in r.stdout, "English difference: " + r.stdout)
                check("Workbooks checked: 2; not in the requested state: 1; could not be opened: 1\n" in r.stdout,
                      "English check summary: " + r.stdout)
                check(f"{folder}/2壊れた.xlsx: cannot be checked: Cannot open the workbook \"2壊れた.xlsx\": " in r.stderr,
                      "English check failure: " + r.stderr)
                check(not JAPANESE.search(without_names(r.stdout + r.stderr, names)),
                      "English check has Japanese: " + r.stdout + r.stderr)
            else:
                check("  「集計」: ズーム 150% → 100%\n" in r.stdout, "Japanese difference: " + r.stdout)
                check("2 件のブックを確認しました: 指定の状態でないブック 1 件、開けないブック 1 件\n" in r.stdout,
                      "Japanese check summary: " + r.stdout)

            r = run(exe, env, "--json", "--check", folder)
            reports = [json.loads(line) for line in r.stdout.splitlines()]
            broken = [x for x in reports if x["outcome"] == "cannot_open"]
            check(len(broken) == 1, "json: " + r.stdout)
            if broken and lang == "en":
                check(not JAPANESE.search(without_names(broken[0]["error"], names)), "English json error: " + r.stdout)
            if broken and lang == "ja":
                check(broken[0]["error"].startswith("ブック「2壊れた.xlsx」を開けません: "), "Japanese json error: " + r.stdout)

            # The window's batch run: the workbook saved, the broken one fails the run.
            r = run(exe, env, folder)
            out = r.stdout + r.stderr
            check(r.returncode == 1, f"{lang} run exit {r.returncode}: {out}")
            if lang == "en":
                check(not JAPANESE.search(without_names(out, names)), "English run has Japanese: " + out)
                check(f"{folder}/1売上.xlsx: saved\n" in r.stdout, "English run: " + out)
                check("Cannot open the workbook \"2壊れた.xlsx\"" in r.stderr, "English failure: " + out)
            else:
                check(f"{folder}/1売上.xlsx: 保存しました\n" in r.stdout, "Japanese run: " + out)
                check("ブック「2壊れた.xlsx」を開けません" in r.stderr, "Japanese failure: " + out)

            # Only the workbook that can be saved: the completion message.
            os.remove(os.path.join(folder, "2壊れた.xlsx"))
            r = run(exe, env, folder)
            check(r.returncode == 0 and r.stdout.endswith("Done\n" if lang == "en" else "完了しました\n"),
                  f"{lang} completion: {r.stdout}{r.stderr}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
    sys.exit(1 if failures else 0)
