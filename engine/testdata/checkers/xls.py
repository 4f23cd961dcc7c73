"""Excel 97-2003 (BIFF8) and Excel 5.0/95 (BIFF5) workbooks in a compound
file: the view state from the workbook stream's records, confirmed by xlrd;
cell values read by xlrd; the stream compared record by record and every
other stream of the compound file byte for byte (xlrd.compdoc reads them)."""
import argparse
import bisect
import struct

import xlrd
from xlrd import compdoc

from checkers import views

BOF, EOF, BOUNDSHEET, INDEX, WSBOOL = 0x0809, 0x000A, 0x0085, 0x020B, 0x0081
WINDOW1, WINDOW2, PLV, SCL, PANE, SELECTION = 0x003D, 0x023E, 0x088B, 0x00A0, 0x0041, 0x001D
USERSVIEWBEGIN, USERSVIEWEND = 0x01AA, 0x01AB
VIEW_RECORDS = {WINDOW1, WINDOW2, PLV, SCL, PANE, SELECTION}
KINDS = {0: "worksheet", 1: "macrosheet", 2: "chartsheet", 6: "module"}
STATES = {0: "visible", 1: "hidden", 2: "veryHidden"}


def readable(data):
    """The file as xlrd reads it: xlrd refuses a byte order mark other than
    FE FF, which the format ignores (it is little-endian whatever the mark
    says); the header's bytes are compared as they are."""
    return data[:0x1C] + b"\xFE\xFF" + data[0x1E:] if data[0x1C:0x1E] != b"\xFE\xFF" else data


def open_xlrd(path):
    with open(path, "rb") as f:
        return xlrd.open_workbook(file_contents=readable(f.read()), formatting_info=False)


class Stream:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.file = f.read()
        with open("/dev/null", "w") as quiet:
            self.doc = compdoc.CompDoc(readable(self.file), logfile=quiet)
        # Each stream is read once: xlrd refuses sectors read twice.
        names = {self.doc.dirlist[c].name.lower(): self.doc.dirlist[c].name for c in self.doc.dirlist[0].children}
        self.name = names.get("workbook") or names["book"]
        self.data = self.doc.get_named_stream(self.name)
        self.records = []  # (offset, rt, payload)
        at = 0
        while at + 4 <= len(self.data):
            rt, cb = struct.unpack_from("<HH", self.data, at)
            self.records.append((at, rt, self.data[at + 4:at + 4 + cb]))
            at += 4 + cb
        self.biff8 = struct.unpack_from("<H", self.records[0][2])[0] == 0x0600
        self.at = {offset: i for i, (offset, _, _) in enumerate(self.records)}

    def streams(self):
        """Every stream of the compound file by path, but the workbook's."""
        found = {}

        def walk(did, prefix):
            for child in self.doc.dirlist[did].children:
                node = self.doc.dirlist[child]
                path = prefix + node.name
                if node.etype == 1:
                    walk(child, path + "/")
                elif node.etype == 2 and path.lower() != self.name.lower():
                    found[path] = self.doc.get_named_stream(path)

        walk(0, "")
        return found

    def substream(self, offset):
        """The records of the substream starting at `offset`, without those
        of substreams nested in it (embedded charts)."""
        depth = 0
        for _, rt, payload in self.records[self.at[offset]:]:
            if rt == BOF:
                depth += 1
            elif rt == EOF:
                depth -= 1
                if depth == 0:
                    return
            elif depth == 1:
                yield rt, payload


def sheet_name(payload, biff8):
    n = payload[6]
    if not biff8:
        return payload[7:7 + n].decode("cp1252", "replace")
    if payload[7] & 1:
        return payload[8:8 + 2 * n].decode("utf-16-le", "replace")
    return payload[8:8 + n].decode("latin-1")


def selection(payload):
    pnn, row, col, _, count = struct.unpack_from("<BHHHH", payload)
    ranges = tuple(((c1 + 1, r1 + 1), (c2 + 1, r2 + 1))
                   for r1, r2, c1, c2 in struct.iter_unpack("<HHBB", payload[9:9 + 6 * count]))
    return pnn, ((col + 1, row + 1), ranges)


