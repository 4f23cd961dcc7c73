"""tidybook-batch over real workbooks written by openpyxl and xlsxwriter,
checked afterwards with openpyxl.

Usage: end_to_end.py TIDYBOOK_BATCH HAS_ENGINE [state|output]

"state" (the default) checks what the runs do to the workbooks and the exit
codes; "output" checks the lines printed per workbook. With
TIDYBOOK_WINDOWS_BUILD set, TIDYBOOK_BATCH is windows/batch-under-wine.sh and
the program names files as Windows does.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
import xlsxwriter

SKIP = 77


def write_openpyxl(path):
    """Three sheets, the last active, each scrolled, selected and zoomed away from the tidy state."""
    wb = openpyxl.Workbook()
    sheets = [wb.active, wb.create_sheet("二枚目"), wb.create_sheet("Third")]
    sheets[0].title = "First"
    for n, ws in enumerate(sheets):
        for r in range(1, 30):
            ws.cell(row=r, column=1, value=f"{ws.title}-{r}")
            ws.cell(row=r, column=2, value=r * (n + 1))
        ws.sheet_view.selection[0].activeCell = "B7"
        ws.sheet_view.selection[0].sqref = "B7:C9"
        ws.sheet_view.topLeftCell = "B5"
        ws.sheet_view.zoomScale = 150
    sheets[1].sheet_view.view = "pageBreakPreview"
    sheets[2].sheet_view.view = "pageLayout"
    wb.active = 2
    for ws in sheets:
        ws.sheet_view.tabSelected = ws is sheets[2]
    wb.save(path)


def write_xlsxwriter(path):
    """Two sheets, the second active: one at 75 %, one in page layout; a formula."""
    wb = xlsxwriter.Workbook(path)
    one = wb.add_worksheet("Daten")
    two = wb.add_worksheet("Summe")
    for r in range(50):
        one.write_number(r, 0, r * 1.5)
        one.write_string(r, 1, f"行{r}")
    two.write_formula("A1", "=SUM(Daten!A1:A50)", None, 1837.5)
    for ws in (one, two):
        ws.set_selection("D4")
    one.set_zoom(75)
    two.set_page_view()
    two.activate()
    wb.close()


def snapshot(path):
    """Every sheet's cell values, for the data-intact check."""
    wb = openpyxl.load_workbook(path)
    return {ws.title: [[c.value for c in row] for row in ws.iter_rows()] for ws in wb.worksheets}


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def run(tool, *args):
    result = subprocess.run([tool, *args], capture_output=True, text=True, timeout=120)
    return result.returncode, result.stdout, result.stderr


failures = []
mode = "state"


def system_path(tool, path):
    """`path` as the program reports it: under Wine, in Wine's DOS spelling
    (drive letter, backslashes), which the wrapper asks Wine for."""
    if not os.environ.get("TIDYBOOK_WINDOWS_BUILD"):
        return path
    result = subprocess.run([tool, "--winepath", path], capture_output=True, text=True, timeout=120)
    spelt = result.stdout.strip()
    if result.returncode != 0 or not spelt:
        sys.exit(f"cannot spell {path} for Windows: {result.stderr}")
    return spelt


def check(condition, what, kind="state"):
    if kind != mode:
        return
    if not condition:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def check_tidy(path, view="normal", zoom=100, first=True, a1=True):
    wb = openpyxl.load_workbook(path)
    name = os.path.basename(path)
    if first:
        check(wb.index(wb.active) == 0, f"{name}: first sheet active (is {wb.active.title})")
    for i, ws in enumerate(wb.worksheets):
        sv = ws.sheet_view
        where = f"{name}/{ws.title}"
        if a1:
            check(sv.selection[0].activeCell == "A1" and sv.selection[0].sqref == "A1",
                  f"{where}: A1 selected (is {sv.selection[0].activeCell} {sv.selection[0].sqref})")
            check(sv.topLeftCell in (None, "A1"), f"{where}: scrolled to A1 (is {sv.topLeftCell})")
        check((sv.view or "normal") == view, f"{where}: view {view} (is {sv.view})")
        check((sv.zoomScale or 100) == zoom, f"{where}: zoom {zoom} (is {sv.zoomScale})")
        if view == "normal":
            check((sv.zoomScaleNormal or 100) == zoom, f"{where}: normal view's zoom {zoom} (is {sv.zoomScaleNormal})")
        if first:
            check(bool(sv.tabSelected) == (i == 0), f"{where}: tab selected only on the first sheet")


def deep_folder_checks(tool, tmp):
    """A folder deeper than PATH_MAX (4,096 bytes) of Japanese names: the
    folder, a workbook in it named directly, the same in --files-from, and a
    recursive run from far above it. (Under Wine, windows/tests/share_test.sh
    runs folders of more than 300 characters.)"""
    sys.dont_write_bytecode = True  # nothing left in the source tree
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "tests"))
    import deep_folder
    deep = deep_folder.make(tmp, "部署の共有フォルダ_経理課_二〇二六年度_月次資料", 64)
    books = deep + "/books"
    expected = os.path.join(tmp, "deep.json")
    check(len(books.encode()) > 4096, "the deep folder is deeper than PATH_MAX")
    listed = os.path.join(tmp, "deep.list")
    with open(listed, "w", encoding="utf-8") as f:
        f.write(books + "/b.xlsx\n")
    top = os.path.join(tmp, deep[len(tmp) + 1:].split("/")[0])
    runs = {
        "folder": [[books]],
        "named directly and listed": [[books + "/A.xlsx", books + "/予定表.xlsx"], ["--files-from", listed]],
        "recursive from above": [["--recursive", top]],
    }
    for what, arg_lists in runs.items():
        deep_folder.books(deep, expected)
        out = ""
        for args in arg_lists:
            code, printed, err = run(tool, *args)
            check(code == 0, f"deep folder, {what}: exit code 0 (is {code}; {err[-300:]})")
            out += printed
        check(books + "/予定表.xlsx: 保存しました" in out.splitlines(), f"deep folder, {what}: the workbook's line", "output")
        check(deep_folder.check(deep, expected) == 0, f"deep folder, {what}: workbooks tidy")


