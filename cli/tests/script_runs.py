"""tidybook-batch's runs for scripts and CI over real workbooks written by
openpyxl and xlsxwriter, checked with openpyxl: --check, --jobs,
--files-from, --recursive, --json, folders and workbooks named together,
and the links and owner files a folder on a share holds.

Usage: script_runs.py TIDYBOOK_BATCH HAS_ENGINE
"""
import json
import os
import pty
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import end_to_end as e2e  # noqa: E402  the fixtures and checks of the plain run

check = e2e.check


def run(tool, *args, stdin=None):
    r = subprocess.run([tool, *args], input=stdin, capture_output=True, timeout=300)
    return r.returncode, r.stdout.decode("utf-8"), r.stderr.decode("utf-8")


def state(folder):
    """Bytes and modification time of every file below `folder`."""
    out = {}
    for root, _, files in os.walk(folder):
        for n in files:
            p = os.path.join(root, n)
            with open(p, "rb") as f:
                out[p] = (f.read(), os.stat(p).st_mtime_ns)
    return out


def untidy_folder(path):
    os.makedirs(path)
    e2e.write_openpyxl(os.path.join(path, "b openpyxl.xlsx"))
    e2e.write_xlsxwriter(os.path.join(path, "A 売上.xlsx"))
    return [os.path.join(path, n) for n in ("A 売上.xlsx", "b openpyxl.xlsx")]


# Each option set with what the check must name for both untidy workbooks,
# and how a tidied workbook then reads.
OPTION_SETS = [
    ([], ["active_sheet", "selection", "zoom"], dict()),
    (["--sheet", "unchanged", "--cell", "unchanged", "--view", "pagebreak", "--zoom", "150"],
     ["view"], dict(view="pageBreakPreview", zoom=150, first=False, a1=False)),
    (["--view", "pagelayout", "--zoom", "75", "--cell", "unchanged"],
     ["active_sheet", "view", "zoom"], dict(view="pageLayout", zoom=75, a1=False)),
]


def check_mode(tool, tmp):
    for n, (options, aspects, tidy) in enumerate(OPTION_SETS):
        folder = os.path.join(tmp, f"check{n}")
        books = untidy_folder(folder)
        what = f"options {options}"
        before = state(folder)
        code, out, err = run(tool, "--check", *options, folder)
        check(code == 1, f"{what}: untidy folder exits 1 (is {code}; {err})")
        for b in books:
            check(f"{b}: 指定の状態ではありません" in out, f"{what}: {b} reported (is {out!r})")
        check(state(folder) == before, f"{what}: --check leaves the files untouched (bytes and times)")

        code, out, err = run(tool, "--check", "--json", *options, folder)
        records = [json.loads(line) for line in out.splitlines()]
        check(code == 1 and [r["path"] for r in records] == books, f"{what}: one JSON object per workbook ({out!r})")
        for r in records:
            check(r["outcome"] == "untidy" and r["changed"] is True and r["error"] is None, f"{what}: {r}")
            found = {c["aspect"] for c in r["changes"]}
            check(set(aspects) <= found, f"{what}: {r['path']} names {aspects} (names {sorted(found)})")
        check(state(folder) == before, f"{what}: --check --json leaves the files untouched")

        code, _, err = run(tool, *options, folder)
        check(code == 0, f"{what}: the run that tidies exits 0 (is {code}; {err})")
        for b in books:
            e2e.check_tidy(b, **tidy)
        after_run = state(folder)
        code, out, err = run(tool, "--check", *options, folder)
        check(code == 0 and "指定の状態ではありません" not in out, f"{what}: tidy folder checks 0 (is {code}; {out!r})")
        check(state(folder) == after_run, f"{what}: --check of a tidy folder leaves it untouched")
        # Another option set sees the tidied folder as untidy.
        other = OPTION_SETS[(n + 1) % len(OPTION_SETS)][0]
        code, _, _ = run(tool, "--check", *other, folder)
        check(code == 1, f"{what}: checked with {other} it is untidy (is {code})")

    # A workbook that cannot be opened: exit 2, named; the others are still checked.
    folder = os.path.join(tmp, "check-damaged")
    books = untidy_folder(folder)
    with open(os.path.join(folder, "c damaged.xlsx"), "wb") as f:
        f.write(b"PK\x03\x04 damaged")
    before = state(folder)
    code, out, err = run(tool, "--check", folder)
    check(code == 2, f"damaged workbook: --check exits 2 (is {code})")
    check("c damaged.xlsx" in err, f"damaged workbook named on standard error (is {err!r})")
    check(all(f"{b}: 指定の状態ではありません" in out for b in books), f"the others still checked ({out!r})")
    check(state(folder) == before, "damaged folder untouched by --check")


