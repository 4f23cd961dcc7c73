#!/usr/bin/python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/TARGET/) from the project's
small test files: whole files for the file-level targets, parts and streams taken
out of them for the in-memory ones, and the program's own version block from a build
(argument: the build folder). Run again when the test data changes."""
import os
import re
import struct
import sys
import zipfile

import xlrd.compdoc

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
corpus = os.path.join(root, "engine", "testdata", "corpus")
out = os.path.join(root, "fuzz", "corpus")
MAX = 40 * 1024


def write(target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data)


def small(folder, *suffixes):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.lower().endswith(suffixes) and 0 < os.path.getsize(path) <= MAX:
            yield name, open(path, "rb").read()


# Sheet kinds as the in-memory targets number them (first byte).
KINDS = {"worksheets": 0, "chartsheets": 1, "dialogsheets": 2, "macrosheets": 3}

def raw_streams(path):
    """Each deflated part's compressed bytes as its archive holds them."""
    package = zipfile.ZipFile(path)
    with open(path, "rb") as f:
        for info in package.infolist():
            if info.compress_type != zipfile.ZIP_DEFLATED or info.compress_size > MAX:
                continue
            f.seek(info.header_offset + 26)
            name_length, extra_length = struct.unpack("<HH", f.read(4))
            f.seek(info.header_offset + 30 + name_length + extra_length)
            yield info.filename, f.read(info.compress_size)


for name, data in small(corpus, ".xlsx", ".xlsm", ".xltx", ".xlsb"):
    write("zip_archive", name, data)
    try:
        # Streams as real writers compress them; the change: a few bytes near the start replaced.
        # The three largest streams of each archive up to 16 KB: each writer's way of compressing.
        streams = sorted(((len(raw), part, raw) for part, raw in raw_streams(os.path.join(corpus, name))
                          if len(raw) <= 16 * 1024), reverse=True)[:3]
        for _, part, raw in streams:
            write("deflate_symbols", name + "-" + part.replace("/", "_"), bytes([8, 20, 40, 61]) + raw)
    except (zipfile.BadZipFile, struct.error):
        pass
    write("workbook", name, data)
    try:
        package = zipfile.ZipFile(os.path.join(corpus, name))
    except zipfile.BadZipFile:
        continue
    for part in package.namelist():
        folder = part.split("/")[-2] if "/" in part else ""
        if part.endswith(".xml") and (folder in KINDS or part.endswith("workbook.xml")):
            write("ooxml_parts", name + "-" + part.replace("/", "_"), bytes([KINDS.get(folder, 0)]) + package.read(part)[:MAX])
        if part.endswith(".bin") and folder in KINDS:
            write("xlsb_records", name + "-" + part.replace("/", "_"), bytes([KINDS[folder]]) + package.read(part)[:MAX])
        if part.endswith("workbook.bin"):
            write("xlsb_records", name + "-" + part.replace("/", "_"), b"\x80" + package.read(part)[:MAX])

# What other writers make of such a package: its XML parts in UTF-16, and
# bytes after its end record (padding, an appended signature).
panes = open(os.path.join(corpus, "xlsxwriter-panes01.xlsx"), "rb").read()
package = zipfile.ZipFile(os.path.join(corpus, "xlsxwriter-panes01.xlsx"))
for part, codec, bom in (("xl/worksheets/sheet1.xml", "utf-16-le", b"\xff\xfe"),
                         ("xl/workbook.xml", "utf-16-be", b"\xfe\xff")):
    text = package.read(part).decode("utf-8").replace('encoding="UTF-8"', 'encoding="UTF-16"', 1)
    write("ooxml_parts", "utf16-" + part.replace("/", "_"), b"\0" + bom + text.encode(codec))
write("zip_archive", "trailing-xlsxwriter-panes01.xlsx", panes + bytes(-len(panes) % 4096))
write("workbook", "trailing-xlsxwriter-panes01.xlsx", panes + b"\r\n-- signed --\r\n")

for name, data in small(corpus, ".xls"):
    write("compound_file", name, data)
    write("workbook", name, data)
    try:
        doc = xlrd.compdoc.CompDoc(data, logfile=open(os.devnull, "w"))
        stream = doc.get_named_stream("Workbook") or doc.get_named_stream("Book")
    except Exception:
        continue
    if stream:
        write("biff_records", name + ".stream", stream[:MAX])

for name, data in small(corpus, ".xml"):
    write("spreadsheetml", name, data)
    write("workbook", name, data)

settings_data = os.path.join(root, "settings", "tests", "data")
for name, data in small(settings_data, ".ini"):
    # The first byte picks the byte-order mark the target puts first; these files carry their own.
    write("settings_file", name, b"\0" + data)

if len(sys.argv) > 1:
    generated = open(os.path.join(sys.argv[1], "version", "generated", "version_block.cpp")).read()
    body = generated[generated.index("{") + 1:generated.rindex("}")]
    block = bytes(int(x, 16) for x in re.findall(r"0x([0-9a-fA-F]{2})", body))
    write("version_block", "tidybook.block", block)
    write("version_block", "cut.block", block[:200])
