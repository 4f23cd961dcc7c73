#!/usr/bin/python3
"""Reads two binary workbooks with LibreOffice, every sheet exported as CSV,
and fails unless both give the same sheets with the same cells.

With --active N, also fails unless LibreOffice opens AFTER on sheet N
(0-based), as it reads the first window's active sheet.

usage: check_cells.py BEFORE.xlsb AFTER.xlsb [--active N]"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

# Comma-separated, UTF-8, every sheet to its own file (the last field, -1).
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"


def convert(paths, out, to=CSV_FILTER):
    """Workbooks converted in one run of LibreOffice (its start is the slow part)."""
    with tempfile.TemporaryDirectory(prefix="lo-profile-") as profile:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", to,
                        "--outdir", out, *paths], check=True, capture_output=True, timeout=600)


def active_sheet(path, out):
    """The active sheet LibreOffice opens the workbook on, from its .xlsx export."""
    convert([path], out, "xlsx")
    name = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".xlsx")
    with zipfile.ZipFile(name) as z:
        view = re.search(r"<workbookView\b[^>]*>", z.read("xl/workbook.xml").decode("utf-8"))
    tab = re.search(r'activeTab="(\d+)"', view.group(0)) if view else None
    return int(tab.group(1)) if tab else 0


def sheets(path, out):
    """{sheet name: CSV text} as LibreOffice read the workbook."""
    stem = os.path.splitext(os.path.basename(path))[0] + "-"
    result = {}
    for name in os.listdir(out):
        if name.startswith(stem):
            with open(os.path.join(out, name), encoding="utf-8") as f:
                result[name[len(stem):]] = f.read()
    if not result:
        sys.exit(f"LibreOffice did not read {path}")
    return result


def main():
    with tempfile.TemporaryDirectory(prefix="xlsb-cells-") as out:
        compare(out)


def compare(out):
    paths = [os.path.abspath(p) for p in sys.argv[1:3]]
    convert(paths, out)
    before, after = sheets(paths[0], out), sheets(paths[1], out)
    if sorted(before) != sorted(after):
        sys.exit(f"sheets differ: {sorted(before)} / {sorted(after)}")
    for name in before:
        if before[name] != after[name]:
            sys.exit(f"cells of {name} differ")
    if "--active" in sys.argv:
        want = int(sys.argv[sys.argv.index("--active") + 1])
        got = active_sheet(paths[1], os.path.join(out, "xlsx"))
        if got != want:
            sys.exit(f"LibreOffice opens sheet {got}, not {want}")
    print(f"{len(before)} sheets, {sum(len(t) for t in before.values())} bytes of cells, all the same")


if __name__ == "__main__":
    main()