def jobs(tool, tmp):
    """--jobs 4 prints what --jobs 1 prints and saves the same bytes."""
    source = os.path.join(tmp, "jobs-source")
    os.makedirs(source)
    for i in range(12):
        (e2e.write_openpyxl if i % 2 else e2e.write_xlsxwriter)(os.path.join(source, f"book {i:02}.xlsx"))
    results = {}
    for n in ("1", "4"):
        folder = os.path.join(tmp, f"jobs{n}")
        shutil.copytree(source, folder)
        code, out, err = run(tool, "--jobs", n, folder)
        check(code == 0 and err == "", f"--jobs {n} exits 0 with nothing on standard error ({code}; {err!r})")
        code_j, out_j, _ = run(tool, "--jobs", n, "--json", "--check", folder)
        check(code_j == 0, f"--jobs {n}: the folder is tidy afterwards")
        results[n] = (out.replace(folder, "F"), {os.path.relpath(p, folder): s[0] for p, s in state(folder).items()})
    check(results["1"][0] == results["4"][0], f"--jobs 4 prints what --jobs 1 prints ({results['4'][0]!r})")
    check(results["1"][1] == results["4"][1], "--jobs 4 saves the same bytes as --jobs 1")
    check(len(results["1"][0].splitlines()) == 13, "one line per workbook and the completion message")

    # A failed workbook ends only itself: the others are saved, in list
    # order around it, and the summary names it.
    folder = os.path.join(tmp, "jobs-fail")
    shutil.copytree(source, folder)
    with open(os.path.join(folder, "book 03.xlsx"), "wb") as f:
        f.write(b"not a workbook")
    code, out, err = run(tool, "--jobs", "2", "--json", folder)
    records = [json.loads(line) for line in out.splitlines()]
    outcomes = [r["outcome"] for r in records]
    check(code == 1, f"parallel run with a failed workbook exits 1 (is {code})")
    check(outcomes == ["saved"] * 3 + ["failed"] + ["saved"] * 8,
          f"JSON objects in list order with the failure in place ({outcomes})")
    check("ブック「book 03.xlsx」を開けません" in records[3]["error"] and "処理できなかったブック:" in err,
          f"the failure and the summary name the failed workbook ({records[3]['error']!r}; {err!r})")
    for r in records:
        if r["outcome"] == "saved":
            e2e.check_tidy(r["path"])


def bounded_summary(tool, tmp):
    """However many workbooks fail, the summary names the first ten with
    their reasons and counts the rest; --json reports every one."""
    folder = os.path.join(tmp, "many")
    os.makedirs(folder)
    e2e.write_openpyxl(os.path.join(folder, "book 00.xlsx"))
    for i in range(1, 15):
        with open(os.path.join(folder, f"book {i:02}.xlsx"), "wb") as f:
            f.write(b"not a workbook")
    code, out, err = run(tool, folder, "--jobs", "1", "--recursive")
    lines = out.splitlines()
    names = [line for line in lines if line.startswith(folder) and line.endswith(".xlsx")]
    check(code == 1 and "処理できなかったブック:" in lines and "ほか 4 件" in lines,
          f"the summary names the failed workbooks and counts the rest ({code}; {out!r})")
    check(names == [os.path.join(folder, f"book {i:02}.xlsx") for i in range(1, 11)],
          f"the first ten failed workbooks are named ({names})")
    code, out, err = run(tool, folder, "--json", "--recursive")
    outcomes = [json.loads(line)["outcome"] for line in out.splitlines()]
    check(code == 1 and outcomes == ["saved"] + ["failed"] * 14,
          f"--json reports every failed workbook ({outcomes})")


