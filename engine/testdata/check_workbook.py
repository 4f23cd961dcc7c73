#!/usr/bin/python3
"""Checks a workbook after a tidy run against its original: the view state
the options ask for, and that nothing else changed. The format is told by
the content: OOXML packages are read with openpyxl and, for what openpyxl
does not read, with ElementTree (untouched parts keep their compressed
bytes, changed parts keep their encoding and differ only inside their view
elements, the bytes after the ZIP's end record stay); binary
packages (.xlsb), compound files (.xls) and XML Spreadsheet text have their
own checkers (checkers/); the cells of binary workbooks are also compared as
LibreOffice reads them.

usage: check_workbook.py --sheet first|unchanged --cell a1|unchanged
       --view normal|pagebreak|pagelayout|unchanged --zoom 100|unchanged|N
       ORIGINAL RESULT [ORIGINAL RESULT ...]
Prints each problem found, after the result's name, and exits 1 if there is any."""
import argparse
import os
import posixpath
import re
import struct
import sys
import tempfile
import warnings
import zipfile
import xml.etree.ElementTree as ET
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
from checkers import entry_names, soffice_cells, xls, xlsb, xmlss

VIEW_NAMES = {"normal": "normal", "pagebreak": "pageBreakPreview", "pagelayout": "pageLayout"}
REMEMBERED = {"normal": "zoomScaleNormal", "pageBreakPreview": "zoomScaleSheetLayoutView",
              "pageLayout": "zoomScalePageLayoutView"}
problems = []


def problem(text):
    problems.append(text)


def local(tag):
    return tag.rsplit("}", 1)[-1]


def children(element, name):
    return [c for c in element if local(c.tag) == name]


def cell(ref):
    m = re.fullmatch(r"\$?([A-Za-z]+)\$?(\d+)", ref or "A1")
    col = 0
    for ch in m.group(1).upper():
        col = col * 26 + ord(ch) - 64
    return col, int(m.group(2))


class Book:
    """Sheets, kinds, visibility and the view elements, by local names (any
    namespace, any prefix)."""

    def __init__(self, path):
        self.zip = zipfile.ZipFile(path)
        rels = ET.fromstring(self.zip.read("_rels/.rels"))
        target = next(r.get("Target") for r in rels if r.get("Type").endswith("/officeDocument"))
        self.workbook_part = posixpath.normpath(target.lstrip("/"))
        root = ET.fromstring(self.zip.read(self.workbook_part))
        book_views = [c for c in root if local(c.tag) == "bookViews"]
        self.window = children(book_views[0], "workbookView")[0].attrib if book_views else {}
        folder = posixpath.dirname(self.workbook_part)
        wb_rels = {r.get("Id"): r for r in ET.fromstring(
            self.zip.read(posixpath.join(folder, "_rels", posixpath.basename(self.workbook_part) + ".rels")))}
        self.sheets = []
        for s in children(next(c for c in root if local(c.tag) == "sheets"), "sheet"):
            rid = next(v for k, v in s.attrib.items() if local(k) == "id")
            rel = wb_rels[rid]
            target = rel.get("Target")
            part = posixpath.normpath(target[1:] if target.startswith("/") else posixpath.join(folder, target))
            kind = rel.get("Type").rsplit("/", 1)[-1]
            sheet_root = ET.fromstring(self.zip.read(part))
            views = [v for sv in sheet_root if local(sv.tag) == "sheetViews" for v in children(sv, "sheetView")]
            view0 = next((v for v in views if v.get("workbookViewId") == "0"), None)
            self.sheets.append({"name": s.get("name"), "state": s.get("state", "visible"), "kind": kind,
                                "part": part, "view": view0})

    def active(self):
        """Excel reads an active tab out of range, or none, as the first sheet."""
        tab = self.window.get("activeTab", "0")
        return int(tab) if tab.isdigit() and int(tab) < len(self.sheets) else 0

    def stored_as_excel_stores(self):
        """The tabs of the window as Excel writes them: digits, a sheet's position."""
        n = len(self.sheets)
        return all(v.isdigit() and int(v) < n for k, v in self.window.items() if k in ("activeTab", "firstSheet"))

    def first_visible(self):
        return next(i for i, s in enumerate(self.sheets) if s["state"] == "visible")


