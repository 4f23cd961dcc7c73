#!/usr/bin/python3
"""Writes the view-state test workbooks with independent writers
(xlsxwriter, openpyxl, LibreOffice) into the folder given as the only
argument."""
import io
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

import openpyxl
import xlsxwriter

from checkers import entry_names, xlsb


def fill(ws, rows=20, cols=8):
    for r in range(rows):
        for c in range(cols):
            ws.write(r, c, r * cols + c) if hasattr(ws, "write") else ws.cell(r + 1, c + 1, r * cols + c)


def active_second(out):
    wb = xlsxwriter.Workbook(out / "active_second.xlsx")
    s1, s2, s3 = (wb.add_worksheet(n) for n in ("One", "Two", "Three"))
    for ws in (s1, s2, s3):
        fill(ws)
    s1.set_zoom(150)
    s1.set_selection("D5")
    s2.set_top_left_cell(30, 4)
    s2.set_selection("F35:G40")
    s2.activate()
    s3.set_zoom(80)
    wb.close()


def grouped(out):
    wb = xlsxwriter.Workbook(out / "grouped.xlsx")
    sheets = [wb.add_worksheet(f"S{i}") for i in range(1, 5)]
    for ws in sheets:
        fill(ws)
    sheets[1].select()
    sheets[2].activate()
    wb.close()


def panes(out):
    wb = xlsxwriter.Workbook(out / "panes.xlsx")
    frozen = wb.add_worksheet("Frozen")
    fill(frozen, 200, 30)
    frozen.freeze_panes(3, 2, 50, 10)  # rows 1-3 and columns A-B frozen, scrolled to K51
    frozen.set_selection("M60")
    rows = wb.add_worksheet("FrozenRows")
    fill(rows, 200, 5)
    rows.freeze_panes(1, 0, 100, 0)
    cols = wb.add_worksheet("FrozenColumns")
    fill(cols, 20, 40)
    cols.freeze_panes(0, 1, 0, 20)
    split = wb.add_worksheet("Split")
    fill(split, 100, 30)
    split.split_panes(30, 20, 40, 12)
    split.set_selection("P60")
    wb.close()


def views(out):
    wb = openpyxl.Workbook()
    normal = wb.active
    normal.title = "Normal150"
    normal.sheet_view.zoomScale = 150
    pbp = wb.create_sheet("PageBreak75")
    pbp.sheet_view.view = "pageBreakPreview"
    pbp.sheet_view.zoomScale = 75
    pbp.sheet_view.zoomScaleSheetLayoutView = 75
    pbp.sheet_view.zoomScaleNormal = 90
    layout = wb.create_sheet("Layout120")
    layout.sheet_view.view = "pageLayout"
    layout.sheet_view.zoomScale = 120
    layout.sheet_view.zoomScalePageLayoutView = 120
    for ws in wb.worksheets:
        for r in range(1, 30):
            ws.cell(r, 1, r)
        ws.sheet_view.selection[0].activeCell = "A20"
        ws.sheet_view.selection[0].sqref = "A20"
    wb.active = 2
    wb.save(out / "views.xlsx")


def hidden_first(out):
    wb = xlsxwriter.Workbook(out / "hidden_first.xlsx")
    hidden = wb.add_worksheet("Hidden")
    shown = wb.add_worksheet("Shown")
    last = wb.add_worksheet("Last")
    for ws in (hidden, shown, last):
        fill(ws)
    hidden.set_zoom(200)
    last.activate()
    hidden.hide()
    wb.close()


def tab_bar_past_hidden(out):
    """Tidy already: the very hidden first sheet left out of the tab bar,
    which starts at the visible sheet after it (firstSheet 1)."""
    wb = openpyxl.Workbook()
    hidden = wb.active
    hidden.title = "Hidden"
    hidden.sheet_state = "veryHidden"
    shown = wb.create_sheet("Shown")
    for ws in (hidden, shown):
        fill(ws)
    hidden.sheet_view.tabSelected = False
    shown.sheet_view.tabSelected = True
    wb.active = 1
    wb.views[0].firstSheet = 1
    wb.save(out / "tab_bar_past_hidden.xlsx")


def chart_sheet(out):
    wb = xlsxwriter.Workbook(out / "chartsheet.xlsx")
    data = wb.add_worksheet("Data")
    for i in range(10):
        data.write(i, 0, i * i)
    chart_sheet = wb.add_chartsheet("Chart")
    chart = wb.add_chart({"type": "line"})
    chart.add_series({"values": "=Data!$A$1:$A$10"})
    chart_sheet.set_chart(chart)
    chart_sheet.set_zoom(75)
    more = wb.add_worksheet("More")
    more.write(0, 0, "x")
    more.set_zoom(60)
    chart_sheet.activate()
    wb.close()