def progress(tool, tmp):
    """Progress goes to standard error only when that is a terminal; standard output stays the report."""
    folder = os.path.join(tmp, "progress")
    books = untidy_folder(folder)
    controller, terminal = pty.openpty()
    try:
        r = subprocess.run([tool, "--check", "--json", folder], stdout=subprocess.PIPE, stderr=terminal, timeout=120)
        os.close(terminal)
        shown = b""
        while True:
            try:
                chunk = os.read(controller, 4096)
            except OSError:  # the terminal's other end is closed
                break
            if not chunk:
                break
            shown += chunk
    finally:
        os.close(controller)
    shown = shown.decode("utf-8", "replace")
    check(f"[2/2] {os.path.basename(books[1])}" in shown, f"progress on a terminal ({shown!r})")
    check([json.loads(line)["path"] for line in r.stdout.decode().splitlines()] == books,
          "standard output holds the report alone while progress is shown")
    code, _, err = run(tool, "--check", folder)
    check(code == 1 and "[1/2]" not in err, f"no progress when standard error is no terminal ({err!r})")


def files_from(tool, tmp):
    folder = os.path.join(tmp, "list")
    os.makedirs(os.path.join(folder, "日本語 フォルダ"))
    names = [os.path.join(folder, "with space.xlsx"), os.path.join(folder, "日本語 フォルダ", "売上 一月.xlsx"),
             os.path.join(folder, "line\nfeed.xlsx")]
    for p in names:
        e2e.write_xlsxwriter(p)
    e2e.write_openpyxl(os.path.join(folder, "not listed.xlsx"))
    untouched = state(folder)[os.path.join(folder, "not listed.xlsx")]

    # NUL-separated on standard input, a name with a line feed included.
    code, out, err = run(tool, "--files-from", "-", "-0", stdin=("\0".join(names) + "\0").encode())
    check(code == 0, f"--files-from - -0 exits 0 (is {code}; {err})")
    for p in names:
        e2e.check_tidy(p)
    check(state(folder)[os.path.join(folder, "not listed.xlsx")] == untouched, "an unlisted workbook is untouched")

    # Lines in a file, relative to the current folder; checked afterwards.
    listing = os.path.join(tmp, "list.txt")
    with open(listing, "w", encoding="utf-8") as f:
        f.write("list/with space.xlsx\nlist/日本語 フォルダ/売上 一月.xlsx\n")
    r = subprocess.run([tool, "--check", "--files-from", listing], cwd=tmp, capture_output=True, timeout=120)
    check(r.returncode == 0, f"--files-from FILE of tidied workbooks checks 0 (is {r.returncode}; {r.stderr!r})")
    code, out, err = run(tool, "--check", "--json", "--files-from", "-", stdin=(names[0] + "\n").encode())
    check(json.loads(out)["path"] == names[0] and json.loads(out)["outcome"] == "tidy", f"one listed path ({out!r})")
    code, _, err = run(tool, "--files-from", os.path.join(tmp, "missing list.txt"))
    check(code == 2 and "missing list.txt" in err, f"a missing list exits 2 naming it ({code}; {err!r})")


def recursive_and_links(tool, tmp):
    top = os.path.join(tmp, "tree")
    outside = os.path.join(tmp, "outside")
    os.makedirs(os.path.join(top, "sub", "deeper"))
    os.makedirs(os.path.join(top, ".hidden"))
    os.makedirs(outside)
    tidied = [os.path.join(top, "a.xlsx"), os.path.join(top, "sub", "b.xlsx"),
              os.path.join(top, "sub", "deeper", "c.xlsx")]
    for p in tidied:
        e2e.write_openpyxl(p)
    e2e.write_openpyxl(os.path.join(top, ".hidden", "h.xlsx"))
    e2e.write_openpyxl(os.path.join(outside, "o.xlsx"))
    os.symlink(outside, os.path.join(top, "linked folder"))
    # A workbook reached through a link, and Excel's owner file of an open one.
    target = os.path.join(outside, "target.xlsx")
    e2e.write_openpyxl(target)
    os.symlink(target, os.path.join(top, "sub", "link.xlsx"))
    with open(os.path.join(top, "~$a.xlsx"), "wb") as f:
        f.write(b"\x08owner\x00" + b" " * 40)
    skipped = {p: s for p, s in state(tmp).items() if "/.hidden/" in p or p.startswith(outside + "/o")}

    code, out, err = run(tool, "--recursive", top)
    check(code == 0, f"--recursive exits 0 (is {code}; {err})")
    lines = out.splitlines()
    expected = [tidied[0], tidied[1], os.path.join(top, "sub", "link.xlsx"), tidied[2]]
    check(lines == [p + ": 保存しました" for p in expected] + ["完了しました"], f"--recursive order ({lines})")
    for p in tidied:
        e2e.check_tidy(p)
    check({p: s for p, s in state(tmp).items() if p in skipped} == skipped,
          "hidden folders and linked folders are not entered")
    link = os.path.join(top, "sub", "link.xlsx")
    check(os.path.islink(link) and os.readlink(link) == target, "the workbook's link is still a link to its file")
    e2e.check_tidy(target)
    check(sorted(os.listdir(outside)) == ["o.xlsx", "target.xlsx"], "nothing left beside the link's file")

    # The plain run lists the same way: the owner file does not stop it.
    code, out, err = run(tool, top)
    check(code == 0 and "~$a.xlsx" not in out + err, f"owner file skipped by the plain run ({code}; {out!r}{err!r})")

    # A dangling link named on the list: a clear error, the link stays.
    dangling = os.path.join(top, "dangling.xlsx")
    os.symlink(os.path.join(outside, "gone.xlsx"), dangling)
    code, out, err = run(tool, "--files-from", "-", stdin=(dangling + "\n").encode())
    check(code == 1 and "dangling.xlsx" in err, f"a dangling link fails naming it ({code}; {err!r})")
    check(os.path.islink(dangling), "the dangling link stays")