def stored_zoom(text):
    """A zoom as stored: junk as out of range."""
    return int(text) if re.fullmatch(r"-?\d+", text) else -1


def view_facts(view):
    """What one sheetView says: view, zoom (as stored), scroll and cursor."""
    if view is None:
        return {"view": "normal", "zoom": 100, "top": "A1", "pane": None, "selections": {}, "attrs": {}}
    pane = next(iter(children(view, "pane")), None)
    return {
        "view": view.get("view", "normal"),
        "zoom": stored_zoom(view.get("zoomScale", "100")),
        "top": view.get("topLeftCell", "A1"),
        "pane": dict(pane.attrib) if pane is not None else None,
        "selections": {s.get("pane", "topLeft"): (s.get("activeCell", "A1"), s.get("sqref", "A1"))
                       for s in children(view, "selection")},
        "attrs": dict(view.attrib),
    }


def check_views(options, before, after):
    expected = 0
    if options.sheet == "first":
        # Without a worksheet, the first visible sheet.
        expected = next((i for i, s in enumerate(before.sheets) if s["kind"] == "worksheet"), before.first_visible())
    else:
        expected = before.active()
    if not after.stored_as_excel_stores():
        problem(f"the window's tabs are not stored as Excel stores them: {after.window}")
    if after.sheets[expected]["state"] != "visible":
        expected = after.first_visible()
    if after.active() != expected:
        problem(f"active sheet {after.active()}, expected {expected}")
    if int(after.window.get("firstSheet", "0")) > after.active():
        problem("firstSheet is past the active sheet")
    selected = [i for i, s in enumerate(after.sheets) if s["view"] is not None and s["view"].get("tabSelected") in ("1", "true")]
    if selected != [expected]:
        problem(f"selected tabs {selected}, expected only {expected}")

    for old, new in zip(before.sheets, after.sheets):
        if new["kind"] != "worksheet":
            continue
        name = new["name"]
        o, n = view_facts(old["view"]), view_facts(new["view"])
        want_view = o["view"] if options.view == "unchanged" else VIEW_NAMES[options.view]
        if n["view"] != want_view:
            problem(f"{name}: view {n['view']}, expected {want_view}")
        # Out of range, a zoom shows as 100.
        want_zoom = (o["zoom"] if 10 <= o["zoom"] <= 400 else 100) if options.zoom == "unchanged" else int(options.zoom)
        if n["zoom"] != want_zoom:
            problem(f"{name}: zoom {n['zoom']}, expected {want_zoom}")
        remembered = n["attrs"].get(REMEMBERED[n["view"]])
        if remembered not in (None, "0", str(n["zoom"])):
            problem(f"{name}: remembered zoom {remembered} of the current view differs from {n['zoom']}")
        if options.cell == "unchanged":
            for key in ("top", "pane", "selections"):
                if o[key] != n[key]:
                    problem(f"{name}: {key} changed: {o[key]} -> {n[key]}")
            continue
        pane = n["pane"]
        frozen = pane is not None and pane.get("state") in ("frozen", "frozenSplit")
        if not frozen and n["top"] != "A1":
            problem(f"{name}: top-left cell {n['top']}, expected A1")
        if frozen:
            if n["top"] != o["top"]:
                problem(f"{name}: the frozen view's own top-left cell moved")
            col, row = cell(n["top"])
            xs, ys = int(float(pane.get("xSplit", "0"))), int(float(pane.get("ySplit", "0")))
            want = (col + xs if xs else 1, row + ys if ys else 1)
            if cell(pane.get("topLeftCell")) != want:
                problem(f"{name}: scrollable pane at {pane.get('topLeftCell')}, expected {want}")
        active_pane = pane.get("activePane", "topLeft") if pane else "topLeft"
        # No selection stands for A1 in the top-left pane only; in another
        # active pane what Excel shows is not known, so A1 must be written.
        if n["selections"].get(active_pane, ("A1", "A1") if active_pane == "topLeft" else None) != ("A1", "A1"):
            problem(f"{name}: cursor {n['selections'].get(active_pane)}, expected A1")


