#!/usr/bin/python3
"""Compound files for the tests, read and written independently of ours.

usage: cfb_tool.py make FIXTURES CORPUS   listings of the corpus by xlrd, generated files (version 3 and 4,
                                          hostile ones) and what they hold
       cfb_tool.py check FILE PREFIX [ORIGINAL EDITED]
                                          FILE must hold exactly the streams in the files of the current
                                          folder named PREFIX + the quoted entry path, read by xlrd
                                          (version 3) and by the reader below, with a sound structure;
                                          with ORIGINAL, its directory must be ORIGINAL's but for the
                                          start and size of the stream EDITED and of the mini stream
       cfb_tool.py cells FILE ORIGINAL    xlrd opens both as workbooks with the same cells

xlrd's reader places sectors after a 512-byte header whatever the sector size, so version 4 files are
read by the small reader here only."""
import os
import struct
import sys
import urllib.parse

ENDOFCHAIN, FREESECT, FATSECT, DIFSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFC
NOSTREAM = 0xFFFFFFFF
SIGNATURE = bytes.fromhex("D0CF11E0A1B11AE1")
CUTOFF = 4096


# ---------------------------------------------------------------- writing

def _entry(name, etype, left=NOSTREAM, right=NOSTREAM, child=NOSTREAM, start=ENDOFCHAIN, size=0, high=0):
    raw = name.encode("utf-16-le") + b"\0\0" if name else b""
    return (raw.ljust(64, b"\0") + struct.pack("<HBB3I", len(raw), etype, 1, left, right, child) + bytes(16) +
            bytes(4) + bytes(16) + struct.pack("<IIII", start, size & 0xFFFFFFFF, (size >> 32) | high, 0)[:12])


def _tree(ids, key):
    """Root of a balanced tree of the sibling ids (ordered by key); returns (root, links)."""
    ids = sorted(ids, key=key)
    links = {}

    def build(lo, hi):
        if lo >= hi:
            return NOSTREAM
        mid = (lo + hi) // 2
        links[ids[mid]] = (build(lo, mid), build(mid + 1, hi))
        return ids[mid]
    return build(0, len(ids)), links


