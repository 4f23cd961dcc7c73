#!/usr/bin/python3
"""Writes the settings files the encoding tests read, and the bytes each must
hold after the tests' writes. Encoded by Python's codecs, independently of the
program's own converters. Run from this folder: /usr/bin/python3 make_fixtures.py"""

CRLF = "\r\n"


def lines(*rows):
    return CRLF.join(rows) + CRLF


# As the Windows profile functions leave it on a Japanese system: code page 932,
# CRLF. The comment holds 0xEE 0xEF, the NEC-selected form of "ⅰ" that also has
# an IBM form (0xFA 0x40); it must come back as the same two bytes.
cp932_before = lines(
    "; 設定ファイル ⅰ",
    "[Form]",
    "Top=210",
    "Left=565",
    "[Dir]",
    "EditFileDir=D:\\データ\\表計算ソフト",
    "",
    "[Zoom]",
    "EditZoom=150",
)
with open("cp932.ini", "wb") as f:
    f.write(cp932_before.encode("cp932"))

# EditFileDir changed to another Japanese folder, RadioButtonZoom3 added to [Zoom].
cp932_after = cp932_before.replace("D:\\データ\\表計算ソフト", "E:\\共有\\予定表") + "RadioButtonZoom3=1" + CRLF
with open("cp932-after.ini", "wb") as f:
    f.write(cp932_after.encode("cp932"))

# A Hangul folder name does not fit code page 932: the whole file turns UTF-8.
cp932_utf8 = cp932_before.replace("D:\\データ\\表計算ソフト", "D:\\データ\\한글")
with open("cp932-to-utf8.ini", "wb") as f:
    f.write(cp932_utf8.encode("utf-8"))

utf16_before = lines("[Form]", "Top=-5", "[Dir]", "EditFileDir=C:\\Users\\山田\\ブック")
with open("utf16.ini", "wb") as f:
    f.write(b"\xff\xfe" + utf16_before.encode("utf-16-le"))
utf16_after = utf16_before.replace("Top=-5", "Top=32") + lines("[Sheet]", "RadioButtonSheet1=0")
with open("utf16-after.ini", "wb") as f:
    f.write(b"\xff\xfe" + utf16_after.encode("utf-16-le"))

# A new file as the program writes it on Windows: the keys in the order written,
# code page 932, CRLF.
new_windows = lines("[Dir]", "EditFileDir=/データ/表", "X=-7", "[Sheet]", "RadioButtonSheet1=1", "RadioButtonSheet2=0")
with open("new-windows.ini", "wb") as f:
    f.write(new_windows.encode("cp932"))
