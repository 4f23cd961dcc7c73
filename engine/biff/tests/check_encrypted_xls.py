#!/usr/bin/python3
"""Checks an encrypted .xls the adapter saved, with readers independent of
ours: msoffcrypto-tool decrypts RC4 and RC4 CryptoAPI; XOR obfuscation,
which it cannot read, is undone here from the key in FILEPASS and read by
LibreOffice too; xlrd then reads the plaintext.

usage: check_encrypted_xls.py MODE KIND PASSWORD_FILE BEFORE AFTER [ARGS]
  MODE tidy or zoom SHEET ZOOM (as check_xls.py); KIND rc4, cryptoapi, xor.
The password is read from PASSWORD_FILE (UTF-8), never from the command line.
Also checked: the salt is not the input's; for CryptoAPI the `encryption`
stream decrypts under the new salt to the same property sets as before."""
import hashlib
import io
import os
import struct
import sys
import tempfile

import olefile
import xlrd

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_xls  # noqa: E402
sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testdata"))
import encrypted_workbook  # noqa: E402
import libreoffice  # noqa: E402

NEVER_ENCRYPTED = {0x0809, 0x002F, 0x0194, 0x0195, 0x00E1, 0x0196, 0x0138}


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 255
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for b in data:
        i = (i + 1) & 255
        j = (j + s[i]) & 255
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) & 255])
    return bytes(out)


def workbook_stream(ole):
    for name in ("Workbook", "Book"):
        if ole.exists(name):
            return name, ole.openstream(name).read()
    sys.exit("no workbook stream")


def file_pass(stream):
    at = 0
    while at + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, at)
        if rid == 0x2F:
            return at, stream[at + 4:at + 4 + size]
        at += 4 + size
    sys.exit("no FILEPASS")


def unxor(stream, password):
    """The plaintext of an XOR-obfuscated stream: the array from the password
    bytes and FILEPASS's key, each body byte ROL 3 then XOR entry (pos+size)%16."""
    at, body = file_pass(stream)
    key = struct.unpack_from("<H", body, len(body) - 4)[0]
    pw = password.encode("latin-1", "replace")[:15]  # the tests' XOR passwords are ASCII
    pad = bytes([0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80, 0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00])
    array = []
    for j, b in enumerate((pw + pad)[:16]):
        x = b ^ ((key >> 8) if j % 2 else (key & 0xFF))
        array.append(((x << 2) | (x >> 6)) & 0xFF)
    out = bytearray(stream)
    clear_end = at + 4 + len(body)
    at = 0
    while at + 4 <= len(out):
        rid, size = struct.unpack_from("<HH", out, at)
        start = at + 4 + (4 if rid == 0x0085 else 0)
        if rid not in NEVER_ENCRYPTED and at >= clear_end:
            for p in range(start, at + 4 + size):
                c = out[p]
                out[p] = (((c << 3) | (c >> 5)) & 0xFF) ^ array[(p + size) % 16]
        at += 4 + size
    return bytes(out)


def plain_book(path, kind, password):
    """xlrd's book of the decrypted file, and the decrypted workbook stream."""
    if kind == "xor":
        stream = unxor(workbook_stream(olefile.OleFileIO(path))[1], password)
        # FILEPASS as msoffcrypto-tool leaves it: a record of type 0 with a zero body.
        at, body = file_pass(stream)
        stream = stream[:at] + b"\0\0" + stream[at + 2:at + 4] + bytes(len(body)) + stream[at + 4 + len(body):]
    else:
        stream = workbook_stream(olefile.OleFileIO(io.BytesIO(encrypted_workbook.plaintext(path, password))))[1]
    return xlrd.open_workbook(file_contents=stream, logfile=open(os.devnull, "w")), stream


