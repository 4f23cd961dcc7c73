"""Checks that a workbook the program saved is still encrypted and, once
decrypted with its password by msoffcrypto-tool, tidy as openpyxl reads it:
the first sheet active; on every sheet A1 selected and at the top left, the
normal view, zoom 100 (an .xls workbook, read by xlrd: the first sheet active,
no page-break preview). Prints each fault; exits 1 if any.

Usage: check_encrypted.py WORKBOOK PASSWORD
"""
import io
import os
import sys

import openpyxl

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "engine", "testdata"))
import encrypted_workbook  # noqa: E402


def main(path, password):
    with open(path, "rb") as f:
        if f.read(8) != encrypted_workbook.COMPOUND_FILE:
            print(f"{path}: not written back encrypted")
            return 1
    plain = encrypted_workbook.plaintext(path, password)
    faults = []
    if plain[:4] == bytes.fromhex("D0CF11E0"):
        # An .xls workbook, read by xlrd: the first sheet active, no page-break preview.
        import xlrd
        book = xlrd.open_workbook(file_contents=plain, on_demand=True)
        for i in range(book.nsheets):
            sheet = book.sheet_by_index(i)
            if bool(sheet.sheet_visible) != (i == 0):
                faults.append(f"{sheet.name}: {'not ' if i == 0 else ''}the active sheet")
            if sheet.show_in_page_break_preview:
                faults.append(f"{sheet.name}: page-break preview")
        for fault in faults:
            print(f"{path}: {fault}")
        return 1 if faults else 0
    wb = openpyxl.load_workbook(io.BytesIO(plain))
    if wb.index(wb.active) != 0:
        faults.append(f"active sheet is {wb.active.title}, not the first")
    for ws in wb.worksheets:
        view = ws.sheet_view
        if (view.view or "normal") != "normal":
            faults.append(f"{ws.title}: view {view.view}")
        if (view.zoomScale or 100) != 100:
            faults.append(f"{ws.title}: zoom {view.zoomScale}")
        if (view.topLeftCell or "A1") != "A1":
            faults.append(f"{ws.title}: top left {view.topLeftCell}")
        if view.selection and view.selection[0].activeCell not in (None, "A1"):
            faults.append(f"{ws.title}: selected {view.selection[0].activeCell}")
    for fault in faults:
        print(f"{path}: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
