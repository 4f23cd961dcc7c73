#!/usr/bin/python3
"""Checks a workbook in the XML Spreadsheet 2003 format rewritten by the
engine against the file it was before, with Python's own XML reader.

usage: check_cells.py BEFORE AFTER [--tidy]

- every worksheet's Table (every Row, Cell and Data with its attributes and
  text) is the same;
- outside WorksheetOptions and ExcelWorkbook the bytes are the same;
- with --tidy: the first sheet is active and alone selected, no sheet is
  scrolled, in page-break preview, zoomed or has a cell other than A1 active."""
import re
import sys
import xml.etree.ElementTree as ET

SS = "{urn:schemas-microsoft-com:office:spreadsheet}"
X = "{urn:schemas-microsoft-com:office:excel}"
VIEW_ELEMENTS = re.compile(
    rb"<(\w+:)?(WorksheetOptions|ExcelWorkbook)\b(?:[^>]*/>|[^>]*>.*?</(?:\w+:)?\2>)", re.S)


# Excel writes control characters as references XML does not allow
# ("&#7;"); both files are read with them as U+FFFD.
CHAR_REF = re.compile(rb"&#(x[0-9a-fA-F]+|[0-9]+);")


def allowed(code):
    return code in (9, 10, 13) or 0x20 <= code <= 0xD7FF or 0xE000 <= code <= 0xFFFD or 0x10000 <= code <= 0x10FFFF


def parse(data):
    def fix(m):
        ref = m.group(1)
        code = int(ref[1:], 16) if ref.startswith(b"x") else int(ref)
        return m.group(0) if allowed(code) else b"&#xFFFD;"
    return ET.fromstring(CHAR_REF.sub(fix, data))


def fail(message):
    print(message)
    sys.exit(1)


def tables(root):
    return [(sheet.get(SS + "Name"), [ET.tostring(t) for t in sheet.findall(SS + "Table")])
            for sheet in root.findall(SS + "Worksheet")]


def check_tidy(root):
    book = root.find(X + "ExcelWorkbook")
    if book is not None:
        for name in ("ActiveSheet", "FirstVisibleSheet"):
            e = book.find(X + name)
            if e is not None and e.text.strip() != "0":
                fail(f"{name} is {e.text}")
    for i, sheet in enumerate(root.findall(SS + "Worksheet")):
        options = sheet.find(X + "WorksheetOptions")
        if options is None:
            if i == 0:
                fail("the first sheet is not selected")
            continue
        if (options.find(X + "Selected") is not None) != (i == 0):
            fail(f"sheet {i} selected: {options.find(X + 'Selected') is not None}")
        for name in ("TopRowVisible", "LeftColumnVisible", "ShowPageBreakZoom"):
            if options.find(X + name) is not None:
                fail(f"sheet {i} keeps {name}")
        zoom = options.find(X + "Zoom")
        if zoom is not None and zoom.text.strip() != "100":
            fail(f"sheet {i} zoom {zoom.text}")
        active = options.find(X + "ActivePane")
        active = active.text.strip() if active is not None else "3"
        for pane in options.iter(X + "Pane"):
            number = pane.find(X + "Number")
            if number is not None and number.text.strip() == active:
                for name in ("ActiveRow", "ActiveCol", "RangeSelection"):
                    if pane.find(X + name) is not None:
                        fail(f"sheet {i} active pane keeps {name}")


def main():
    before_bytes = open(sys.argv[1], "rb").read()
    after_bytes = open(sys.argv[2], "rb").read()
    before, after = parse(before_bytes), parse(after_bytes)
    if tables(before) != tables(after):
        fail("the cells differ")
    if VIEW_ELEMENTS.sub(b"", before_bytes) != VIEW_ELEMENTS.sub(b"", after_bytes):
        fail("bytes outside the view elements differ")
    if before_bytes == after_bytes:
        fail("nothing was changed")
    if "--tidy" in sys.argv:
        check_tidy(after)
    print("ok", len(tables(after)), "sheets")


main()