def paths(tool, tmp):
    """Folders and workbooks named on the command line, as a pre-commit hook or
    a formatter's user hands them over."""
    books = untidy_folder(os.path.join(tmp, "books"))
    single = os.path.join(tmp, "single", "売上 report.xlsm.bak")  # a workbook whatever its name
    os.makedirs(os.path.dirname(single))
    e2e.write_openpyxl(single)
    left = os.path.join(tmp, "single", "left alone.xlsx")
    e2e.write_openpyxl(left)
    with open(os.path.join(tmp, "single", "~$left alone.xlsx"), "wb") as f:
        f.write(b"\x08owner\x00" + b" " * 40)
    before = state(tmp)

    # A path that does not exist: a usage error naming it, and nothing saved.
    for missing in ("no such.xlsx", os.path.join("gone", "*.xlsx")):
        r = subprocess.run([tool, books[0], "single/" + os.path.basename(single), missing], cwd=tmp,
                           capture_output=True, timeout=120)
        code, err = r.returncode, r.stderr.decode()
        check(code == 2 and f"'{missing}' が見つかりません" in err, f"missing {missing!r} exits 2 naming it ({code}; {err!r})")
        check(state(tmp) == before, f"missing {missing!r}: nothing was saved")

    # In the order given, each once: a workbook named twice, and again through its folder.
    r = subprocess.run([tool, "--json", "single/" + os.path.basename(single), "books", books[1], "./books/../books",
                        "single/~$left alone.xlsx"], cwd=tmp, capture_output=True, timeout=120)
    check(r.returncode == 0, f"paths run exits 0 (is {r.returncode}; {r.stderr!r})")
    reports = [json.loads(line) for line in r.stdout.decode().splitlines()]
    check([(x["path"], x["outcome"]) for x in reports] == [(single, "saved"), (books[0], "saved"), (books[1], "saved")],
          f"each path once, in the order given ({reports})")
    for p in books:
        e2e.check_tidy(p)
    readable = os.path.join(tmp, "single-read.xlsm")  # openpyxl goes by the name
    shutil.copyfile(single, readable)
    e2e.check_tidy(readable)
    check(state(tmp)[left] == before[left], "a workbook of a folder not named is untouched")

    # A check over the same paths, as a hook runs it.
    code, out, err = run(tool, "--check", single, *books)
    check(code == 0, f"--check of tidied paths exits 0 (is {code}; {out!r}{err!r})")
    code, out, err = run(tool, "--check", single, left)
    check(code == 1 and left in out and single not in out, f"--check names the untidy one only ({code}; {out!r})")


def main():
    tool, has_engine = os.path.abspath(sys.argv[1]), sys.argv[2] == "1"
    if not has_engine:
        print("SKIPPED: tidybook-batch was built without the workbook engine", file=sys.stderr)
        return e2e.SKIP
    e2e.mode = "state"
    with tempfile.TemporaryDirectory() as tmp:
        tmp = os.path.realpath(tmp)
        for part in (check_mode, jobs, bounded_summary, progress, files_from, recursive_and_links, paths):
            folder = os.path.join(tmp, part.__name__)
            os.makedirs(folder)
            part(tool, folder)
    if e2e.failures:
        print(f"{len(e2e.failures)} check(s) failed", file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