def openpyxl_load(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        import openpyxl
        return openpyxl.load_workbook(path)


def check_with_openpyxl(options, before_path, after_path, after):
    """The same facts as openpyxl reads them."""
    try:
        wb = openpyxl_load(after_path)
    except Exception as e:  # strict packages: openpyxl does not read them
        if "purl.oclc.org" in text_of(after.zip.read(after.workbook_part)):
            return
        # Parts openpyxl trips over (a chart, a style it does not know) trip
        # it in the original too: the same refusal is no difference.
        try:
            openpyxl_load(before_path)
        except Exception as f:
            if repr(f) == repr(e):
                return
        problem(f"openpyxl cannot read the result: {e}")
        return
    names = [s["name"] for s in after.sheets]
    worksheets = {s["name"] for s in after.sheets if s["kind"] == "worksheet"}
    active_name = names[after.active()]
    if wb.active is not None and wb.active.title != active_name and len(wb.sheetnames) == len(names):
        problem(f"openpyxl: active sheet {wb.active.title}, expected {active_name}")
    for ws in wb.worksheets:
        if ws.title not in worksheets:  # openpyxl reads macro and dialog sheets as worksheets
            continue
        sv = ws.sheet_view
        if options.view != "unchanged" and (sv.view or "normal") != VIEW_NAMES[options.view]:
            problem(f"openpyxl: {ws.title}: view {sv.view}")
        if options.zoom not in ("unchanged",) and (sv.zoomScale or 100) != int(options.zoom):
            problem(f"openpyxl: {ws.title}: zoom {sv.zoomScale}")
        if options.cell == "a1":
            active_pane = sv.pane.activePane if sv.pane is not None else "topLeft"
            for s in sv.selection:
                if (s.pane or "topLeft") == active_pane and (s.activeCell or "A1") != "A1":
                    problem(f"openpyxl: {ws.title}: cursor {s.activeCell}")


VIEW_ELEMENTS = re.compile(
    r"<(?:[\w.-]+:)?(bookViews|sheetViews)\b[^>]*?(?:/>|>.*?</(?:[\w.-]+:)?\1>)", re.S)


def raw_entry(path, info):
    with open(path, "rb") as f:
        f.seek(info.header_offset)
        header = f.read(30)
        name_len, extra_len = struct.unpack("<HH", header[26:30])
        f.seek(info.header_offset + 30 + name_len + extra_len)
        return f.read(info.compress_size)


def encoding_of(data):
    """A part's encoding as its first bytes tell it."""
    if data[:2] == b"\xff\xfe" or data[1:2] == b"\0":
        return "utf-16-le"
    if data[:2] == b"\xfe\xff" or data[:1] == b"\0":
        return "utf-16-be"
    return "utf-8"


def text_of(data):
    encoding = encoding_of(data)
    return (data[2:] if data[:2] in (b"\xff\xfe", b"\xfe\xff") else data).decode(encoding)


def after_end_record(path):
    """The bytes after the ZIP's end record and its comment, the record found
    as zipfile finds it."""
    data = Path(path).read_bytes()
    at = data.rfind(b"PK\x05\x06", max(0, len(data) - 22 - 0xFFFF))
    return data[at + 22 + struct.unpack_from("<H", data, at + 20)[0]:]


def check_lossless(before_path, after_path, before, after):
    old, new = before.zip.infolist(), after.zip.infolist()
    if [i.filename for i in old] != [i.filename for i in new]:
        problem("the parts or their order changed")
        return
    if before.zip.comment != after.zip.comment:
        problem("the archive comment changed")
    if after_end_record(before_path) != after_end_record(after_path):
        problem("the bytes after the ZIP's end record changed")
    view_parts = {before.workbook_part} | {s["part"] for s in before.sheets}
    for o, n in zip(old, new):
        if (o.CRC, o.compress_type, raw_entry(before_path, o)) == (n.CRC, n.compress_type, raw_entry(after_path, n)):
            continue
        if o.filename not in view_parts:
            problem(f"{o.filename}: changed, but it holds no view state")
            continue
        old_bytes, new_bytes = before.zip.read(o), after.zip.read(n)
        if encoding_of(old_bytes) != encoding_of(new_bytes) or old_bytes[:2] != new_bytes[:2]:
            problem(f"{o.filename}: written in {encoding_of(new_bytes)} where it was {encoding_of(old_bytes)}")
            continue
        a = VIEW_ELEMENTS.sub("", text_of(old_bytes))
        b = VIEW_ELEMENTS.sub("", text_of(new_bytes))
        if a != b:
            problem(f"{o.filename}: changed outside its view elements")


def check_ooxml(options, original, result):
    if entry_names.has_backslashes(original):
        # The names as stored, then everything else on copies that other
        # readers read.
        if entry_names.names(result) != entry_names.names(original):
            problem("entry names changed")
        with tempfile.TemporaryDirectory() as folder:
            copies = []
            for path, name in ((original, "original.xlsx"), (result, "result.xlsx")):
                copies.append(Path(folder) / name)
                copies[-1].write_bytes(entry_names.swapped(Path(path).read_bytes(), b"\\", b"/"))
            return check_ooxml(options, *copies)
    before, after = Book(original), Book(result)
    check_views(options, before, after)
    check_with_openpyxl(options, original, result, after)
    check_lossless(original, result, before, after)


def format_of(path):
    with open(path, "rb") as f:
        head = f.read(8)
    if head.startswith(b"PK"):
        with zipfile.ZipFile(path) as z:
            return "xlsb" if any(n.lower() == "xl/workbook.bin" for n in z.namelist()) else "ooxml"
    if head == b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1":
        return "xls"
    return "xmlss"


CHECKERS = {
    "ooxml": check_ooxml,
    "xlsb": lambda options, a, b: xlsb.check(options, a, b, problem),
    "xls": lambda options, a, b: xls.check(options, a, b, problem),
    "xmlss": lambda options, a, b: xmlss.check(options, a, b, problem),
}
# LibreOffice's conversions of originals, shared by the checks of one build.
CELL_CACHE = Path(os.getcwd()).parent / ".converted-originals"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sheet", default="first")
    parser.add_argument("--cell", default="a1")
    parser.add_argument("--view", default="normal")
    parser.add_argument("--zoom", default="100")
    parser.add_argument("files", nargs="+", help="pairs: ORIGINAL RESULT")
    options = parser.parse_args()
    if len(options.files) % 2:
        parser.error("files come in pairs")
    pairs = list(zip(options.files[0::2], options.files[1::2]))
    found = {}
    binary = []
    for original, result in pairs:
        problems.clear()
        try:
            kind = format_of(original)
            CHECKERS[kind](options, original, result)
            if kind in ("xlsb", "xls"):
                binary.append((original, result))
        except Exception as e:
            problem(f"cannot check: {e!r}")
        found[result] = list(problems)
    if binary:
        soffice_cells.check(binary, CELL_CACHE, found)
    for result, listed in found.items():
        for p in listed:
            print(f"{result}: {p}")
    sys.exit(1 if any(found.values()) else 0)


if __name__ == "__main__":
    main()
