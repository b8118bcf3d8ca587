#!/usr/bin/env python3
"""Draws the program's icon: a handheld terminal on a blue tile, with arrows both ways.

Writes ostrel.ico (16, 32 and 48 pixels), ostrel.png (64 pixels) and ostrel.svg (the same shapes,
scalable) beside this script.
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


class RoundedBox:
    """A box from (left, top) to (right, bottom), its corners rounded with the radius."""

    def __init__(self, colour, left, top, right, bottom, radius=0.0):
        self.colour = colour
        self.left, self.top, self.right, self.bottom, self.radius = left, top, right, bottom, radius

    def contains(self, x, y):
        if not (self.left <= x <= self.right and self.top <= y <= self.bottom):
            return False
        cx = min(max(x, self.left + self.radius), self.right - self.radius)
        cy = min(max(y, self.top + self.radius), self.bottom - self.radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= self.radius ** 2

    def svg(self, scale):
        corner = f' rx="{svg_number(self.radius * scale)}"' if self.radius else ""
        return (f'<rect x="{svg_number(self.left * scale)}" y="{svg_number(self.top * scale)}" '
                f'width="{svg_number((self.right - self.left) * scale)}" '
                f'height="{svg_number((self.bottom - self.top) * scale)}"{corner} '
                f'fill="{svg_colour(self.colour)}"/>')


class Arrow:
    """A short horizontal arrow: a shaft and a triangular head pointing left (-1) or right (1)."""

    HEAD = 0.12
    SHAFT = 0.16
    SHAFT_HALF_WIDTH = 0.025

    def __init__(self, colour, tip_x, y_mid, direction):
        self.colour = colour
        self.tip_x, self.y_mid, self.direction = tip_x, y_mid, direction
        self.shaft_end = tip_x - direction * self.HEAD
        self.shaft_start = self.shaft_end - direction * self.SHAFT

    def contains(self, x, y):
        along = (x - self.shaft_end) * self.direction
        if 0 <= along <= self.HEAD and abs(y - self.y_mid) <= (self.HEAD - along) * 0.9:
            return True
        lo, hi = sorted((self.shaft_start, self.shaft_end))
        return lo <= x <= hi and abs(y - self.y_mid) <= self.SHAFT_HALF_WIDTH

    def svg(self, scale):
        shaft, head = self.SHAFT_HALF_WIDTH, self.HEAD * 0.9
        outline = [(self.shaft_start, -shaft), (self.shaft_end, -shaft), (self.shaft_end, -head),
                   (self.tip_x, 0), (self.shaft_end, head), (self.shaft_end, shaft),
                   (self.shaft_start, shaft)]
        points = " ".join(f"{svg_number(x * scale)},{svg_number((self.y_mid + dy) * scale)}"
                          for x, dy in outline)
        return f'<polygon points="{points}" fill="{svg_colour(self.colour)}"/>'


def svg_number(value):
    return f"{value:.2f}".rstrip("0").rstrip(".")


def svg_colour(colour):
    return "#%02x%02x%02x" % colour


def keys():
    """The keypad: three rows of three keys."""
    return [RoundedBox(KEYS, kx - 0.025, ky - 0.03, kx + 0.025, ky + 0.03)
            for ky in (0.53 + row * 0.095 for row in range(3))
            for kx in (0.405 + col * 0.075 for col in range(3))]


# Bottom to top: a shape covers those before it.
SHAPES = [
    RoundedBox(TILE, 0.02, 0.02, 0.98, 0.98, 0.18),
    RoundedBox(BODY, 0.33, 0.12, 0.67, 0.90, 0.06),
    RoundedBox(SCREEN, 0.39, 0.19, 0.61, 0.45, 0.02),
    *keys(),
    Arrow(ARROW, 0.97, 0.30, 1),
    Arrow(ARROW, 0.03, 0.70, -1),
]


def colour_at(x, y):
    """The colour at a point of the unit square, or None outside the tile."""
    for shape in reversed(SHAPES):
        if shape.contains(x, y):
            return shape.colour
    return None


def svg_text(size):
    """The same drawing as scalable vector graphics on a canvas of the size given."""
    body = "\n".join("  " + shape.svg(size) for shape in SHAPES)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n{body}\n</svg>\n')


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
    with open(os.path.join(HERE, "ostrel.svg"), "w", encoding="ascii") as out:
        out.write(svg_text(64))


if __name__ == "__main__":
    main()
