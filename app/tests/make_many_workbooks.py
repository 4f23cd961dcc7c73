"""Writes many untidy workbooks, for a run long enough to watch.

Usage: make_many_workbooks.py FOLDER COUNT ROWS
One workbook is written and copied under COUNT names that sort in number
order (ブック00001.xlsx, ...). It has three sheets of ROWS rows; the last sheet
is active and every sheet is scrolled away from A1, has another cell
selected, and shows the page layout at a zoom of 150.
"""
import os
import shutil
import sys

import xlsxwriter


def name(n):
    return f"ブック{n:05d}.xlsx"


def main(folder, count, rows):
    os.makedirs(folder, exist_ok=True)
    first = os.path.join(folder, name(1))
    wb = xlsxwriter.Workbook(first)
    sheets = [wb.add_worksheet(f"表{s + 1}") for s in range(3)]
    for s, ws in enumerate(sheets):
        for r in range(rows):
            ws.write_row(r, 0, [r * 10 + c if c % 2 else f"{s}:{r}:{c}" for c in range(8)])
        ws.set_page_view()
        ws.set_zoom(150)
        ws.set_top_left_cell("C7")
        ws.set_selection("D9")
    sheets[-1].activate()
    wb.close()
    for n in range(2, count + 1):
        shutil.copyfile(first, os.path.join(folder, name(n)))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
