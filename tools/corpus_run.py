#!/usr/bin/python3
"""Acceptance run over the shared corpora of real workbooks: each workbook
alone in a folder of its own, through tidybook-batch with three option sets.
For each run:
  - `--check` first, then the saving run, then `--check` on the result;
  - a workbook reported tidy must come out byte for byte as it was;
  - a saved workbook must be tidy by `--check` afterwards and pass the
    independent readers (engine/testdata/check_workbook.py: openpyxl, xlrd,
    LibreOffice and the format readers of checkers/, none of them ours);
  - a refused or failed one must be byte for byte as it was, with its reason
    in `--json`'s error.
Prints a summary and every problem; exits 1 if there is any.

usage: corpus_run.py [--batch BUILD/cli/tidybook-batch] [--shared DIR]
                     [--jobs N] [--work DIR] [--only NAME_PART]
The shared folder defaults to ../shared beside the repository; without it
the run is skipped (exit 77)."""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OPTION_SETS = {
    "default": [],
    "keep-pagebreak-150": ["--sheet", "unchanged", "--cell", "unchanged", "--view", "pagebreak", "--zoom", "150"],
    "zoom-unchanged": ["--zoom", "unchanged"],
}
CHECKER_OPTIONS = {
    "default": ["--sheet", "first", "--cell", "a1", "--view", "normal", "--zoom", "100"],
    "keep-pagebreak-150": ["--sheet", "unchanged", "--cell", "unchanged", "--view", "pagebreak", "--zoom", "150"],
    "zoom-unchanged": ["--sheet", "first", "--cell", "a1", "--view", "normal", "--zoom", "unchanged"],
}


def workbooks(shared):
    for corpus in ("corpus", "corpus-suites"):
        manifest = shared / corpus / "MANIFEST.tsv"
        if not manifest.is_file():
            continue
        for line in manifest.read_text(encoding="utf-8").splitlines()[1:]:
            name = line.split("\t", 1)[0]
            if name and (shared / corpus / name).is_file():
                yield shared / corpus / name


def batch(program, args, folder):
    run = subprocess.run([program, "--json", *args, str(folder)], capture_output=True, timeout=600)
    lines = [json.loads(l) for l in run.stdout.decode("utf-8").splitlines() if l.startswith("{")]
    if not lines and run.returncode == 0:
        return {"outcome": "not_listed", "error": None}  # its name is no workbook's ("*.xls*")
    if len(lines) != 1:
        return {"outcome": f"no-json(exit {run.returncode})", "error": run.stderr.decode("utf-8", "replace")}
    return lines[0]


def one(program, source, option_set, folder):
    """Runs one workbook with one option set; returns (facts, problems)."""
    folder.mkdir(parents=True)
    copy = folder / source.name
    shutil.copyfile(source, copy)
    os.chmod(copy, 0o644)
    original = source.read_bytes()
    args = OPTION_SETS[option_set]
    problems = []
    before = batch(program, ["--check", *args], folder)
    saved = batch(program, args, folder)
    after_bytes = copy.read_bytes()
    unchanged = after_bytes == original
    leftovers = [p.name for p in folder.iterdir() if p.name != source.name]
    if leftovers:
        problems.append(f"files left beside the workbook: {leftovers}")
    outcome = saved["outcome"]
    if outcome == "not_listed":
        if before["outcome"] != "not_listed" or not unchanged:
            problems.append(f"not listed by the saving run, but --check said {before['outcome']}")
    elif outcome == "saved":
        if before["outcome"] == "tidy" and not unchanged:
            problems.append("--check said tidy, but the saving run changed the file")
        if before["outcome"] == "untidy" and unchanged:
            problems.append("--check said untidy, but the saving run left the file as it was")
        if before["outcome"] == "cannot_open":
            problems.append("--check could not open it, but the saving run saved it")
        again = batch(program, ["--check", *args], folder)
        if again["outcome"] != "tidy":
            problems.append(f"after the save --check says {again['outcome']}: {again.get('changes') or again.get('error')}")
    else:
        if not unchanged:
            problems.append(f"{outcome}, but the file changed")
        if not saved.get("error"):
            problems.append(f"{outcome} without a reason")
        if before["outcome"] == "tidy":
            problems.append(f"--check said tidy, but the saving run ended {outcome}")
    facts = {"file": source.name, "options": option_set, "check": before["outcome"], "outcome": outcome,
             "changed": not unchanged, "error": saved.get("error")}
    return facts, problems


