"""XML Spreadsheet 2003 workbooks: the view state from ExcelWorkbook and
each WorksheetOptions (xml.etree), every Table identical, and the text
outside those elements byte for byte the same."""
import argparse
import re
import xml.etree.ElementTree as ET

from checkers import views

SS = "{urn:schemas-microsoft-com:office:spreadsheet}"
X = "{urn:schemas-microsoft-com:office:excel}"
STATES = {"SheetHidden": "hidden", "SheetVeryHidden": "veryHidden"}
VIEW_ELEMENTS = re.compile(
    r"<(?:[\w.-]+:)?(ExcelWorkbook|WorksheetOptions)\b[^>]*?(?:/>|>.*?</(?:[\w.-]+:)?\1\s*>)", re.S)
# Excel writes control characters as references XML 1.0 forbids; expat
# refuses them, so they are read as a marker (the same in both files).
CONTROL_REFS = re.compile(rb"&#(?:0*(?:[0-8]|1[124-9]|2[0-9]|3[01])|x0*(?:[0-8bBcCeEfF]|1[0-9a-fA-F]));")
R1C1 = re.compile(r"R(\d+)C(\d+)(?::R(\d+)C(\d+))?")


def number(element, name, default=None):
    child = element.find(X + name) if element is not None else None
    if child is None or child.text is None:
        return default
    return int(float(child.text.strip()))


def has(element, name):
    return element is not None and element.find(X + name) is not None


def ranges(text, active):
    if text is None:
        return ((active, active),)
    out = []
    for part in text.strip().split(","):
        m = R1C1.fullmatch(part)
        if not m:
            out.append(part)  # whole rows or columns: compared as written
            continue
        first = (int(m.group(2)), int(m.group(1)))
        out.append((first, (int(m.group(4)), int(m.group(3))) if m.group(3) else first))
    return tuple(out)


def sheet_view(options):
    if options is None:
        return None
    page_break = has(options, "ShowPageBreakZoom")
    remembered = {"normal": number(options, "Zoom"), "pageBreakPreview": number(options, "PageBreakZoom"),
                  "pageLayout": number(options, "PageLayoutZoom")}
    view = {"selected": has(options, "Selected"), "view": "pageBreakPreview" if page_break else "normal",
            "zoom": remembered["pageBreakPreview" if page_break else "normal"] or 100,
            "remembered": remembered,
            "top": (number(options, "LeftColumnVisible", 0) + 1, number(options, "TopRowVisible", 0) + 1),
            "pane": None, "selections": {}}
    xs, ys = number(options, "SplitVertical"), number(options, "SplitHorizontal")
    if xs is not None or ys is not None:
        view["pane"] = {"frozen": has(options, "FreezePanes"), "xs": xs or 0, "ys": ys or 0,
                        "topLeft": (number(options, "LeftColumnRightPane", 0) + 1,
                                    number(options, "TopRowBottomPane", 0) + 1),
                        "active": number(options, "ActivePane", views.TOP_LEFT)}
    panes = options.find(X + "Panes")
    for pane in panes if panes is not None else ():
        active = (number(pane, "ActiveCol", 0) + 1, number(pane, "ActiveRow", 0) + 1)
        text = pane.find(X + "RangeSelection")
        view["selections"][number(pane, "Number", views.TOP_LEFT)] = (
            active, ranges(text.text if text is not None else None, active))
    return view


class Book:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.bytes = f.read()
        self.root = ET.fromstring(CONTROL_REFS.sub(b"[control]", self.bytes))
        book = self.root.find(X + "ExcelWorkbook")
        sheets = []
        for ws in self.root.findall(SS + "Worksheet"):
            options = ws.find(X + "WorksheetOptions")
            visible = options.find(X + "Visible") if options is not None else None
            sheets.append({"name": ws.get(SS + "Name"), "kind": "worksheet",
                           "state": STATES.get((visible.text or "").strip() if visible is not None else "", "visible"),
                           "view": sheet_view(options),
                           "table": [ET.tostring(t) for t in ws.findall(SS + "Table")]})
        self.facts = {"active": number(book, "ActiveSheet", 0), "first": number(book, "FirstVisibleSheet", 0),
                      "sheets": sheets}


def check(options, original, result, problem):
    if options.view == "pagelayout":
        # The format has no page layout view: it is refused and the view kept.
        options = argparse.Namespace(**{**vars(options), "view": "unchanged"})
    before, after = Book(original), Book(result)
    views.check_views(options, before.facts, after.facts, problem)
    for old, new in zip(before.facts["sheets"], after.facts["sheets"]):
        if old["table"] != new["table"]:
            problem(f"{old['name']}: its table changed")
    outside = [VIEW_ELEMENTS.sub("", b.bytes.decode("latin-1")) for b in (before, after)]
    if outside[0] != outside[1]:
        problem("the text outside ExcelWorkbook and WorksheetOptions changed")