def charts_only(out):
    """A workbook of chart sheets only, the first hidden and the last
    active: no worksheet to put first, so the first visible sheet is."""
    wb = xlsxwriter.Workbook(out / "charts_only.xlsx")
    for name in ("Hidden chart", "Chart A", "Chart B"):
        sheet = wb.add_chartsheet(name)
        chart = wb.add_chart({"type": "column"})
        chart.add_series({"values": "='Chart A'!$A$1:$A$3"})  # no cells to draw: only the chart's frame
        sheet.set_chart(chart)
        if name == "Hidden chart":
            sheet.hide()
        if name == "Chart B":
            sheet.set_zoom(80)
            sheet.activate()
    wb.close()


def set_attributes(xml, element, values):
    """The first `element` start tag of `xml` with `values` set (added or
    replaced), as some writers leave values out of range."""
    def change(match):
        tag = match.group(0)
        for name, value in values.items():
            attribute = re.compile(rf'\s{name}="[^"]*"')
            tag = attribute.sub(f' {name}="{value}"', tag) if attribute.search(tag) else \
                tag.replace(f"<{element}", f'<{element} {name}="{value}"', 1)
        return tag
    return re.sub(rf"<{element}\b[^>]*>", change, xml.decode("utf-8"), count=1).encode("utf-8")


def out_of_range_xlsx(out):
    """View values out of range as some writers leave them: an active and a
    first tab of -1, zooms of 0, 9999 and 5, a remembered zoom of -5 and
    top-left cells past the sheet's end and of no cell at all."""
    wb = openpyxl.Workbook()
    for i, name in enumerate(("Zero", "Huge", "Small")):
        ws = wb.active if i == 0 else wb.create_sheet(name)
        ws.title = name
        for r in range(1, 40):
            ws.cell(r, 1, f"{name} {r}")
    buffer = io.BytesIO()
    wb.save(buffer)
    data = replace_part(buffer.getvalue(), "xl/workbook.xml",
                        lambda c: set_attributes(c, "workbookView", {"activeTab": "-1", "firstSheet": "-1"}))
    for part, values in (("sheet1", {"zoomScale": "0", "topLeftCell": "XFE1"}),
                         ("sheet2", {"zoomScale": "9999", "zoomScaleNormal": "9999", "topLeftCell": "A1048577"}),
                         ("sheet3", {"zoomScale": "5", "zoomScaleNormal": "-5", "topLeftCell": "A0"})):
        data = replace_part(data, f"xl/worksheets/{part}.xml", lambda c, v=values: set_attributes(c, "sheetView", v))
    (out / "out_of_range.xlsx").write_bytes(data)


def biff12_records(part):
    """(type, payload offset, payload size) of each record of a BIFF12 part."""
    for at, rt, payload, raw in xlsb.records(part):
        yield rt, at + len(raw) - len(payload), len(payload)


def patched_records(part, rt_wanted, patch):
    """`part` with `patch(payload)` applied to the first record of the type."""
    changed = bytearray(part)
    for rt, at, size in biff12_records(part):
        if rt == rt_wanted:
            changed[at:at + size] = patch(bytearray(part[at:at + size]))
            return bytes(changed)
    raise SystemExit(f"no record 0x{rt_wanted:X} to change")


