"""Binary workbooks (.xlsb): a BIFF12 record walker of its own reads the
view records; untouched parts keep their compressed bytes, changed parts
keep every record outside their views block, binary index offsets follow
their records; cell values compared through LibreOffice's reading."""
import posixpath
import struct
import zipfile
import xml.etree.ElementTree as ET

from checkers import views

BOOK_VIEW, BUNDLE_SHEET = 0x9E, 0x9C
WS_VIEW, PANE, SEL, CS_VIEW = 0x89, 0x97, 0x98, 0x8D
VIEW_BLOCKS = {0x87: 0x88, 0x85: 0x86, 0x8B: 0x8C}  # book, worksheet and chart sheet views
INDEX_ROW_BLOCK = 0x28  # BrtIndexRowBlock; BrtIndexBlock (0x2A) points into the index part
XL_VIEWS = {0: "normal", 1: "pageBreakPreview", 2: "pageLayout"}
STATES = {0: "visible", 1: "hidden", 2: "veryHidden"}


def varint(data, at, most):
    value = 0
    for i in range(most):
        byte = data[at + i]
        value |= (byte & 0x7F) << (7 * i)
        if not byte & 0x80:
            return value, at + i + 1
    raise ValueError(f"record header too long at {at}")


def records(data):
    """(offset, rt, payload, raw bytes) for every record of a part."""
    out, at = [], 0
    while at < len(data):
        rt, p = varint(data, at, 2)
        cb, p = varint(data, p, 4)
        if p + cb > len(data):
            raise ValueError(f"record at {at} runs past the part")
        out.append((at, rt, data[p:p + cb], data[at:p + cb]))
        at = p + cb
    return out


def outside_views(recs):
    """The records outside the views blocks."""
    kept, end = [], None
    for r in recs:
        if end is None and r[1] in VIEW_BLOCKS:
            end = VIEW_BLOCKS[r[1]]
        elif end is not None and r[1] == end:
            end = None
        elif end is None:
            kept.append(r)
    return kept


def wide(data, at):
    n = struct.unpack_from("<I", data, at)[0]
    if n == 0xFFFFFFFF:
        return None, at + 4
    return data[at + 4:at + 4 + 2 * n].decode("utf-16-le"), at + 4 + 2 * n


def part_rels(z, part):
    name = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
    if name not in z.namelist():
        return {}
    rels = {}
    for r in ET.fromstring(z.read(name)):
        target = r.get("Target")
        path = target[1:] if target.startswith("/") else posixpath.normpath(posixpath.join(posixpath.dirname(part), target))
        rels[r.get("Id")] = (r.get("Type").rsplit("/", 1)[-1], path)
    return rels


def kind_of(rel_type):
    t = rel_type.lower()
    return "macrosheet" if "macrosheet" in t else t if t in ("worksheet", "chartsheet", "dialogsheet") else "other"


def sheet_view(recs, chart):
    """The view of window 0: its begin record and what follows to its end."""
    view = None
    for _, rt, p, _ in recs:
        if rt in (WS_VIEW, CS_VIEW):
            if view is not None:
                break
            if chart:
                flags, scale, window = struct.unpack_from("<HII", p)
                if window != 0:
                    continue
                view = {"selected": bool(flags & 1), "view": "normal", "zoom": scale or 100, "top": (1, 1),
                        "pane": None, "selections": {}, "remembered": {}}
                continue
            flags, mode, row, col = struct.unpack_from("<HIII", p)
            scale, normal, slv, plv, window = struct.unpack_from("<HHHHI", p, 18)
            if window != 0:
                continue
            view = {"selected": bool(flags & 0x40), "view": XL_VIEWS.get(mode, "normal"), "zoom": scale or 100,
                    "top": (col + 1, row + 1), "pane": None, "selections": {},
                    "remembered": {"normal": normal, "pageBreakPreview": slv, "pageLayout": plv}}
        elif view is None:
            continue
        elif rt == PANE:
            xs, ys, row, col, active, flags = struct.unpack_from("<ddIIIB", p)
            view["pane"] = {"frozen": bool(flags & 1), "xs": xs, "ys": ys, "topLeft": (col + 1, row + 1),
                            "active": active}
        elif rt == SEL:
            pane, row, col, _, count = struct.unpack_from("<IIIII", p)
            ranges = tuple(((c1 + 1, r1 + 1), (c2 + 1, r2 + 1))
                           for r1, r2, c1, c2 in struct.iter_unpack("<IIII", p[20:20 + 16 * count]))
            view["selections"][pane] = ((col + 1, row + 1), ranges)
        elif rt in (0x8A, 0x8E):  # end of the view
            break
    return view


