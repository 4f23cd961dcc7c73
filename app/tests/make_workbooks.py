"""Writes workbooks left in an untidy view state, and what they hold.

Usage: make_workbooks.py FOLDER EXPECTED_JSON
Each workbook has several sheets with data; a later sheet is active and
every sheet is scrolled away from A1, has another cell selected, and shows
a page-break preview or page layout at a zoom other than 100.
"""
import json
import os
import sys

import openpyxl


def untidy(ws, index):
    view = ws.sheet_view
    view.view = "pageBreakPreview" if index % 2 == 0 else "pageLayout"
    view.zoomScale = 150 + 10 * index
    view.zoomScaleNormal = 85
    view.topLeftCell = "C7"
    view.selection[0].activeCell = "D9"
    view.selection[0].sqref = "D9"


def main(folder, expected_path):
    os.makedirs(folder, exist_ok=True)
    expected = {}
    for name, sheets in (("b.xlsx", 3), ("A.xlsx", 2), ("予定表.xlsx", 2)):
        wb = openpyxl.Workbook()
        data = {}
        for s in range(sheets):
            ws = wb.active if s == 0 else wb.create_sheet()
            ws.title = f"表{s + 1}"
            rows = [[f"{name}:{s}:{r}:{c}" if c % 2 else r * 10 + c for c in range(4)] for r in range(12)]
            for row in rows:
                ws.append(row)
            untidy(ws, s)
            data[ws.title] = rows
        wb.active = sheets - 1
        for ws in wb.worksheets:
            ws.sheet_view.tabSelected = ws is wb.active
        wb.save(os.path.join(folder, name))
        expected[name] = data
    # Not a workbook by name: listed by no mask, left alone.
    with open(os.path.join(folder, "notes.txt"), "w", encoding="utf-8") as f:
        f.write("not a workbook\n")
    with open(expected_path, "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