def view_facts(records, biff8, chart):
    """The first window's view: the first WINDOW2 and the view records
    after it, wherever they stand among other records, but for those of a
    custom view (USERSVIEWBEGIN ... USERSVIEWEND)."""
    view, window2s, custom = None, 0, False
    for rt, payload in records:
        if custom or rt == USERSVIEWBEGIN:
            custom = rt != USERSVIEWEND
            continue
        if rt == WINDOW2:
            window2s += 1
            if window2s > 1:
                break
            flags, row, col = struct.unpack_from("<HHH", payload)
            view = {"selected": bool(flags & 0x0200), "view": "normal", "zoom": 100, "top": (col + 1, row + 1),
                    "pane": None, "selections": {}, "remembered": {}, "frozen": bool(flags & 0x0008),
                    "paged": bool(flags & 0x0400)}
            if chart:
                view["paged"] = False  # a chart sheet's other bits are junk
                continue
            if flags & 0x0800:
                view["view"] = "pageBreakPreview"
            if biff8 and len(payload) >= 14:
                slv, normal = struct.unpack_from("<HH", payload, 10)
                view["remembered"] = {"pageBreakPreview": slv, "normal": normal}
        elif view is None:
            continue
        elif rt == SCL:
            num, den = struct.unpack_from("<hh", payload)
            view["zoom"] = num * 100 // den if den > 0 and num > 0 else -1  # as stored: none is out of range
        elif chart:
            continue
        elif rt == PLV:
            zoom, flags = struct.unpack_from("<HH", payload, 12)
            view["remembered"]["pageLayout"] = zoom
            if flags & 1:
                view["view"] = "pageLayout"
        elif rt == PANE:
            x, y, row, col, active = struct.unpack_from("<HHHHB", payload)
            view["pane"] = {"frozen": view["frozen"], "xs": x, "ys": y, "topLeft": (col + 1, row + 1),
                            "active": active}
        elif rt == SELECTION:
            pane, facts = selection(payload)
            view["selections"][pane] = facts
    if view is not None:
        del view["frozen"]
    return view


def book_facts(stream):
    window, sheets = None, []
    for rt, payload in stream.substream(0):
        if rt == WINDOW1 and window is None:
            window = struct.unpack_from("<HH", payload, 10)
        elif rt == BOUNDSHEET:
            offset, state, dt = struct.unpack_from("<IBB", payload)
            sheets.append({"name": sheet_name(payload, stream.biff8), "kind": KINDS.get(dt, "other"),
                           "state": STATES.get(state & 3, "hidden"), "offset": offset})
    for sheet in sheets:
        records = list(stream.substream(sheet.pop("offset")))
        dialog = any(rt == WSBOOL and struct.unpack_from("<H", p)[0] & 0x0010 for rt, p in records)
        if sheet["kind"] == "worksheet" and dialog:
            sheet["kind"] = "dialogsheet"
        sheet["view"] = view_facts(records, stream.biff8, sheet["kind"] == "chartsheet")
    active, first = window or (0, 0)
    return {"active": active, "first": first, "sheets": sheets}


def check_xlrd(path, book, problem):
    """xlrd's own reading of the same view records."""
    wb = open_xlrd(path)
    ours = [s for s in book["sheets"] if s["kind"] in ("worksheet", "dialogsheet")]
    if len(ours) != wb.nsheets:
        problem(f"xlrd: {wb.nsheets} worksheets, expected {len(ours)}")
        return wb
    for sheet, ws in zip(ours, wb.sheets()):
        v = {"paged": False, **(sheet["view"] or views.DEFAULT_VIEW)}
        pagebreak = bool(ws.show_in_page_break_preview)
        seen = {"selected": bool(ws.sheet_selected), "paged": bool(ws.sheet_visible),
                "top": (ws.first_visible_colx + 1, ws.first_visible_rowx + 1), "pagebreak": pagebreak,
                "zoom": ws.cooked_page_break_preview_mag_factor if pagebreak else ws.cooked_normal_view_mag_factor}
        want = {"selected": v["selected"], "paged": v["paged"], "top": v["top"],
                "pagebreak": v["view"] == "pageBreakPreview", "zoom": v["zoom"]}
        if seen != want:
            problem(f"xlrd: {ws.name}: reads {seen}, the records say {want}")
        # xlrd keeps SCL's factor only as the current view's.
        scl = ws.scl_mag_factor
        if sheet["view"] is not None and (scl or 100) != v["zoom"]:
            problem(f"xlrd: {ws.name}: zoom {scl}, the records say {v['zoom']}")
    return wb