class Book:
    def __init__(self, path):
        self.path = path
        self.zip = zipfile.ZipFile(path)
        root = part_rels(self.zip, "")
        self.workbook_part = next(p for t, p in root.values() if t == "officeDocument")
        rels = part_rels(self.zip, self.workbook_part)
        window, sheets = None, []
        for _, rt, p, _ in records(self.zip.read(self.workbook_part)):
            if rt == BOOK_VIEW and window is None:
                first, cur = struct.unpack_from("<II", p, 20)
                window = (cur, first)
            elif rt == BUNDLE_SHEET:
                state = struct.unpack_from("<I", p)[0]
                rid, at = wide(p, 8)
                name, _ = wide(p, at)
                rel_type, part = rels[rid]
                sheets.append({"name": name, "kind": kind_of(rel_type), "state": STATES.get(state, "hidden"),
                               "part": part})
        for s in sheets:
            s["view"] = sheet_view(records(self.zip.read(s["part"])), s["kind"] == "chartsheet")
            s["index"] = [p for t, p in part_rels(self.zip, s["part"]).values() if t.lower().endswith("binaryindex")]
        active, first = window or (0, 0)
        self.facts = {"active": active, "first": first, "sheets": sheets}


def raw_entry(path, info):
    with open(path, "rb") as f:
        f.seek(info.header_offset)
        header = f.read(30)
        name_len, extra_len = struct.unpack("<HH", header[26:30])
        f.seek(info.header_offset + 30 + name_len + extra_len)
        return f.read(info.compress_size)


def check_index(old_index, new_index, old_part, new_part, problem):
    """Every row block's offset still points at the same record."""
    old_recs, new_recs = records(old_part), records(new_part)
    old_at = {o: raw for o, _, _, raw in old_recs}
    new_at = {o: raw for o, _, _, raw in new_recs}
    a, b = records(old_index), records(new_index)
    if [(rt, len(p)) for _, rt, p, _ in a] != [(rt, len(p)) for _, rt, p, _ in b]:
        problem("a binary index part changed its records")
        return
    for (_, rt, p, _), (_, _, q, _) in zip(a, b):
        if rt != INDEX_ROW_BLOCK:
            if p != q:
                problem("a binary index record other than a row block changed")
            continue
        # BrtIndexRowBlock: grbitRowMask (4), then ibBaseOffset (8); the
        # original's offsets landing on its records confirm the layout.
        old_offset, new_offset = struct.unpack_from("<Q", p, 4)[0], struct.unpack_from("<Q", q, 4)[0]
        if old_offset not in old_at:
            problem(f"the original's row block offset {old_offset} is not at a record")
        elif p[:4] != q[:4] or p[12:] != q[12:] or old_at[old_offset] != new_at.get(new_offset):
            problem(f"a row block offset {old_offset} -> {new_offset} does not follow its record")


def check_lossless(before, after, problem):
    old, new = before.zip.infolist(), after.zip.infolist()
    if [i.filename for i in old] != [i.filename for i in new]:
        problem("the parts or their order changed")
        return
    view_parts = {before.workbook_part} | {s["part"] for s in before.facts["sheets"]}
    index_of = {i: s["part"] for s in before.facts["sheets"] for i in s["index"]}
    for o, n in zip(old, new):
        a, b = before.zip.read(o), after.zip.read(n)
        if (o.CRC, o.compress_type, raw_entry(before.path, o)) == (n.CRC, n.compress_type, raw_entry(after.path, n)):
            continue
        if o.filename in view_parts:
            strip = lambda data: [(rt, raw) for _, rt, _, raw in outside_views(records(data))]  # noqa: E731
            if strip(a) != strip(b):
                problem(f"{o.filename}: changed outside its views block")
        elif o.filename in index_of and a != b:
            continue  # checked below with its sheet
        elif a != b:
            problem(f"{o.filename}: changed, but it holds no view state")
        else:
            problem(f"{o.filename}: same content, but its compressed bytes changed")
    # Whether or not an index changed, its offsets must still find their records.
    for index, sheet in index_of.items():
        old_sheet, new_sheet = before.zip.read(sheet), after.zip.read(sheet)
        old_index, new_index = before.zip.read(index), after.zip.read(index)
        if (old_sheet, old_index) != (new_sheet, new_index):
            check_index(old_index, new_index, old_sheet, new_sheet, problem)


def check(options, original, result, problem):
    before, after = Book(original), Book(result)
    views.check_views(options, before.facts, after.facts, problem)
    check_lossless(before, after, problem)
