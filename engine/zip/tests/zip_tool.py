#!/usr/bin/env python3
"""Python's zipfile as an independent writer and reader for the ZIP tests.

  zip_tool.py make OUTDIR [ARCHIVE...]    write the fixture archives, and in OUTDIR/python Python's
                                          listing of each one it reads and of each ARCHIVE
  zip_tool.py list ARCHIVE                one line per entry: name, method, flags, crc, sizes, offset; then start_dir
  zip_tool.py verify SOURCE RESULT CHANGES
                                          RESULT is SOURCE rewritten with CHANGES (lines: name, file holding
                                          the new prefix, length of the old prefix it replaces, tab-separated):
                                          the same entries in the same order, changed ones reading as the new
                                          prefix plus the rest of the old content, the others byte for byte
                                          as they were, the same comment and bytes after the end record
"""
import io
import os
import random
import struct
import sys
import zipfile
import zlib


def sheet_xml(rows, seed):
    """A worksheet-like part: view elements first, then many rows of varied cells."""
    rnd = random.Random(seed)
    out = [
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<sheetViews><sheetView tabSelected="1" zoomScale="85" workbookViewId="0">'
        '<selection activeCell="C7" sqref="C7"/></sheetView></sheetViews><sheetData>'
    ]
    for r in range(1, rows + 1):
        cells = []
        for c in "ABCDEFGH":
            kind = rnd.random()
            if kind < 0.5:
                cells.append(f'<c r="{c}{r}"><v>{rnd.randint(0, 10**rnd.randint(1, 9))}</v></c>')
            elif kind < 0.8:
                cells.append(f'<c r="{c}{r}" t="s"><v>{rnd.randint(0, 5000)}</v></c>')
            else:
                cells.append(f'<c r="{c}{r}" s="{rnd.randint(1, 9)}"><f>SUM({c}1:{c}{r})</f><v>{rnd.random():.6f}</v></c>')
        out.append(f'<row r="{r}">' + "".join(cells) + "</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out).encode()


SMALL = {
    "[Content_Types].xml": b'<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
    "_rels/.rels": b'<?xml version="1.0"?><Relationships/>' * 3,
    "xl/workbook.xml": b'<workbook><bookViews><workbookView activeTab="1"/></bookViews><sheets/></workbook>' * 20,
    "xl/worksheets/sheet1.xml": sheet_xml(200, 1),
    "docProps/empty.txt": b"",
}
# Long runs: inflate still has output to give after the last input byte is taken.
for k in range(8):
    SMALL[f"xl/media/run{k}.bin"] = b"ab" * (50000 + 13 * k) + b"." * (1000 + 7 * k)


def write_all(zf, entries, method):
    for name, data in entries.items():
        zf.writestr(zipfile.ZipInfo(name, (2020, 1, 2, 3, 4, 6)), data, compress_type=method)


class Unseekable(io.RawIOBase):
    """A write-only stream: zipfile then writes data descriptors."""

    def __init__(self, sink):
        self.sink = sink

    def writable(self):
        return True

    def write(self, b):
        self.sink.write(b)
        return len(b)


def patch_entry(data, name, local_patch, central_patch):
    """Applies patch(buffer, header_offset) to the local header and the central record of one entry."""
    buf = bytearray(data)
    zf = zipfile.ZipFile(io.BytesIO(data))
    info = zf.getinfo(name)
    local_patch(buf, info.header_offset)
    pos = zf.start_dir
    for i in zf.infolist():
        n, m, k = struct.unpack_from("<HHH", buf, pos + 28)
        if i.filename == name:
            central_patch(buf, pos)
        pos += 46 + n + m + k
    return bytes(buf)


def hand_made(entries, descriptor_signature, zip64_central):
    """Forms zipfile never writes: descriptors without a signature, and central
    records that keep their sizes and offset in a ZIP64 block."""
    out = bytearray()
    central = bytearray()
    for name, data in entries.items():
        raw = name.encode()
        packer = zlib.compressobj(6, zlib.DEFLATED, -15)
        packed = packer.compress(data) + packer.flush()
        crc = zlib.crc32(data)
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 8, 8, 0, 0x21, 0, 0, 0, len(raw), 0) + raw + packed
        if descriptor_signature:
            out += struct.pack("<I", 0x08074B50)
        out += struct.pack("<III", crc, len(packed), len(data))
        if zip64_central:
            extra = struct.pack("<HHQQQ", 1, 24, len(data), len(packed), offset)
            sizes = (0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
        else:
            extra, sizes = b"", (len(packed), len(data), offset)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 45 if zip64_central else 20, 8, 8, 0, 0x21,
                               crc, sizes[0], sizes[1], len(raw), len(extra), 0, 0, 0, 0o644 << 16, sizes[2])
        central += raw + extra
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(out), 0)
    return bytes(out + central + end)