def check_results(pairs, option_set, work):
    """check_workbook.py over (original, result) pairs; problems by result."""
    found = {}
    here = work / f"checks-{option_set}"
    here.mkdir(exist_ok=True)
    chunk = 40
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for i in range(0, len(pairs), chunk):
            part = pairs[i:i + chunk]
            args = [a for pair in part for a in map(str, pair)]
            jobs.append(pool.submit(subprocess.run, [sys.executable, str(ROOT / "engine/testdata/check_workbook.py"),
                                                     *CHECKER_OPTIONS[option_set], *args],
                                    cwd=here, capture_output=True, timeout=3600))
        for job in jobs:
            out = job.result()
            for line in out.stdout.decode("utf-8", "replace").splitlines():
                result, _, text = line.partition(": ")
                found.setdefault(result, []).append(text)
            if out.returncode not in (0, 1):
                found.setdefault("(checker)", []).append(out.stderr.decode("utf-8", "replace")[-2000:])
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--batch", default=str(ROOT / "build/cli/tidybook-batch"))
    parser.add_argument("--shared", default=str(ROOT.parent / "shared"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--work")
    parser.add_argument("--only", default="")
    a = parser.parse_args()
    shared = Path(a.shared)
    if not shared.is_dir():
        print(f"{shared}: no shared corpus here; nothing to run")
        return 77
    work = Path(a.work) if a.work else Path(tempfile.mkdtemp(prefix="tidybook-corpus-"))
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    files = [f for f in workbooks(shared) if a.only in f.name]
    tasks = [(f, o, work / o / f"{i:05d}") for o in OPTION_SETS for i, f in enumerate(files)]
    results, problems = [], {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for (source, option_set, folder), (facts, listed) in zip(
                tasks, pool.map(lambda t: one(a.batch, *t), tasks)):
            results.append((facts, folder / source.name, source))
            if listed:
                problems[(source.name, option_set)] = listed
    for option_set in OPTION_SETS:
        pairs = [(source, result) for facts, result, source in results
                 if facts["options"] == option_set and facts["outcome"] == "saved" and facts["changed"]]
        found = check_results(pairs, option_set, work)
        for facts, result, source in results:
            if facts["options"] == option_set and found.get(str(result)):
                problems.setdefault((source.name, option_set), []).extend(found[str(result)])
        if found.get("(checker)"):
            problems[("(checker)", option_set)] = found["(checker)"]

    with open(work / "results.tsv", "w", encoding="utf-8") as out:
        out.write("file\toptions\tcheck\toutcome\tchanged\terror\n")
        for facts, _, _ in results:
            out.write("\t".join(str(facts[k]) for k in ("file", "options", "check", "outcome", "changed", "error")) + "\n")
    print(f"{len(files)} workbooks x {len(OPTION_SETS)} option sets; results in {work / 'results.tsv'}")
    for option_set in OPTION_SETS:
        counts = Counter((f["check"], f["outcome"], f["changed"]) for f, _, _ in results if f["options"] == option_set)
        print(f"  {option_set}: " + ", ".join(f"check {c} / {o}{' changed' if ch else ''}: {n}"
                                              for (c, o, ch), n in sorted(counts.items())))
    for (name, option_set), listed in sorted(problems.items()):
        for p in listed:
            print(f"PROBLEM {option_set} {name}: {p}")
    print(f"{len(problems)} runs with problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