def main():
    global mode
    tool, has_engine = sys.argv[1], sys.argv[2] == "1"
    mode = sys.argv[3] if len(sys.argv) > 3 else "state"
    if not has_engine:
        print("SKIPPED: tidybook-batch was built without the workbook engine", file=sys.stderr)
        return SKIP
    code, out, _ = run(tool, "--help")
    check(code == 0 and "--zoom 100|unchanged|N" in out, "--help")

    with tempfile.TemporaryDirectory() as tmp:
        tmp = os.path.realpath(tmp)  # the tool reports paths as the system resolves them
        # Default options over a folder that also holds things that are not
        # listed: a hidden file, a text file and a folder named like a workbook.
        books = os.path.join(tmp, "books")
        os.makedirs(os.path.join(books, "Old.xlsx"))
        write_openpyxl(os.path.join(books, "b_openpyxl.xlsx"))
        write_xlsxwriter(os.path.join(books, "A_xlsxwriter.xlsx"))
        with open(os.path.join(books, ".hidden.xlsx"), "w") as f:
            f.write("not a workbook")
        with open(os.path.join(books, "notes.txt"), "w") as f:
            f.write("not a workbook")
        before = {n: snapshot(os.path.join(books, n)) for n in ("A_xlsxwriter.xlsx", "b_openpyxl.xlsx")}

        code, out, err = run(tool, books)
        check(code == 0, f"default run exit code 0 (is {code}; {err})")
        check(out.splitlines()[-1:] == ["完了しました"], f"default run ends with the completion message (is {out!r})")
        expected = [system_path(tool, os.path.join(books, "A_xlsxwriter.xlsx")) + ": 保存しました",
                    system_path(tool, os.path.join(books, "b_openpyxl.xlsx")) + ": 保存しました",
                    "完了しました"]
        check(out.splitlines() == expected, f"default run output in list order (is {out!r})", "output")
        for n, cells in before.items():
            check_tidy(os.path.join(books, n))
            check(snapshot(os.path.join(books, n)) == cells, f"{n}: data intact")

        # Other options on fresh copies: page-break preview at 150 %, the
        # active sheet and the selections as found.
        other = os.path.join(tmp, "other")
        os.makedirs(other)
        write_openpyxl(os.path.join(other, "b_openpyxl.xlsx"))
        code, out, err = run(tool, "--sheet", "unchanged", "--cell", "unchanged", "--view", "pagebreak",
                             "--zoom", "150", other)
        check(code == 0, f"options run exit code 0 (is {code}; {err})")
        path = os.path.join(other, "b_openpyxl.xlsx")
        check_tidy(path, view="pageBreakPreview", zoom=150, first=False, a1=False)
        wb = openpyxl.load_workbook(path)
        check(wb.index(wb.active) == 2, "--sheet unchanged keeps the third sheet active")
        check(all(ws.sheet_view.selection[0].activeCell == "B7" for ws in wb.worksheets),
              "--cell unchanged keeps the selections")

        # A damaged workbook fails alone: the ones before and after it are
        # saved, it stays untouched, and the completion message names it
        # with its reason.
        stop = os.path.join(tmp, "stop")
        os.makedirs(stop)
        write_xlsxwriter(os.path.join(stop, "a.xlsx"))
        with open(os.path.join(stop, "b.xlsx"), "wb") as f:
            f.write(b"PK\x03\x04 damaged")
        write_openpyxl(os.path.join(stop, "c.xlsx"))
        untouched = digest(os.path.join(stop, "b.xlsx"))
        code, out, err = run(tool, stop)
        check(code == 1, f"run with a failed workbook: exit code 1 (is {code})")
        lines = out.splitlines()
        check(lines[:2] == [system_path(tool, os.path.join(stop, n)) + ": 保存しました" for n in ("a.xlsx", "c.xlsx")],
              f"the workbooks around the failed one are saved (is {out!r})", "output")
        check(len(lines) == 7 and lines[2:6] == ["完了しました", "", "処理できなかったブック:", "b.xlsx"]
              and lines[6].startswith("  ブック「b.xlsx」を開けません: "),
              f"the completion message names the failed workbook and why (is {out!r})", "output")
        check(system_path(tool, os.path.join(stop, "b.xlsx")) + ": 失敗しました: ブック「b.xlsx」を開けません: " in err,
              f"standard error names the failed workbook (is {err!r})")
        check_tidy(os.path.join(stop, "a.xlsx"))
        check_tidy(os.path.join(stop, "c.xlsx"))
        check(digest(os.path.join(stop, "b.xlsx")) == untouched, "b.xlsx untouched")

        if not os.environ.get("TIDYBOOK_WINDOWS_BUILD"):
            deep_folder_checks(tool, tmp)

        # Bad usage.
        code, _, err = run(tool, os.path.join(tmp, "missing"))
        check(code == 2 and "missing" in err, f"missing folder: exit code 2 (is {code}; {err!r})")
        code, _, _ = run(tool, "--zoom", "500", books)
        check(code == 2, "zoom out of range: exit code 2")

    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
