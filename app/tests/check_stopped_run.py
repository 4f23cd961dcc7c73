"""Checks a run stopped with 中止 over make_many_workbooks.py's workbooks.

Usage: check_stopped_run.py FOLDER COPY_BEFORE COUNT
The workbooks saved are the first ones in list order and the first one is
tidy; every later one is untouched, to the byte and in its time. Prints how
many were saved; exits 1 with the fault otherwise.
"""
import filecmp
import os
import sys

import openpyxl


def main(books, before, count):
    names = [f"ブック{n:05d}.xlsx" for n in range(1, count + 1)]
    changed = [not filecmp.cmp(os.path.join(books, n), os.path.join(before, n), shallow=False) for n in names]
    saved = changed.index(False) if False in changed else count
    if not 1 <= saved < count:
        sys.exit(f"{saved} of {count} workbooks saved")
    for n, c in zip(names[saved:], changed[saved:]):
        if c or os.stat(os.path.join(books, n)).st_mtime_ns != os.stat(os.path.join(before, n)).st_mtime_ns:
            sys.exit(f"{n} was written after 中止")
    wb = openpyxl.load_workbook(os.path.join(books, names[0]))
    if wb.active.title != "表1":
        sys.exit(f"the first workbook's active sheet is {wb.active.title}")
    for ws in wb.worksheets:
        v = ws.sheet_view
        if v.view not in (None, "normal") or v.zoomScale not in (None, 100):
            sys.exit(f"{ws.title} of the first workbook: {v.view} at {v.zoomScale}")
    print(saved)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]))