def check_cells(before, after, problem):
    for old, new in zip(before.sheets(), after.sheets()):
        if (old.name, old.nrows, old.ncols) != (new.name, new.nrows, new.ncols):
            problem(f"{old.name}: the sheet's size or name changed")
            continue
        for r in range(old.nrows):
            if [(c.ctype, c.value) for c in old.row(r)] != [(c.ctype, c.value) for c in new.row(r)]:
                problem(f"{old.name}: row {r + 1} changed")
                break


def check_lossless(old, new, problem):
    if old.file[0x1C:0x1E] != new.file[0x1C:0x1E]:
        problem("the compound file's byte order mark changed")
    if old.streams() != new.streams():
        problem("a stream other than the workbook's changed")
    a = [(o, rt, p) for o, rt, p in old.records if rt not in VIEW_RECORDS]
    b = [(o, rt, p) for o, rt, p in new.records if rt not in VIEW_RECORDS]
    if [rt for _, rt, _ in a] != [rt for _, rt, _ in b]:
        problem("the records other than view records changed in number or order")
        return
    moved = {}  # old offset of a record -> its new offset
    for (o, _, _), (n, _, _) in zip(a, b):
        moved[o] = n
    starts = sorted(moved)

    def follow(offset):
        """Where a byte of the old stream went: some writers point INDEX
        offsets inside a record."""
        i = bisect.bisect_right(starts, offset) - 1
        return moved[starts[i]] + offset - starts[i] if i >= 0 else offset
    for (o, rt, p), (n, _, q) in zip(a, b):
        if rt == BOUNDSHEET:
            if p[4:] != q[4:] or moved.get(struct.unpack_from("<I", p)[0]) != struct.unpack_from("<I", q)[0]:
                problem(f"BOUNDSHEET at {o}: changed or not at its sheet's new offset")
        elif rt == INDEX:
            # After the row range (4-byte rows in BIFF8, 2-byte in BIFF5)
            # absolute offsets: ibXF, then those of the DBCELL records.
            at = 12 if new.biff8 else 8
            count = (len(p) - at) // 4
            old_offsets = struct.unpack_from(f"<{count}I", p, at)
            new_offsets = struct.unpack_from(f"<{count}I", q, at) if len(q) == len(p) else ()
            if p[:at] != q[:at] or tuple(follow(x) if x else 0 for x in old_offsets) != new_offsets:
                problem(f"INDEX at {o}: offsets do not follow their records")
        elif p != q:
            problem(f"record 0x{rt:04X} at {o} changed, but it holds no view state")


def check(options, original, result, problem):
    old, new = Stream(original), Stream(result)
    if not old.biff8 and options.view in ("pagebreak", "pagelayout"):
        # Excel 5.0/95 workbooks have neither view: a save asking for either
        # is refused, and the workbook stays as it was.
        options = argparse.Namespace(**{**vars(options), "view": "unchanged"})
    before, after = book_facts(old), book_facts(new)
    views.check_views(options, before, after, problem)
    check_lossless(old, new, problem)
    try:
        xlrd_before = open_xlrd(original)
    except Exception as e:
        # A file xlrd refuses (a wrong string count): the result the same way;
        # the record walk above has compared its cells.
        try:
            open_xlrd(result)
            problem(f"xlrd reads the result but not the original ({e!r})")
        except Exception as f:
            if repr(f) != repr(e):
                problem(f"xlrd refuses the result otherwise: {f!r}, the original {e!r}")
        return
    # The window shows the active sheet: it alone is the paged one.
    paged = [i for i, s in enumerate(after["sheets"]) if s["view"] and s["view"]["paged"]]
    shown = [] if after["sheets"][views.active(after)]["kind"] == "chartsheet" else [views.active(after)]
    if paged != shown:
        problem(f"sheets shown in the window {paged}, expected {shown}")
    xlrd_after = check_xlrd(result, after, problem)
    check_cells(xlrd_before, xlrd_after, problem)