def summary_pieces(path, password):
    """The decrypted head, descriptor array and inner streams of `encryption`."""
    ole = olefile.OleFileIO(path)
    data = ole.openstream("encryption").read()
    body = file_pass(workbook_stream(ole)[1])[1]
    header_size = struct.unpack_from("<I", body, 10)[0]
    v = 14 + header_size
    salt = body[v + 4:v + 20]
    key_bits = struct.unpack_from("<I", body, 14 + 16)[0] or 40
    h0 = hashlib.sha1(salt + password.encode("utf-16-le")).digest()

    def key(block):
        k = hashlib.sha1(h0 + struct.pack("<I", block)).digest()[:key_bits // 8]
        return k + bytes(11) if key_bits == 40 else k

    head = rc4(key(0), data[:8])
    array_at, array_size = struct.unpack("<II", head)
    array = rc4(key(0), data[array_at:array_at + array_size])
    count = struct.unpack_from("<I", array, 0)[0]
    pieces, at = [head, array], 4
    for _ in range(count):
        offset, size, block, name_size = struct.unpack_from("<IIHB", array, at)
        at += 16 + 2 * (name_size + 1)
        inner = rc4(key(block), data[offset:offset + size])
        if inner[:2] != b"\xfe\xff":
            sys.exit(f"`encryption`: inner stream {offset} is no property set")
        pieces.append(inner)
    return salt, pieces


def libreoffice_values(paths, password, scratch):
    """Sheet names and cell strings of each file as LibreOffice reads it with
    the password, in one LibreOffice session."""
    outs = [os.path.join(scratch, f"lo-{i}.txt") for i in range(len(paths))]
    with libreoffice.listening(scratch, "check") as pipe:
        env = dict(os.environ, CHECK_PASSWORD=password)
        args = [a for pair in zip((os.path.abspath(p) for p in paths), outs) for a in pair]
        # The bridge may crash the client as the office goes down: what
        # counts is that every file was read (each written whole, then renamed).
        libreoffice.run_client(LO_SCRIPT, [pipe] + args, env=env, timeout=600)
    values = []
    for out in outs:
        if not os.path.exists(out):
            sys.exit("LibreOffice did not read every file")
        with open(out, encoding="utf-8") as f:
            values.append(f.read())
    return values


LO_SCRIPT = r'''
import os, sys, uno
from libreoffice import desktop as connect, pv, terminate
pipe, pairs = sys.argv[1], sys.argv[2:]
desktop = connect(pipe)
for path, out in zip(pairs[0::2], pairs[1::2]):
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), "_blank", 0,
                                       (pv("Hidden", True), pv("Password", os.environ["CHECK_PASSWORD"])))
    lines = []
    for sheet in doc.Sheets:
        lines.append("sheet " + sheet.Name)
        cursor = sheet.createCursor(); cursor.gotoEndOfUsedArea(False)
        addr = cursor.RangeAddress
        data = sheet.getCellRangeByPosition(0, 0, addr.EndColumn, addr.EndRow).DataArray
        lines.extend(repr(row) for row in data)
    doc.close(True)
    with open(out + ".part", "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.rename(out + ".part", out)
terminate(desktop)
'''


def main(mode, kind, password_file, before, after, *args):
    with open(password_file, encoding="utf-8") as f:
        password = f.read()
    problems = []
    old, old_stream = plain_book(before, kind, password)
    new, new_stream = plain_book(after, kind, password)
    if check_xls.values(old) != check_xls.values(new):
        problems.append("cell values differ")
    if mode == "tidy":
        if check_xls.active_tab_of(new_stream) != 0:
            problems.append(f"active tab {check_xls.active_tab_of(new_stream)}")
        for i, s in enumerate(new.sheets()):
            first = i == 0
            state = (s.sheet_selected, s.sheet_visible, s.first_visible_rowx, s.first_visible_colx,
                     s.show_in_page_break_preview, s.scl_mag_factor in (None, 100))
            want = (int(first), int(first), 0, 0, 0, True)
            if state != want:
                problems.append(f"sheet {s.name}: {state}, expected {want}")
    else:
        sheet, zoom = (int(a) for a in args)
        s = new.sheet_by_index(sheet)
        if s.scl_mag_factor != zoom:
            problems.append(f"sheet {s.name}: zoom {s.scl_mag_factor}")
    old_pass, new_pass = file_pass(workbook_stream(olefile.OleFileIO(before))[1])[1], \
        file_pass(workbook_stream(olefile.OleFileIO(after))[1])[1]
    if len(old_pass) != len(new_pass):
        problems.append("FILEPASS changed its length")
    if kind == "xor" and old_pass != new_pass:
        problems.append("XOR FILEPASS changed")
    if kind != "xor":
        salt_at = 6 if kind == "rc4" else len(old_pass) - 56
        if old_pass[salt_at:salt_at + 16] == new_pass[salt_at:salt_at + 16]:
            problems.append("the salt is the input's")
    if kind == "cryptoapi":
        old_salt, old_pieces = summary_pieces(before, password)
        new_salt, new_pieces = summary_pieces(after, password)
        if old_salt == new_salt or old_pieces != new_pieces:
            problems.append("`encryption` stream not re-keyed to the same properties")
        raw_old = olefile.OleFileIO(before).openstream("encryption").read()
        raw_new = olefile.OleFileIO(after).openstream("encryption").read()
        if len(raw_old) != len(raw_new) or raw_old == raw_new:
            problems.append("`encryption` stream: layout changed or not re-encrypted")
    if kind == "xor":
        with tempfile.TemporaryDirectory(prefix="check-xor-") as scratch:
            old_values, new_values = libreoffice_values([before, after], password, scratch)
            if old_values != new_values:
                problems.append("LibreOffice reads other sheets or values")
    if problems:
        print("\n".join(problems))
        sys.exit(1)


if __name__ == "__main__":
    main(*sys.argv[1:])
