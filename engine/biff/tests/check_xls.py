#!/usr/bin/python3
"""Checks an .xls the adapter saved, with xlrd (a reader independent of ours).

usage: check_xls.py tidy BEFORE AFTER
           every cell value as before; the first sheet active and alone
           selected; every worksheet at A1, normal view, zoom 100
       check_xls.py zoom BEFORE AFTER SHEET ZOOM
           every cell value as before; worksheet SHEET (0-based, as xlrd
           counts) at ZOOM"""
import struct
import sys

import xlrd
import xlrd.compdoc


def values(book):
    return [(s.name, [[(c.ctype, c.value) for c in s.row(r)] for r in range(s.nrows)]) for s in book.sheets()]


def active_tab(path):
    """WINDOW1.itabCur of the first window (xlrd does not report it)."""
    data = open(path, "rb").read()
    doc = xlrd.compdoc.CompDoc(data, logfile=open("/dev/null", "w"))
    stream = None
    for name in ("Workbook", "Book", "WORKBOOK", "BOOK"):
        stream = doc.get_named_stream(name)
        if stream:
            break
    return active_tab_of(stream)


def active_tab_of(stream):
    """WINDOW1.itabCur of the first window in a workbook stream."""
    at = 0
    while at + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, at)
        if rid == 0x3D:
            return struct.unpack_from("<H", stream, at + 4 + 10)[0]
        if rid == 0x0A:
            break
        at += 4 + size
    return None


def open_book(path):
    return xlrd.open_workbook(path, logfile=open("/dev/null", "w"))


def main(mode, before, after, *args):
    old, new = open_book(before), open_book(after)
    problems = []
    if values(old) != values(new):
        problems.append("cell values differ")
    if mode == "tidy":
        if active_tab(after) != 0:
            problems.append(f"active tab {active_tab(after)}")
        for i, s in enumerate(new.sheets()):
            first = i == 0 and new.sheet_names()[0] == s.name
            state = (s.sheet_selected, s.sheet_visible, s.first_visible_rowx, s.first_visible_colx,
                     s.show_in_page_break_preview, s.cooked_normal_view_mag_factor, s.scl_mag_factor in (None, 100))
            want = (int(first), int(first), 0, 0, 0, 100, True)
            if state != want:
                problems.append(f"sheet {s.name}: {state}, expected {want}")
    else:
        sheet, zoom = (int(a) for a in args)
        s = new.sheet_by_index(sheet)
        if s.scl_mag_factor != zoom:
            problems.append(f"sheet {s.name}: zoom {s.scl_mag_factor}")
    if problems:
        print("\n".join(problems))
        sys.exit(1)


if __name__ == "__main__":
    main(*sys.argv[1:])
