"""Checks with openpyxl that a run left every workbook tidy and its data whole.

Usage: check_workbooks.py FOLDER EXPECTED_JSON
Tidy: the first sheet active; on every sheet A1 selected and at the top
left, the normal view, zoom 100. Prints each fault; exits 1 if any.
"""
import json
import os
import sys

import openpyxl


def faults_of(path, sheets):
    faults = []
    wb = openpyxl.load_workbook(path)
    if wb.index(wb.active) != 0:
        faults.append(f"active sheet is {wb.active.title}, not the first")
    if wb.sheetnames != list(sheets):
        faults.append(f"sheets {wb.sheetnames}, expected {list(sheets)}")
    for ws in wb.worksheets:
        view = ws.sheet_view
        where = f"{ws.title}:"
        if (view.view or "normal") != "normal":
            faults.append(f"{where} view {view.view}")
        if (view.zoomScale or 100) != 100:
            faults.append(f"{where} zoom {view.zoomScale}")
        if (view.topLeftCell or "A1") != "A1":
            faults.append(f"{where} top left {view.topLeftCell}")
        selection = view.selection[0] if view.selection else None
        if selection is None or (selection.activeCell or "A1") != "A1" or str(selection.sqref or "A1") != "A1":
            faults.append(f"{where} selection {selection.activeCell if selection else None}")
        rows = [list(r) for r in ws.iter_rows(values_only=True)]
        if rows != sheets.get(ws.title):
            faults.append(f"{where} data changed")
    return faults


def main(folder, expected_path):
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    failed = False
    for name, sheets in expected.items():
        for fault in faults_of(os.path.join(folder, name), sheets):
            print(f"{name}: {fault}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
