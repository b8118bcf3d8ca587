#!/usr/bin/env python3
"""Draws the program's icon: a handheld terminal on a blue tile, with arrows both ways.

Writes ostrel.ico (16, 32 and 48 pixels) and ostrel.png (64 pixels) beside this script.
Run it again after changing the drawing; the outputs are committed.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SUPERSAMPLE = 4

TILE = (32, 96, 168)
BODY = (236, 238, 240)
SCREEN = (52, 160, 92)
KEYS = (120, 128, 140)
ARROW = (255, 196, 40)


def rounded_box(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def arrow(x, y, tip_x, y_mid, direction):
    """A short horizontal arrow: a shaft and a triangular head pointing left (-1) or right (1)."""
    head = 0.12
    shaft_end = tip_x - direction * head
    along = (x - shaft_end) * direction
    if 0 <= along <= head and abs(y - y_mid) <= (head - along) * 0.9:
        return True
    shaft_start = shaft_end - direction * 0.16
    lo, hi = sorted((shaft_start, shaft_end))
    return lo <= x <= hi and abs(y - y_mid) <= 0.025


def colour_at(x, y):
    """The colour at a point of the unit square, or None outside the tile."""
    if arrow(x, y, 0.97, 0.30, 1) or arrow(x, y, 0.03, 0.70, -1):
        return ARROW
    if rounded_box(x, y, 0.33, 0.12, 0.67, 0.90, 0.06):
        if rounded_box(x, y, 0.39, 0.19, 0.61, 0.45, 0.02):
            return SCREEN
        for row in range(3):
            for col in range(3):
                kx = 0.405 + col * 0.075
                ky = 0.53 + row * 0.095
                if abs(x - kx) <= 0.025 and abs(y - ky) <= 0.03:
                    return KEYS
        return BODY
    if rounded_box(x, y, 0.02, 0.02, 0.98, 0.98, 0.18):
        return TILE
    return None


def render(size):
    """Rows of (r, g, b, a), top row first, averaged over a grid of samples per pixel."""
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a:
                row.append((r // a, g // a, b // a, 255 * a // (n * n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp_entry(rows):
    """An icon image as the classic format stores it: a DIB of twice the height, bottom row
    first, 32-bit BGRA, then the 1-bit AND mask with rows padded to 32 bits."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = 0
        line = bytearray(mask_row_bytes)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
                bits += 1
        mask += bytes(line)
    return header + colour + mask


def ico_bytes(images):
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    data = b""
    for rows in images:
        image = bmp_entry(rows)
        size = len(rows)
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image),
                               offset + len(data))
        data += image
    return directory + entries + data


def main():
    with open(os.path.join(HERE, "ostrel.ico"), "wb") as out:
        out.write(ico_bytes([render(size) for size in (16, 32, 48)]))
    with open(os.path.join(HERE, "ostrel.png"), "wb") as out:
        out.write(png_bytes(render(64)))


if __name__ == "__main__":
    main()