def build(streams, version=3, high_size_junk=0):
    """A compound file holding `streams` ({"Name" or "Storage/Name": bytes}); returns (bytes, layout)."""
    ss = 512 if version == 3 else 4096
    per = ss // 4
    paths = sorted(streams)
    # Directory: root, storages, streams.
    names = [("Root Entry", 5, None)]
    index = {"": 0}
    for p in paths:
        parts = p.split("/")
        for depth in range(1, len(parts) + 1):
            key = "/".join(parts[:depth])
            if key not in index:
                index[key] = len(names)
                names.append((parts[depth - 1], 2 if depth == len(parts) else 1, "/".join(parts[:depth - 1])))
    sectors = []  # list of bytes blobs, one per sector
    fat = []

    def alloc(blob, unit, table, store):
        n = (len(blob) + unit - 1) // unit
        first = len(store)
        for i in range(n):
            store.append(blob[i * unit:(i + 1) * unit].ljust(unit, b"\0"))
            table.append(first + i + 1 if i + 1 < n else ENDOFCHAIN)
        return first if n else ENDOFCHAIN

    starts = {}
    mini, minifat = [], []
    for p in paths:
        data = streams[p]
        if len(data) >= CUTOFF:
            starts[p] = alloc(data, ss, fat, sectors)
        elif data:
            starts[p] = alloc(data, 64, minifat, mini)
        else:
            starts[p] = ENDOFCHAIN
    mini_blob = b"".join(mini)
    root_start = alloc(mini_blob, ss, fat, sectors)
    minifat_start = alloc(b"".join(struct.pack("<I", x) for x in minifat), ss, fat, sectors) if minifat else ENDOFCHAIN
    n_minifat = len(sectors) - minifat_start if minifat else 0

    children = {}
    for i, (name, etype, parent) in enumerate(names[1:], 1):
        children.setdefault(index[parent], []).append(i)
    links, child_of = {}, {}
    for parent, ids in children.items():
        root, l = _tree(ids, lambda i: (len(names[i][0]), names[i][0].upper()))
        child_of[parent] = root
        links.update(l)
    full = {v: k for k, v in index.items()}
    entries = []
    for i, (name, etype, parent) in enumerate(names):
        left, right = links.get(i, (NOSTREAM, NOSTREAM))
        child = child_of.get(i, NOSTREAM)
        if etype == 5:
            entries.append(_entry(name, 5, child=child, start=root_start, size=len(mini_blob)))
        elif etype == 1:
            entries.append(_entry(name, 1, left, right, child))
        else:
            p = full[i]
            entries.append(_entry(name, 2, left, right, start=starts[p], size=len(streams[p]), high=high_size_junk))
    dir_blob = b"".join(entries)
    dir_blob += b"".join(_entry("", 0) for _ in range((-len(entries)) % (ss // 128)))
    dir_start = alloc(dir_blob, ss, fat, sectors)

    # FAT and DIFAT sectors at the end, each listed in the FAT.
    n_fat = n_difat = 0
    while True:
        total = len(sectors) + n_fat + n_difat
        need_fat = (total + per - 1) // per
        need_difat = max(0, (need_fat - 109 + per - 2) // (per - 1))
        if (need_fat, need_difat) == (n_fat, n_difat):
            break
        n_fat, n_difat = need_fat, need_difat
    fat_first = len(sectors)
    difat_first = fat_first + n_fat
    fat += [FATSECT] * n_fat + [DIFSECT] * n_difat
    fat += [FREESECT] * (n_fat * per - len(fat))
    for i in range(n_fat):
        sectors.append(b"".join(struct.pack("<I", x) for x in fat[i * per:(i + 1) * per]))
    fat_ids = list(range(fat_first, fat_first + n_fat))
    rest = fat_ids[109:]
    for d in range(n_difat):
        chunk = rest[d * (per - 1):(d + 1) * (per - 1)]
        chunk += [FREESECT] * (per - 1 - len(chunk))
        chunk.append(difat_first + d + 1 if d + 1 < n_difat else ENDOFCHAIN)
        sectors.append(b"".join(struct.pack("<I", x) for x in chunk))
    header_difat = (fat_ids[:109] + [FREESECT] * 109)[:109]
    header = (SIGNATURE + bytes(16) + struct.pack("<HHHHH", 0x3E, version, 0xFFFE, 9 if version == 3 else 12, 6) +
              bytes(6) + struct.pack("<IIIIIIIII", len(dir_blob) // ss if version == 4 else 0, n_fat, dir_start, 0,
                                     CUTOFF, minifat_start, n_minifat,
                                     difat_first if n_difat else ENDOFCHAIN, n_difat) +
              b"".join(struct.pack("<I", x) for x in header_difat))
    header = header.ljust(ss, b"\0")
    layout = {"ss": ss, "fat_first": fat_first, "dir_start": dir_start, "root_start": root_start,
              "minifat_start": minifat_start, "starts": starts, "index": index, "difat_first": difat_first,
              "n_difat": n_difat}
    return header + b"".join(sectors), layout


# ---------------------------------------------------------------- reading (independent of xlrd)

def read_all(data, info=None):
    """{path: bytes} of every stream, by a plain reading of the format; raises on damage.
    `info` (a dict), when given, receives "high" (each stream's stored high half of the size),
    "entries" (path -> the entry's 128 bytes; the root's path is "") and "problems" (what a strict
    reader would object to: FAT and DIFAT sectors not marked as such, a sector in two chains, a
    chain longer than its stream needs)."""
    info = {} if info is None else info
    info.update(high={}, entries={}, problems=[])
    problems = info["problems"]
    if data[:8] != SIGNATURE:
        raise ValueError("not a compound file")
    version, = struct.unpack_from("<H", data, 0x1A)
    ss = 1 << struct.unpack_from("<H", data, 0x1E)[0]
    n_fat, dir_start = struct.unpack_from("<II", data, 0x2C)
    minifat_start, n_minifat, difat_start, n_difat = struct.unpack_from("<IIII", data, 0x3C)
    per = ss // 4

    def sector(n):
        off = (n + 1) * ss
        if off + ss > len(data) + (ss if off < len(data) else 0):
            raise ValueError(f"sector {n} outside the file")
        return data[off:off + ss]

    fat_ids = list(struct.unpack_from("<109I", data, 0x4C))
    d = difat_start
    difat_ids = []
    for _ in range(n_difat):
        difat_ids.append(d)
        vals = struct.unpack(f"<{per}I", sector(d))
        fat_ids += vals[:-1]
        d = vals[-1]
    fat_ids = fat_ids[:n_fat]
    fat = []
    for f in fat_ids:
        fat += struct.unpack(f"<{per}I", sector(f))
    problems += [f"FAT sector {f} marked {fat[f]:#x}" for f in fat_ids if fat[f] != FATSECT]
    problems += [f"DIFAT sector {f} marked {fat[f]:#x}" for f in difat_ids if fat[f] != DIFSECT]
    used, mini_used = set(fat_ids) | set(difat_ids), set()

    def claim(sectors, pool, what):
        if pool & set(sectors):
            problems.append(f"{what} shares sectors")
        pool |= set(sectors)

    def chain(start, table, limit):
        out, seen = [], set()
        while start != ENDOFCHAIN:
            if start in seen or start >= len(table) or len(out) > limit:
                raise ValueError("bad chain")
            seen.add(start)
            out.append(start)
            start = table[start]
        return out

    limit = len(data) // ss + 1
    dir_chain = chain(dir_start, fat, limit)
    claim(dir_chain, used, "directory")
    dir_data = b"".join(sector(s) for s in dir_chain)
    ents = [dir_data[i:i + 128] for i in range(0, len(dir_data), 128)]

    def field(e):
        nlen, etype, _, left, right, child = struct.unpack_from("<HBB3I", e, 64)
        start, lo, hi = struct.unpack_from("<III", e, 116)
        size = lo if version == 3 else lo | (hi << 32)
        return e[:max(nlen - 2, 0)].decode("utf-16-le"), etype, left, right, child, start, size

    root = field(ents[0])
    info["entries"][""] = ents[0]
    root_chain = chain(root[5], fat, limit) if root[6] else []
    claim(root_chain, used, "mini stream")
    mini_data = b"".join(sector(s) for s in root_chain)[:root[6]]
    if root[6] % 64:
        problems.append("mini stream size not a multiple of 64")
    minifat = []
    if minifat_start != ENDOFCHAIN:
        minifat_chain = chain(minifat_start, fat, limit)
        claim(minifat_chain, used, "mini FAT")
        for s in minifat_chain:
            minifat += struct.unpack(f"<{per}I", sector(s))

    def stream_chain(start, size, table, unit, pool, path):
        c = chain(start, table, len(table))
        claim(c, pool, path)
        if len(c) != (size + unit - 1) // unit:
            problems.append(f"{path}: {len(c)} sectors for {size} bytes")
        return c

    out = {}

    def walk(i, prefix, seen):
        if i == NOSTREAM:
            return
        if i in seen:
            raise ValueError("directory loops")
        seen.add(i)
        name, etype, left, right, child, start, size = field(ents[i])
        walk(left, prefix, seen)
        walk(right, prefix, seen)
        path = prefix + name
        info["high"][path] = struct.unpack_from("<I", ents[i], 124)[0]
        info["entries"][path] = ents[i]
        if etype == 1:
            walk(child, path + "/", seen)
        elif etype == 2:
            if size == 0:
                out[path] = b""
            elif size < CUTOFF:
                c = stream_chain(start, size, minifat, 64, mini_used, path)
                out[path] = b"".join(mini_data[m * 64:(m + 1) * 64] for m in c)[:size]
            else:
                c = stream_chain(start, size, fat, ss, used, path)
                out[path] = b"".join(sector(s) for s in c)[:size]
            if len(out[path]) != size:
                raise ValueError(f"stream {path} shorter than its size")
    walk(root[4], "", set())
    return out


def read_xlrd(data):
    """{path: bytes} of every stream as xlrd's compound-file reader sees it."""
    import io
    from xlrd import compdoc
    # xlrd refuses a byte order mark other than FE FF, which the format
    # ignores (it is little-endian whatever the mark says).
    doc = compdoc.CompDoc(data[:0x1C] + b"\xFE\xFF" + data[0x1E:], logfile=io.StringIO())
    out = {}

    def walk(did, prefix):
        for c in doc.dirlist[did].children:
            node = doc.dirlist[c]
            if node.etype == 1:
                walk(c, prefix + node.name + "/")
            elif node.etype == 2:
                out[prefix + node.name] = doc.get_named_stream(prefix + node.name) or b""
    walk(0, "")
    return out


# ---------------------------------------------------------------- fixtures

def quote(path):
    return urllib.parse.quote(path, safe="")


def write_streams(folder, streams):
    os.makedirs(folder, exist_ok=True)
    for p, data in streams.items():
        with open(os.path.join(folder, quote(p)), "wb") as f:
            f.write(data)


def pattern(n, seed):
    """Bytes that differ at every sector and mini sector boundary (period 251, a prime)."""
    period = bytes((seed + i * 7) & 0xFF for i in range(251))
    return (period * (n // 251 + 1))[:n]


def generated_files():
    """Generated valid files: name -> (version, streams)."""
    return {
        "v4-mixed.cfb": (4, {"Workbook": pattern(9000, 1), "Small": pattern(100, 2),
                             "Storage/Inner": pattern(5000, 3), "Storage/Tiny": pattern(70, 4), "Empty": b"",
                             "表/記号\U0001D11E": pattern(90, 16)}),
        "v4-mini-workbook.cfb": (4, {"Workbook": pattern(3000, 5), "\x05SummaryInformation": pattern(200, 6)}),
        "v3-mixed.cfb": (3, {"Workbook": pattern(9000, 7), "Small": pattern(100, 8), "Storage/Inner": pattern(5000, 9)}),
        "v3-mini-workbook.cfb": (3, {"Workbook": pattern(4000, 10), "Other": pattern(300, 11)}),
        # Workbook, directory and FAT fill the one FAT sector exactly.
        "v3-full-fat.cfb": (3, {"Workbook": pattern(126 * 512 - 20, 12)}),
        # 109 full FAT sectors: the header's DIFAT is full, one more needs a DIFAT sector.
        "v3-fat-109.cfb": (3, {"Workbook": pattern((109 * 128 - 110) * 512 - 20, 15)}),
        "v3-difat.cfb": (3, {"Workbook": pattern(110 * 128 * 512, 13), "Small": pattern(1000, 14)}),
    }


def patch32(data, offset, value):
    return data[:offset] + struct.pack("<I", value) + data[offset + 4:]


def hostile_files():
    """Damaged files: name -> bytes."""
    out = {}
    base, lay = build({"Workbook": pattern(6000, 1), "Small": pattern(300, 2), "Second": pattern(5000, 3)})
    ss = lay["ss"]

    def fat_entry(data, sector, value):
        return patch32(data, (lay["fat_first"] + 1) * ss + 4 * sector, value)

    def dir_field(data, entry, offset, value):
        return patch32(data, (lay["dir_start"] + 1) * ss + 128 * entry + offset, value)

    wb = lay["starts"]["Workbook"]
    out["fat-loop.cfb"] = fat_entry(base, wb + 5, wb + 2)
    out["chain-past-end.cfb"] = fat_entry(base, wb + 5, 0x00FFFFFF)
    out["chain-free-link.cfb"] = fat_entry(base, wb + 5, FREESECT)
    out["chains-cross.cfb"] = fat_entry(base, lay["starts"]["Second"] + 3, wb + 4)
    out["size-past-chain.cfb"] = dir_field(base, lay["index"]["Workbook"], 0x78, 20000)
    # The directory's root child links back to itself through a sibling.
    ids = lay["index"]
    out["directory-loop.cfb"] = dir_field(base, ids["Workbook"], 0x44, ids["Workbook"])
    out["directory-link-outside.cfb"] = dir_field(base, ids["Workbook"], 0x48, 5000)
    out["mini-chain-loop.cfb"] = patch32(base, (lay["minifat_start"] + 1) * ss + 4 * (lay["starts"]["Small"] + 2),
                                         lay["starts"]["Small"])
    out["fat-count-huge.cfb"] = patch32(base, 0x2C, 0x7FFFFFFF)
    out["truncated.cfb"] = base[:len(base) - 3 * ss]
    v4, lay4 = build({"Workbook": pattern(9000, 1)}, version=4)
    out["v4-size-4gib.cfb"] = patch32(patch32(v4, (lay4["dir_start"] + 1) * 4096 + 128 * 1 + 0x78, 0), (lay4["dir_start"] + 1) * 4096 + 128 + 0x7C, 1)
    # A DIFAT chain that points back to itself: needs more than 109 FAT sectors.
    big, layb = build({"Workbook": pattern(110 * 128 * 512, 1)})
    # The header claims more FAT sectors, so the reader follows the DIFAT chain into its loop.
    looped = patch32(big, (layb["difat_first"] + 1) * 512 + 127 * 4, layb["difat_first"])
    out["difat-loop.cfb"] = patch32(patch32(looped, 0x2C, 400), 0x48, 3)
    out["not-compound.cfb"] = b"This is not a workbook at all, only a line of text in a file.\n"
    return out


def make(fixtures, corpus):
    xlrd_dir = os.path.join(fixtures, "xlrd")
    os.makedirs(xlrd_dir, exist_ok=True)
    listing = []
    for name in sorted(os.listdir(corpus)):
        path = os.path.join(corpus, name)
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != SIGNATURE:
            continue
        try:
            streams = read_xlrd(data)
        except Exception as e:  # xlrd refuses it: our reader must too
            listing.append(f"{name}\terror\t{type(e).__name__}")
            continue
        write_streams(os.path.join(xlrd_dir, name), streams)
        listing.append(f"{name}\tok\t{len(streams)}")
    with open(os.path.join(fixtures, "corpus.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(listing) + "\n")

    gen = os.path.join(fixtures, "generated")
    os.makedirs(gen, exist_ok=True)
    for name, (version, streams) in generated_files().items():
        data, _ = build(streams, version)
        if read_all(data) != streams:
            raise SystemExit(f"generated {name} does not read back")
        if version == 3 and read_xlrd(data) != streams:
            raise SystemExit(f"xlrd does not read generated {name} back")
        with open(os.path.join(gen, name), "wb") as f:
            f.write(data)
        write_streams(os.path.join(gen, name + ".streams"), streams)
    # Version 3 sizes whose high half is junk: readers use the low half.
    data, _ = build({"Workbook": pattern(5000, 1), "Small": pattern(10, 2)}, 3, high_size_junk=0xABCD0000)
    with open(os.path.join(gen, "v3-junk-high-size.cfb"), "wb") as f:
        f.write(data)

    # Bytes after the last sector the FAT describes (some writers leave them).
    version, streams = generated_files()["v3-full-fat.cfb"]
    data, _ = build(streams, version)
    with open(os.path.join(gen, "v3-trailing-bytes.cfb"), "wb") as f:
        f.write(data + pattern(700, 17))

    hostile = os.path.join(fixtures, "hostile")
    os.makedirs(hostile, exist_ok=True)
    for name, data in hostile_files().items():
        with open(os.path.join(hostile, name), "wb") as f:
            f.write(data)


# ---------------------------------------------------------------- checks of our output

def read_expected(prefix):
    out = {}
    for name in os.listdir("."):
        if name.startswith(prefix):
            with open(name, "rb") as f:
                out[urllib.parse.unquote(name[len(prefix):])] = f.read()
    return out


def check(file, prefix, original=None, edited=None):
    """The streams are those expected, the structure is sound, and against the original: every
    directory entry keeps its bytes but for the edited stream's (and the mini stream's) start
    and size, and in version 3 the edited stream's size has a high half of 0."""
    with open(file, "rb") as f:
        data = f.read()
    expected = read_expected(prefix)
    readers = [("own reader", read_all)]
    if struct.unpack_from("<H", data, 0x1A)[0] == 3:
        readers.append(("xlrd", read_xlrd))
    for label, reader in readers:
        got = reader(data)
        if got != expected:
            diff = sorted(k for k in set(got) | set(expected) if got.get(k) != expected.get(k))
            raise SystemExit(f"{label}: streams differ: {diff}")
    info = {}
    read_all(data, info)
    if info["problems"]:
        raise SystemExit(f"structure: {info['problems']}")
    if original:
        with open(original, "rb") as f:
            before = {}
            read_all(f.read(), before)
        if set(before["entries"]) != set(info["entries"]):
            raise SystemExit("directory entries differ")
        for path, old in before["entries"].items():
            new = info["entries"][path]
            if path in ("", edited):
                old, new = old[:0x74] + old[0x80:], new[:0x74] + new[0x80:]
            if old != new:
                raise SystemExit(f"directory entry {path!r} changed")
        moved = before["entries"][edited][0x74:0x80] != info["entries"][edited][0x74:0x80]
        if moved and struct.unpack_from("<H", data, 0x1A)[0] == 3 and info["high"][edited] != 0:
            raise SystemExit(f"{edited}: high half of the size is {info['high'][edited]}")
    print("ok")


def cells(file, original):
    """xlrd opens FILE as a workbook with the same sheets and cell values as ORIGINAL."""
    import io
    import xlrd

    def read(path):
        book = xlrd.open_workbook(path, logfile=io.StringIO())
        return [(s.name, [s.row_values(r) for r in range(s.nrows)]) for s in book.sheets()]
    got, want = read(file), read(original)
    if got != want:
        raise SystemExit("the workbooks' cells differ")
    print("ok")


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "check":
        check(*sys.argv[2:6])
    elif sys.argv[1] == "cells":
        cells(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)