def out_of_range_xlsb(out):
    """An .xlsb with the active tab past the last sheet, the first tab shown
    at 0xFFFFFFFF and a zoom of 9999 (BrtBookView, BrtBeginWsView)."""
    def book_view(p):
        p[20:24] = (0xFFFFFFFF).to_bytes(4, "little")  # itabFirst
        p[24:28] = (7).to_bytes(4, "little")  # itabCur: of 3 sheets
        return p

    def sheet_view(p):
        p[18:20] = (9999).to_bytes(2, "little")  # wScale
        p[20:22] = (9999).to_bytes(2, "little")  # wScaleNormal
        return p
    src = zipfile.ZipFile(CORPUS / "sheetjs-sheet_visibility.xlsb")
    with zipfile.ZipFile(out / "out_of_range.xlsb", "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            content = src.read(info)
            if info.filename == "xl/workbook.bin":
                content = patched_records(content, 0x9E, book_view)
            elif info.filename == "xl/worksheets/sheet1.bin":
                content = patched_records(content, 0x89, sheet_view)
            dst.writestr(info, content)


def out_of_range_xmlss(out):
    """An XML Spreadsheet 2003 file with its active sheet at -1, a zoom of
    9999 and a top row of -3."""
    text = (CORPUS / "sheetjs-freeze.xml").read_text("utf-8")
    for old, new in ((r"<ActiveSheet>\d+</ActiveSheet>", "<ActiveSheet>-1</ActiveSheet>"),
                     (r"<Selected/>", "<Selected/><Zoom>9999</Zoom><TopRowVisible>-3</TopRowVisible>")):
        text, n = re.subn(old, new, text, count=1)
        if n != 1:
            raise SystemExit(f"sheetjs-freeze.xml holds no {old}")
    (out / "xmlss_out_of_range.xls").write_text(text, "utf-8")


def strip_views(data):
    """The same package without bookViews and sheetViews: what many library
    writers produce."""
    src = zipfile.ZipFile(io.BytesIO(data))
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            content = src.read(info)
            if info.filename.endswith(".xml") and (info.filename.startswith("xl/worksheets/") or info.filename == "xl/workbook.xml"):
                text = content.decode("utf-8")
                text = re.sub(r"<bookViews>.*?</bookViews>", "", text, flags=re.S)
                text = re.sub(r"<sheetViews>.*?</sheetViews>", "", text, flags=re.S)
                content = text.encode("utf-8")
            dst.writestr(info, content)
    return buffer.getvalue()


def no_views(out):
    wb = openpyxl.Workbook()
    wb.active.title = "First"
    for name in ("Second", "Third"):
        wb.create_sheet(name)
    for ws in wb.worksheets:
        ws["B2"] = ws.title
    buffer = io.BytesIO()
    wb.save(buffer)
    (out / "no_views.xlsx").write_bytes(strip_views(buffer.getvalue()))


def many_sheets(out):
    wb = openpyxl.Workbook()
    wb.active.title = "Sheet1"
    for i in range(2, 41):
        wb.create_sheet(f"Sheet{i}")
    for i, ws in enumerate(wb.worksheets):
        ws["A1"] = i
        ws.sheet_view.zoomScale = 50 + i
        ws.sheet_view.topLeftCell = f"C{i + 5}"
    wb.active = 33
    wb.views[0].firstSheet = 30
    wb.save(out / "many_sheets.xlsx")


def replace_part(data, name, change):
    src = zipfile.ZipFile(io.BytesIO(data))
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            content = src.read(info)
            dst.writestr(info, change(content) if info.filename == name else content)
    return buffer.getvalue()


def bad_files(out):
    """Files the engine must refuse, each for its own reason."""
    buffer = io.BytesIO()
    openpyxl.Workbook().save(buffer)
    good = buffer.getvalue()
    laughs = (b'<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">'
              b'<!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">]>')
    (out / "bad_entities.xlsx").write_bytes(
        replace_part(good, "xl/worksheets/sheet1.xml", lambda c: laughs + (c.split(b"?>", 1)[1] if c.startswith(b"<?xml") else c)))
    (out / "bad_truncated.xlsx").write_bytes(good[: len(good) // 2])
    document = io.BytesIO()
    with zipfile.ZipFile(document, "w") as z:
        z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-'
                   'officedocument.wordprocessingml.document.main+xml"/></Types>')
        z.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
                   'officeDocument" Target="word/document.xml"/></Relationships>')
        z.writestr("word/document.xml", "<document/>")
    (out / "bad_document.xlsx").write_bytes(document.getvalue())


def backslash_names(out):
    """xlsxwriter's package with '\\' between the folders of its entry names,
    as some writers store them; and one where two entries name the same part."""
    buffer = io.BytesIO()
    wb = xlsxwriter.Workbook(buffer)
    for name in ("One", "Two", "Three"):
        ws = wb.add_worksheet(name)
        fill(ws)
        ws.set_selection("C5")
        ws.set_zoom(130)
    wb.worksheets()[1].activate()
    wb.worksheets()[2].set_page_view()
    wb.close()
    data = entry_names.swapped(buffer.getvalue(), b"/", b"\\")
    (out / "backslash_names.xlsx").write_bytes(data)
    ambiguous = io.BytesIO(data)
    with zipfile.ZipFile(ambiguous, "a") as z:
        z.writestr("xl/workbook.xml", z.read("xl\\workbook.xml"))
    (out / "bad_backslash_twin.xlsx").write_bytes(ambiguous.getvalue())


def reencoded(data, codec, bom, declare="UTF-16"):
    """The package with every XML part in `codec` after its byte order mark,
    an XML declaration (where the part has one) naming `declare`."""
    src = zipfile.ZipFile(io.BytesIO(data))
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            content = src.read(info)
            if info.filename.endswith((".xml", ".rels")):
                text = re.sub(r'(<\?xml[^>]*encoding=")[^"]*', r"\g<1>" + declare, content.decode("utf-8"), count=1)
                content = bom + text.encode(codec)
            dst.writestr(info, content)
    return buffer.getvalue()


def utf16_parts(out):
    """Packages whose XML parts are all UTF-16, as some writers (a phone app
    among them) save them: openpyxl's, whose parts have no XML declaration,
    little-endian; xlsxwriter's, whose declarations then say UTF-16,
    big-endian. Also one whose declarations still say UTF-8, which XML
    readers refuse."""
    wb = openpyxl.Workbook()
    first = wb.active
    first.title = "Données"
    second = wb.create_sheet("表2")
    third = wb.create_sheet("Third")
    for ws in wb.worksheets:
        for r in range(1, 40):
            ws.cell(r, 1, f"{ws.title} é {r}")
    second.sheet_view.zoomScale = 150
    second.sheet_view.topLeftCell = "A10"
    second.sheet_view.selection[0].activeCell = "C12"
    second.sheet_view.selection[0].sqref = "C12"
    third.freeze_panes = "B3"
    wb.active = 1
    buffer = io.BytesIO()
    wb.save(buffer)
    (out / "utf16le.xlsx").write_bytes(reencoded(buffer.getvalue(), "utf-16-le", b"\xff\xfe"))

    buffer = io.BytesIO()
    wb = xlsxwriter.Workbook(buffer, {"in_memory": True})
    one, two = wb.add_worksheet("Ünë"), wb.add_worksheet("二")
    for ws in (one, two):
        fill(ws)
    one.set_zoom(80)
    two.set_selection("E7")
    two.set_page_view()
    two.activate()
    wb.close()
    (out / "utf16be.xlsx").write_bytes(reencoded(buffer.getvalue(), "utf-16-be", b"\xfe\xff"))
    (out / "bad_utf16_declared_utf8.xlsx").write_bytes(
        reencoded(buffer.getvalue(), "utf-16-le", b"\xff\xfe", declare="UTF-8"))


def trailing_bytes(out):
    """Packages with bytes after the ZIP's end record that its comment does
    not cover: xlsxwriter's padded to a block size, openpyxl's with a
    comment and then a signature as a filing system appends one. Also one
    whose bytes after the end hold an end record's signature, which readers
    that search from the back (Python's zipfile) take for the end."""
    buffer = io.BytesIO()
    wb = xlsxwriter.Workbook(buffer, {"in_memory": True})
    one, two = wb.add_worksheet("One"), wb.add_worksheet("Two")
    for ws in (one, two):
        fill(ws)
    two.set_zoom(130)
    two.set_selection("D9")
    two.activate()
    wb.close()
    data = buffer.getvalue()
    (out / "trailing_padding.xlsx").write_bytes(data + bytes(-len(data) % 4096))
    (out / "bad_fake_end_record.xlsx").write_bytes(data + bytes(16) + b"PK\x05\x06" + b"\xff" * 20)

    wb = openpyxl.Workbook()
    wb.active.title = "First"
    later = wb.create_sheet("Later")
    later["B2"] = "x"
    later.sheet_view.view = "pageBreakPreview"
    wb.active = 1
    buffer = io.BytesIO()
    wb.save(buffer)
    with zipfile.ZipFile(buffer, "a") as z:
        z.comment = "保存: openpyxl".encode()
    (out / "comment_trailing.xlsx").write_bytes(buffer.getvalue() + b"\r\n-- signed 2027-01-05 --\r\n\x00\x01\x02")


CORPUS = Path(__file__).resolve().parent / "corpus"


def soffice_convert(sources, target_format, out):
    """Converts every file of `sources` to `target_format` into `out` in one
    LibreOffice run, with a profile of its own so that parallel runs do not
    share one."""
    soffice = shutil.which("soffice")
    if soffice is None:
        sys.exit("soffice (LibreOffice) is missing: the test command installs it")
    with tempfile.TemporaryDirectory(prefix="tidybook-soffice-") as profile:
        result = subprocess.run(
            [soffice, f"-env:UserInstallation={Path(profile).as_uri()}", "--headless", "--norestore",
             "--convert-to", target_format, "--outdir", str(out), *map(str, sources)],
            capture_output=True, text=True, timeout=900)
    missing = [s for s in sources if not (Path(out) / (Path(s).stem + "." + target_format)).is_file()]
    if result.returncode != 0 or missing:
        sys.exit(f"soffice could not convert {missing or sources}: {result.stdout}{result.stderr}")


def libreoffice_sources(folder):
    """What LibreOffice turns into .xls: workbooks of the other writers with
    several sheets, the second one active, a hidden first sheet, frozen
    panes and zooms. Its conversion keeps the active sheet and visibility of
    an .xlsx but not panes and zoom, so .xls files with those are converted
    too (it rewrites them with its own writer, keeping their views)."""
    wb = xlsxwriter.Workbook(folder / "lo_sheets.xlsx")
    one, two, three = (wb.add_worksheet(n) for n in ("One", "Two", "Three"))
    for ws in (one, two, three):
        fill(ws, 30, 6)
    two.freeze_panes(2, 1)
    two.set_zoom(150)
    two.set_selection("D12")
    three.set_zoom(75)
    two.activate()
    wb.close()

    wb = openpyxl.Workbook()
    hidden = wb.active
    hidden.title = "Hidden"
    for name in ("Shown", "Last"):
        wb.create_sheet(name)
    for ws in wb.worksheets:
        for r in range(1, 40):
            ws.cell(r, 2, f"{ws.title} {r}")
    wb["Last"].freeze_panes = "B5"
    wb.active = 2
    hidden.sheet_state = "hidden"
    wb.save(folder / "lo_hidden_first.xlsx")

    # LibreOffice has no chart sheets: it reads them as worksheets holding a chart.
    charts_only(folder)
    (folder / "charts_only.xlsx").rename(folder / "lo_charts_only.xlsx")
    shutil.copy(CORPUS / "sheetjs-freeze.xls", folder / "lo_freeze.xls")
    shutil.copy(CORPUS / "poi-FormulaEvalTestData.xls", folder / "lo_split_zoom.xls")
    shutil.copy(CORPUS / "phpspreadsheet-RichTextFontSize.xls", folder / "lo_page_break.xls")
    return sorted(folder.iterdir())


def libreoffice_xls(out):
    with tempfile.TemporaryDirectory(prefix="tidybook-lo-sources-") as sources:
        soffice_convert(libreoffice_sources(Path(sources)), "xls", out)
    out_of_range_xls(out)


def out_of_range_xls(out):
    """LibreOffice's .xls files with view values out of range patched in: the
    active tab (WINDOW1) past the last sheet and the first tab shown past it
    too, a zoom of 9999 % (SCL) and a remembered normal zoom of 6 % (WINDOW2);
    and a zoom of 0/0."""
    patch_xls(out / "lo_split_zoom.xls", out / "lo_out_of_range.xls", tabs=(7, 9), scale=(9999, 1), normal=6)
    patch_xls(out / "lo_page_break.xls", out / "lo_zero_zoom.xls", scale=(0, 0))


def patch_xls(source, target, tabs=None, scale=None, normal=None):
    """A copy of `source` with its workbook stream's WINDOW1 tabs, its SCL
    zoom and its first WINDOW2's remembered normal zoom set, each record
    keeping its size."""
    import olefile
    shutil.copy(source, target)
    with olefile.OleFileIO(str(target), write_mode=True) as ole:
        stream = bytearray(ole.openstream("Workbook").read())
        at, found = 0, set()
        while at + 4 <= len(stream):
            rt, size = int.from_bytes(stream[at:at + 2], "little"), int.from_bytes(stream[at + 2:at + 4], "little")
            p = at + 4
            if rt == 0x003D and tabs:  # WINDOW1: itabCur, itabFirst
                stream[p + 10:p + 14] = tabs[0].to_bytes(2, "little") + tabs[1].to_bytes(2, "little")
                found.add("WINDOW1")
            elif rt == 0x00A0 and scale and "SCL" not in found:
                stream[p:p + 4] = scale[0].to_bytes(2, "little") + scale[1].to_bytes(2, "little")
                found.add("SCL")
            elif rt == 0x023E and size >= 18 and normal and "WINDOW2" not in found:
                stream[p + 12:p + 14] = normal.to_bytes(2, "little")
                found.add("WINDOW2")
            at += 4 + size
        wanted = {n for n, v in (("WINDOW1", tabs), ("SCL", scale), ("WINDOW2", normal)) if v}
        if found != wanted:
            raise SystemExit(f"{source.name} has no {wanted - found}")
        ole.write_stream("Workbook", bytes(stream))


def xml_spreadsheets(out):
    """XML Spreadsheet 2003 files as users keep them: under an .xls name."""
    shutil.copy(CORPUS / "sheetjs-freeze.xml", out / "xmlss_freeze.xls")
    shutil.copy(CORPUS / "sheetjs-formula_stress_test.xls.xml", out / "xmlss_formula_stress_test.xls")
    # A web page under an .xls name, which the engine refuses.
    shutil.copy(CORPUS / "sheetjs-row_height.htm", out / "web_page.xls")


def tampered(out):
    """Copies with one cell changed behind the engine's back: the checkers
    must see each change."""
    xls = bytearray((CORPUS / "sheetjs-freeze.xls").read_bytes())
    at = xls.index(b"\xfd\x00\x0a\x00")  # the first LABELSST: row, column, XF, string index
    xls[at + 10] ^= 1
    (out / "tampered_cell.xls").write_bytes(bytes(xls))

    src = zipfile.ZipFile(CORPUS / "sheetjs-sheet_visibility.xlsb")
    with zipfile.ZipFile(out / "tampered_cell.xlsb", "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            content = src.read(info)
            if info.filename == "xl/worksheets/sheet1.bin":
                content = tamper_first_cell(content)
            dst.writestr(info, content)

    text = (CORPUS / "sheetjs-freeze.xml").read_bytes()
    (out / "tampered_cell_xmlss.xls").write_bytes(text.replace(b">B2</Data>", b">B9</Data>", 1))


def two_range_selection(out):
    """An .xlsb whose first sheet selects two ranges: tidying it shrinks
    the views block, so the offsets of its binary index must follow. Also
    the same file with the index left behind, which the checker must see."""
    src = zipfile.ZipFile(CORPUS / "sheetjs-sheet_visibility.xlsb")
    sheet = src.read("xl/worksheets/sheet1.bin")
    at = sheet.index(b"\x98\x01\x24")  # BrtSel, 36 bytes: one range
    payload = bytearray(sheet[at + 3:at + 39])
    payload[16:20] = (2).to_bytes(4, "little")
    payload += b"".join(v.to_bytes(4, "little") for v in (4, 9, 2, 5))  # C5:F10
    grown = sheet[:at] + b"\x98\x01" + bytes([len(payload)]) + bytes(payload) + sheet[at + 39:]
    index = bytearray(src.read("xl/worksheets/binaryIndex1.bin"))
    moved = bytearray(index)
    pos = 0
    while pos < len(index):  # BrtIndexRowBlock (0x28): grbitRowMask, then ibBaseOffset
        rt, size = index[pos], index[pos + 1]  # one-byte headers in this small part
        if rt == 0x28:
            offset = int.from_bytes(index[pos + 6:pos + 14], "little")
            if offset > at:
                moved[pos + 6:pos + 14] = (offset + 16).to_bytes(8, "little")
        pos += 2 + size
    entries = [(info.filename, src.read(info)) for info in src.infolist()]
    for name, new_index in (("two_range_selection.xlsb", moved), ("tampered_index.xlsb", index)):
        changed = {"xl/worksheets/sheet1.bin": grown, "xl/worksheets/binaryIndex1.bin": bytes(new_index)}
        with zipfile.ZipFile(out / name, "w", zipfile.ZIP_DEFLATED) as dst:
            for entry, content in entries:
                dst.writestr(entry, changed.get(entry, content))


def tamper_first_cell(part):
    """The value of the first cell record of a BIFF12 sheet part, changed."""
    for rt, at, _ in biff12_records(part):
        if rt in (0x02, 0x05, 0x06, 0x07):  # RK, real, error, shared string
            changed = bytearray(part)
            changed[at + 8] ^= 1  # after the column and the style: the value's first byte
            return bytes(changed)
    raise SystemExit("no cell record to change")


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for make in (active_second, grouped, panes, views, hidden_first, tab_bar_past_hidden, chart_sheet, charts_only, out_of_range_xlsx,
                 out_of_range_xlsb, out_of_range_xmlss, no_views, many_sheets, bad_files, xml_spreadsheets, tampered,
                 two_range_selection, utf16_parts, trailing_bytes, backslash_names, libreoffice_xls):
        make(out)


if __name__ == "__main__":
    main()
