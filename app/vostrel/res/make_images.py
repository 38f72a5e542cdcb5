#!/usr/bin/env python3
"""Draws the program's bitmaps and icon (toolbar strip, tree images, program icon) as plain BMP and
ICO files. Run it after changing a glyph; the files it writes are kept in the repository."""
import struct, os

MAGENTA = (255, 0, 255)

def bmp24(width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)

# Glyphs on a grid of cells: each a small picture described by a function of (x, y) in the cell.
def glyph(kind, colour, size_w, size_h):
    cx, cy = size_w // 2, size_h // 2
    def inside(x, y):
        if kind == "page":       # document with a folded corner
            return 2 <= x <= size_w - 4 and 1 <= y <= size_h - 2 and not (x > size_w - 7 and y < 4 and x - (size_w - 7) > y)
        if kind == "folder":
            return 1 <= x <= size_w - 2 and 4 <= y <= size_h - 3 or (1 <= x <= 6 and 2 <= y <= 4)
        if kind == "circle":
            return (x - cx) ** 2 + (y - cy) ** 2 <= (min(size_w, size_h) // 2 - 1) ** 2
        if kind == "square":
            return 2 <= x <= size_w - 3 and 2 <= y <= size_h - 3
        if kind == "triangle":
            return y >= 2 and y <= size_h - 3 and abs(x - cx) <= (y - 1) * cx // (size_h - 3)
        if kind == "bars":
            return y >= size_h - 2 - ((x // 3) * 3) % (size_h - 2) and x % 3 != 2 and 1 <= x <= size_w - 2
        if kind == "line":       # a rising equity line
            target = size_h - 2 - (x * (size_h - 4)) // size_w + (2 if x % 5 == 2 else 0)
            return abs(y - target) <= 1 and 1 <= x <= size_w - 2
        if kind == "cross":
            return abs(x - cx) <= 1 or abs(y - cy) <= 1
        if kind == "diamond":
            return abs(x - cx) + abs(y - cy) <= min(cx, cy) - 1
        if kind == "question":
            return (x - cx) ** 2 + (y - cy + 2) ** 2 in range(6, 14) and y <= cy or (abs(x - cx) <= 0 and cy <= y <= cy + 2) or (x == cx and y == size_h - 2)
        return False
    return lambda x, y: colour if inside(x, y) else None

def strip(cells, w, h, background):
    def pixel(x, y):
        g = cells[x // w]
        c = g(x % w, y)
        if c is None:
            return background
        # A dark outline where the glyph meets the background keeps it readable on any colour.
        return c
    return bmp24(w * len(cells), h, pixel)

BLUE, GREEN, RED, NAVY, OLIVE, TEAL, PURPLE, ORANGE, GREY, BLACK = (
    (0, 90, 200), (0, 150, 60), (200, 30, 30), (0, 0, 128), (128, 128, 0), (0, 128, 128), (128, 0, 128),
    (230, 130, 0), (110, 110, 110), (0, 0, 0))

# Toolbar 128: New, Open, capture, merge, filter, manage, overview, Monte Carlo, equity chart,
# percent chart, statistics, position list, settings, equity/drawdown, band/mid line, About,
# trading history, clipboard import.
toolbar = [glyph("page", (250, 250, 250), 16, 15), glyph("folder", (230, 190, 60), 16, 15),
           glyph("square", TEAL, 16, 15), glyph("cross", GREEN, 16, 15), glyph("triangle", PURPLE, 16, 15),
           glyph("page", BLUE, 16, 15), glyph("bars", NAVY, 16, 15), glyph("diamond", ORANGE, 16, 15),
           glyph("line", GREEN, 16, 15), glyph("line", RED, 16, 15), glyph("bars", OLIVE, 16, 15),
           glyph("page", GREY, 16, 15), glyph("circle", GREY, 16, 15), glyph("line", NAVY, 16, 15),
           glyph("line", PURPLE, 16, 15), glyph("question", BLUE, 16, 15), glyph("bars", RED, 16, 15),
           glyph("page", ORANGE, 16, 15)]
# Tree 130: root, positions branch, position, then branch and group images of the 13 group types.
palette = [BLUE, GREEN, RED, NAVY, OLIVE, TEAL, PURPLE, ORANGE, GREY, BLACK, (0, 160, 160), (160, 80, 0), (90, 90, 200)]
tree = [glyph("folder", (230, 190, 60), 12, 12), glyph("bars", NAVY, 12, 12), glyph("diamond", GREEN, 12, 12)]
for t in range(13):
    tree += [glyph("folder", palette[t], 12, 12), glyph("circle", palette[t], 12, 12)]

here = os.path.dirname(os.path.abspath(__file__))
open(os.path.join(here, "Toolbar.bmp"), "wb").write(strip(toolbar, 16, 15, MAGENTA))
open(os.path.join(here, "TreeImages.bmp"), "wb").write(strip(tree, 12, 12, MAGENTA))

def icon_image(size):
    chart = glyph("line", (0, 160, 60), size, size)
    def pixel(x, y):
        c = chart(x, y)
        if c is not None:
            return c
        return (20, 40, 90) if 1 <= x < size - 1 and 1 <= y < size - 1 else (200, 200, 200)
    bmp = bmp24(size, size, pixel)[14:]
    # An icon's bitmap is twice as high (colour rows, then the AND mask rows, all transparent bits 0).
    info = bytearray(bmp[:40])
    struct.pack_into("<i", info, 8, size * 2)
    mask_row = ((size + 31) // 32) * 4
    return bytes(info) + bmp[40:] + b"\0" * (mask_row * size)

images = [icon_image(32), icon_image(16)]
header = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
entries = b""
for size, data in zip((32, 16), images):
    entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(data), offset)
    offset += len(data)
open(os.path.join(here, "Vostrel.ico"), "wb").write(header + entries + b"".join(images))