def make(outdir):
    os.makedirs(outdir, exist_ok=True)

    def save(name, data):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)

    def flip_crc(b, pos):
        b[pos + (14 if b[pos:pos + 4] == b"PK\x03\x04" else 16)] ^= 0x55

    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as zf:
        write_all(zf, SMALL, zipfile.ZIP_DEFLATED)
        zf.comment = "作成: fixture".encode()
    deflated = buf.getvalue()
    save("deflated.zip", deflated)

    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as zf:
        write_all(zf, SMALL, zipfile.ZIP_STORED)
    save("stored.zip", buf.getvalue())

    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as zf:
        write_all(zf, SMALL, zipfile.ZIP_DEFLATED)
    deflated_without_comment = buf.getvalue()

    buf = io.BytesIO()
    with zipfile.ZipFile(Unseekable(buf), "w") as zf:
        write_all(zf, SMALL, zipfile.ZIP_DEFLATED)
    save("descriptors.zip", buf.getvalue())

    odd_names = dict(SMALL)
    odd_names["../outside.xml"] = b"<never-extracted/>"
    odd_names["/absolute.xml"] = b"<never-extracted/>"
    hand = hand_made(odd_names, False, True)
    save("hand_made.zip", hand)

    def long_name(b, pos):
        if b[pos:pos + 4] == b"PK\x01\x02":
            struct.pack_into("<H", b, pos + 28, 0xFF3F)

    save("central_past_end.zip", patch_entry(hand, "/absolute.xml", lambda b, p: None, long_name))

    buf = io.BytesIO()
    with zipfile.ZipFile(Unseekable(buf), "w", zipfile.ZIP_DEFLATED) as zf:
        for name, data in SMALL.items():
            with zf.open(name, "w", force_zip64=True) as f:
                f.write(data)
    save("descriptors64.zip", buf.getvalue())

    # ZIP64: local headers with ZIP64 blocks, and (by lowering zipfile's limit) a ZIP64 end record.
    buf = io.BytesIO()
    limit = zipfile.ZIP_FILECOUNT_LIMIT
    zipfile.ZIP_FILECOUNT_LIMIT = 2
    try:
        with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as zf:
            for name, data in SMALL.items():
                with zf.open(name, "w", force_zip64=True) as f:
                    f.write(data)
            zf.comment = b"zip64"
    finally:
        zipfile.ZIP_FILECOUNT_LIMIT = limit
    zip64 = buf.getvalue()
    save("zip64.zip", zip64)

    # Large sheet parts for the splice path; several, so that the boundaries fall at various bits.
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as zf:
        zf.writestr("[Content_Types].xml", SMALL["[Content_Types].xml"])
        for i in range(1, 7):
            zf.writestr(f"xl/worksheets/sheet{i}.xml", sheet_xml(5000 + 300 * i, 100 + i))
        zf.writestr("xl/styles.xml", b"<styleSheet/>")
        zf.writestr("xl/media/image1.bin", random.Random(5).randbytes(300000),
                    compress_type=zipfile.ZIP_STORED)
    large = buf.getvalue()
    save("large.zip", large)
    save("large_bad_crc.zip", patch_entry(large, "xl/worksheets/sheet3.xml", flip_crc, flip_crc))

    # A small sheet whose rows copy, more than 4 KiB after its views, a string from before them.
    marked = b'<sheetPr codeName="FarCopiedName_0123456789_abcdefghij"/>'
    far = (b'<?xml version="1.0"?><worksheet>' + marked +
           b'<sheetViews><sheetView zoomScale="150" workbookViewId="0"/></sheetViews><sheetData>' +
           random.Random(11).randbytes(3000).hex().encode() + marked + sheet_xml(150, 12)[200:])
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as zf:
        zf.writestr("xl/worksheets/sheet1.xml", far)
    save("far_copy.zip", buf.getvalue())

    # Bytes after the end record that its comment does not cover: padding to a
    # block size, a signature appended by a filing system; also after a
    # comment, and after ZIP64 end records.
    save("trailing.zip", deflated_without_comment + bytes(-len(deflated_without_comment) % 4096))
    save("comment_trailing.zip", deflated + b"\r\nSIGNED 2027-01-05 by the archive\x00\x01")
    save("zip64_trailing.zip", zip64 + b"\x00" * 300)
    # The bytes after it hold an end record's signature: a reader that searches
    # from the back takes it for the end. Also bytes after a comment that runs
    # past the end of the file, and more bytes after it than a reader searches.
    save("fake_end.zip", deflated + b"\x00" * 40 + b"PK\x05\x06" + b"\xff" * 30)
    save("fake_end_short.zip", deflated + b"PK\x05\x06\x00\x00")
    save("comment_past_end.zip", deflated[:-3])
    save("far_trailing.zip", deflated_without_comment + b"\x00" * 70000)

    # Hostile and damaged archives.
    save("empty.zip", b"")
    save("garbage.zip", random.Random(7).randbytes(4000))
    save("truncated.zip", deflated[: len(deflated) * 2 // 3])

    save("bad_crc.zip", patch_entry(deflated, "xl/worksheets/sheet1.xml", flip_crc, flip_crc))

    def set_method(b, pos):
        struct.pack_into("<H", b, pos + (8 if b[pos:pos + 4] == b"PK\x03\x04" else 10), 14)

    save("unsupported_method.zip", patch_entry(deflated, "xl/workbook.xml", set_method, set_method))

    def set_encrypted(b, pos):
        at = pos + (6 if b[pos:pos + 4] == b"PK\x03\x04" else 8)
        struct.pack_into("<H", b, at, struct.unpack_from("<H", b, at)[0] | 1)

    save("encrypted.zip", patch_entry(deflated, "xl/workbook.xml", set_encrypted, set_encrypted))

    def grow_compressed(b, pos):
        if b[pos:pos + 4] == b"PK\x01\x02":
            struct.pack_into("<I", b, pos + 20, struct.unpack_from("<I", b, pos + 20)[0] + 200)

    save("overlapping.zip", patch_entry(deflated, "_rels/.rels", lambda b, p: None, grow_compressed))

    # A bomb: 64 MiB of zeros declared as 1000 bytes.
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as zf:
        zf.writestr("xl/workbook.xml", b"<workbook/>")
        zf.writestr("xl/worksheets/sheet1.xml", bytes(64 << 20))

    def declare_small(b, pos):
        local = b[pos:pos + 4] == b"PK\x03\x04"
        struct.pack_into("<I", b, pos + (22 if local else 24), 1000)

    save("bomb.zip", patch_entry(buf.getvalue(), "xl/worksheets/sheet1.xml", declare_small, declare_small))

    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as zf:
        zf.writestr("xl/workbook.xml", b"<workbook/>")
        zf.writestr("XL/Workbook.xml", b"<workbook/>")
    save("duplicate.zip", buf.getvalue())


def listing(path):
    """Python's view of an archive; every entry is inflated, so that one Python cannot read fails here."""
    lines = []
    with zipfile.ZipFile(path) as zf:
        for i in zf.infolist():
            with zf.open(i) as src:  # checks the CRC at the end
                while src.read(1 << 20):
                    pass
            lines.append(b"%s\t%d\t%d\t%d\t%d\t%d\t%d\n" % (
                i.orig_filename.encode("utf-8", "surrogateescape"), i.compress_type, i.flag_bits, i.CRC,
                i.compress_size, i.file_size, i.header_offset))
        lines.append(b"start_dir\t%d\n" % zf.start_dir)
    return b"".join(lines)


def write_listings(outdir, archives):
    """Listings of the archives Python reads; the damaged ones get none."""
    os.makedirs(os.path.join(outdir, "python"), exist_ok=True)
    for path in archives:
        try:
            text = listing(path)
        except Exception:  # whatever Python refuses, it does not read
            continue
        with open(os.path.join(outdir, "python", os.path.basename(path) + ".tsv"), "wb") as f:
            f.write(text)


def raw_entries(path):
    """Each entry's bytes from its local header to the next entry, in file order."""
    with zipfile.ZipFile(path) as zf:
        infos = sorted(zf.infolist(), key=lambda i: i.header_offset)
        ends = [i.header_offset for i in infos[1:]] + [zf.start_dir]
    with open(path, "rb") as f:
        data = f.read()
    return {i.orig_filename: data[i.header_offset:end] for i, end in zip(infos, ends)}


def trailing_bytes(path):
    """What follows the end record's comment, the end record found as zipfile
    finds it: its signature's last place in the file's last 64 KiB."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.rfind(b"PK\x05\x06", max(0, len(data) - 22 - 0xFFFF))
    return data[at + 22 + struct.unpack_from("<H", data, at + 20)[0]:]


def verify(source, result, changes_file):
    problems = []
    changes = {}
    with open(changes_file, "rb") as f:
        for line in f.read().decode("utf-8").split("\n"):
            if line:
                name, prefix_file, old_prefix = line.split("\t")
                with open(prefix_file, "rb") as p:
                    changes[name] = (p.read(), int(old_prefix))
    if trailing_bytes(result) != trailing_bytes(source):
        problems.append(f"bytes after the end record {trailing_bytes(result)!r} instead of {trailing_bytes(source)!r}")
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(result) as new:
        if [i.orig_filename for i in new.infolist()] != [i.orig_filename for i in old.infolist()]:
            problems.append(f"entries differ: {new.namelist()} instead of {old.namelist()}")
        if new.comment != old.comment:
            problems.append(f"comment {new.comment!r} instead of {old.comment!r}")
        bad = new.testzip()
        if bad:
            problems.append(f"{bad}: CRC or data wrong")
        for name, (prefix, old_prefix) in changes.items():
            if new.read(name) != prefix + old.read(name)[old_prefix:]:
                problems.append(f"{name}: not the new prefix plus the rest of the old content")
    before, after = raw_entries(source), raw_entries(result)
    for name, raw in before.items():
        if name not in changes and after.get(name) != raw:
            problems.append(f"{name}: unchanged entry not copied byte for byte")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make":
        make(sys.argv[2])
        fixtures = sorted(os.path.join(sys.argv[2], n) for n in os.listdir(sys.argv[2]) if n.endswith(".zip"))
        write_listings(sys.argv[2], fixtures + sys.argv[3:])
    elif command == "list":
        sys.stdout.buffer.write(listing(sys.argv[2]))
    elif command == "verify":
        sys.exit(verify(sys.argv[2], sys.argv[3], sys.argv[4]))
    else:
        sys.exit(f"unknown command {command}")
