#!/usr/bin/env python3
"""Draws the program icon: the top-left corner of a worksheet, with column
heading A, row heading 1 and cell A1 selected. Designed on 32 x 32 pixels,
written as PNG with the standard library alone, so the picture can be made
again anywhere:
  python3 make_icon.py [output.png]     the 32 x 32 picture of the about box
  python3 make_icon.py --theme FOLDER   every size into an icon theme folder,
                                        FOLDER/NxN/apps/tidybook.png
  python3 make_icon.py --ico FILE       the Windows icon of the executable
Other sizes sample the 32 x 32 design: multiples of it keep its crisp
pixels, smaller and in-between sizes average it."""
import os
import struct
import sys
import zlib

SIZE = 32
WHITE = (255, 255, 255)
HEADING = (236, 236, 236)
HEADING_SELECTED = (205, 222, 242)
HEADING_TEXT = (64, 64, 64)
GRID = (200, 200, 200)
HEADING_EDGE = (160, 160, 160)
SELECTION = (26, 95, 180)

ROW_HEADING_WIDTH = 8   # x 0..7
COL_HEADING_HEIGHT = 9  # y 0..8
COL_A_RIGHT = 27        # column A is x 8..27
ROW_1_BOTTOM = 20       # row 1 is y 9..20

GLYPH_A = ["..#..",
           ".#.#.",
           "#...#",
           "#...#",
           "#####",
           "#...#",
           "#...#"]
GLYPH_1 = [".#.",
           "##.",
           ".#.",
           ".#.",
           ".#.",
           ".#.",
           "###"]


def draw():
    px = [[WHITE] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(y0, 0), min(y1, SIZE - 1) + 1):
            for x in range(max(x0, 0), min(x1, SIZE - 1) + 1):
                px[y][x] = colour

    def glyph(rows, left, top, colour):
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c == "#":
                    px[top + dy][left + dx] = colour

    # Headings: the corner box, the column headings and the row headings.
    rect(0, 0, SIZE - 1, COL_HEADING_HEIGHT - 1, HEADING)
    rect(0, 0, ROW_HEADING_WIDTH - 1, SIZE - 1, HEADING)
    rect(ROW_HEADING_WIDTH, 0, COL_A_RIGHT, COL_HEADING_HEIGHT - 1, HEADING_SELECTED)
    rect(0, COL_HEADING_HEIGHT, ROW_HEADING_WIDTH - 1, ROW_1_BOTTOM, HEADING_SELECTED)

    # Grid lines between cells and between the headings.
    for x in (COL_A_RIGHT + 1,):
        rect(x, 0, x, SIZE - 1, GRID)
    for y in (ROW_1_BOTTOM + 1,):
        rect(0, y, SIZE - 1, y, GRID)
    rect(ROW_HEADING_WIDTH - 1, 0, ROW_HEADING_WIDTH - 1, SIZE - 1, HEADING_EDGE)
    rect(0, COL_HEADING_HEIGHT - 1, SIZE - 1, COL_HEADING_HEIGHT - 1, HEADING_EDGE)

    # The selected headings are underlined in the selection's colour.
    rect(ROW_HEADING_WIDTH, COL_HEADING_HEIGHT - 1, COL_A_RIGHT, COL_HEADING_HEIGHT - 1, SELECTION)
    rect(ROW_HEADING_WIDTH - 1, COL_HEADING_HEIGHT, ROW_HEADING_WIDTH - 1, ROW_1_BOTTOM, SELECTION)

    glyph(GLYPH_A, 16, 1, HEADING_TEXT)
    glyph(GLYPH_1, 2, 12, HEADING_TEXT)

    # Cell A1 selected: a two-pixel frame with the fill handle at its corner.
    x0, y0, x1, y1 = ROW_HEADING_WIDTH, COL_HEADING_HEIGHT, COL_A_RIGHT + 1, ROW_1_BOTTOM + 1
    rect(x0, y0, x1, y0 + 1, SELECTION)
    rect(x0, y1 - 1, x1, y1, SELECTION)
    rect(x0, y0, x0 + 1, y1, SELECTION)
    rect(x1 - 1, y0, x1, y1, SELECTION)
    rect(x1 - 1, y1 - 1, x1 + 2, y1 + 2, WHITE)
    rect(x1, y1, x1 + 2, y1 + 2, SELECTION)
    return px


THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 4  # per axis and output pixel


def scaled(design, size):
    if size == SIZE:
        return design
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                dy = int((y + (sy + 0.5) / SAMPLES) * SIZE / size)
                for sx in range(SAMPLES):
                    dx = int((x + (sx + 0.5) / SAMPLES) * SIZE / size)
                    for i, c in enumerate(design[dy][dx]):
                        total[i] += c
            n = SAMPLES * SAMPLES
            row.append(tuple((t + n // 2) // n for t in total))
        out.append(row)
    return out


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write_theme(folder):
    design = draw()
    for size in THEME_SIZES:
        apps = os.path.join(folder, f"{size}x{size}", "apps")
        os.makedirs(apps, exist_ok=True)
        with open(os.path.join(apps, "tidybook.png"), "wb") as f:
            f.write(png(scaled(design, size)))


ICO_SIZES = (16, 24, 32, 48, 256)


def dib(pixels):
    """An icon entry as Windows reads it everywhere: a 32-bit bottom-up bitmap
    of twice the height (the colour rows, then an all-clear AND mask)."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, 255)) for row in reversed(pixels) for (r, g, b) in row)
    mask = bytes(((size + 31) // 32) * 4 * size)
    return header + colour + mask


def write_ico(path):
    design = draw()
    # 256 x 256 as PNG, as Windows stores it; the smaller ones as bitmaps.
    images = [(size, png(scaled(design, size)) if size == 256 else dib(scaled(design, size))) for size in ICO_SIZES]
    offset = 6 + 16 * len(images)
    out = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(data for _, data in images))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--theme":
        write_theme(sys.argv[2])
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--ico":
        write_ico(sys.argv[2])
        return
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                            "program_icon.png")
    with open(out, "wb") as f:
        f.write(png(draw()))


if __name__ == "__main__":
    main()
