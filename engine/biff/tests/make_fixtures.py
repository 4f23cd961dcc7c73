#!/usr/bin/python3
"""Writes the .xls fixtures of the adapter's tests: a workbook made with
openpyxl (several sheets, frozen panes, zoom, a hidden sheet, page-break
preview and page layout, a selection away from A1), converted by LibreOffice
to Excel 97-2003 (BIFF8). LibreOffice reads Excel 95 files but does not
write them.

usage: make_fixtures.py FOLDER"""
import datetime
import os
import shutil
import subprocess
import sys

import openpyxl

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testdata"))
import libreoffice  # noqa: E402


def make_xlsx(path):
    wb = openpyxl.Workbook()
    first = wb.active
    first.title = "First"
    for r in range(1, 30):
        first.cell(r, 1, r)
        first.cell(r, 2, f"text {r} 日本語")
        first.cell(r, 3, r * 1.5)
    first.cell(1, 4, datetime.date(2024, 2, 29))
    first.cell(2, 4, "=A1+A2")

    frozen = wb.create_sheet("Frozen")
    for r in range(1, 200):
        for c in range(1, 12):
            frozen.cell(r, c, r * 100 + c)
    frozen.freeze_panes = "C3"
    frozen.sheet_view.zoomScale = 150
    frozen.sheet_view.selection[0].activeCell = "E40"
    frozen.sheet_view.selection[0].sqref = "E40"

    hidden = wb.create_sheet("Hidden")
    hidden["A1"] = "hidden"
    hidden.sheet_state = "hidden"

    preview = wb.create_sheet("Preview")
    for r in range(1, 60):
        preview.cell(r, 2, f"row {r}")
    preview.sheet_view.view = "pageBreakPreview"
    preview.sheet_view.zoomScale = 80
    preview.sheet_view.zoomScaleSheetLayoutView = 80
    preview.sheet_view.topLeftCell = "B20"
    preview.sheet_view.selection[0].activeCell = "B25"
    preview.sheet_view.selection[0].sqref = "B25:C30 E5"

    layout = wb.create_sheet("Layout")
    layout["C3"] = 3.25
    layout.sheet_view.view = "pageLayout"

    wb.active = 3
    for ws in wb.worksheets:
        ws.sheet_view.tabSelected = ws.title == "Preview"
    wb.save(path)


def convert(source, folder, name, filter_name, profile):
    out = os.path.join(folder, "convert-" + name)
    os.makedirs(out, exist_ok=True)
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
                    f"xls:{filter_name}", "--outdir", out, source], check=True, capture_output=True, timeout=300)
    produced = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + ".xls")
    if not os.path.isfile(produced):
        sys.exit(f"LibreOffice wrote no {produced}")
    shutil.move(produced, os.path.join(folder, name))


# The password of the encrypted fixture: not ASCII, so that only UTF-16
# (not a code page) opens it. Test data, known to the tests.
ENCRYPTED_PASSWORD = "日本語パス"


def store_encrypted(source, targets):
    """LibreOffice writes `source` as RC4 (version 1.1) .xls files with a
    password to open, through UNO (its command line cannot encrypt):
    `targets` maps each file to its password."""
    import tempfile
    import uno
    pv = libreoffice.pv
    with tempfile.TemporaryDirectory(prefix="lo-encrypt-") as scratch, \
            libreoffice.listening(scratch, "fixture") as pipe:
        desktop = libreoffice.desktop(pipe)
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(source)), "_blank", 0,
                                           (pv("Hidden", True),))
        for target, password in targets.items():
            doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)),
                           (pv("FilterName", "MS Excel 97"), pv("Password", password)))
        doc.close(True)
        libreoffice.terminate(desktop)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    source = os.path.join(folder, "views.xlsx")
    make_xlsx(source)
    # A profile of our own: other LibreOffice processes may be running.
    profile = os.path.abspath(os.path.join(folder, "lo-profile"))
    convert(source, folder, "views.xls", "MS Excel 97", profile)
    # The second: Excel's default password, which opens without asking.
    store_encrypted(os.path.join(folder, "views.xls"), {os.path.join(folder, "views-rc4.xls"): ENCRYPTED_PASSWORD,
                                                        os.path.join(folder, "views-default.xls"): "VelvetSweatshop"})


if __name__ == "__main__":
    main(sys.argv[1])
