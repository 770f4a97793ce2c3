#!/usr/bin/env python3
"""Draws the application icon at every size Windows asks for.

A green rounded square with a white sheet of paper and teal lines of text.
Each size is drawn on its own pixel grid, not shrunk from a larger picture:
the design's measures (given for 256 pixels) are rounded to whole pixels at
that size, and each line of text stays at least one pixel thick and apart
from the next, so the small icons keep crisp edges and pure colours.

Every image is stored as a PNG-compressed entry (read by Windows since
Vista at every size): a few hundred bytes each instead of 1.1 to 17 KB as
uncompressed 32-bit bitmaps, and about 1 KB instead of 270 KB at 256, which
keeps the program file small with an image for every display scale. Windows
decodes an icon's image once, when it is loaded, so drawing costs the same.
Run: python3 res/make_icon.py res/app.ico
"""
import struct
import sys
import zlib

PNG_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)

GREEN = (0, 128, 0, 255)  # the window's green
WHITE = (255, 255, 255, 255)
TEAL = (0, 128, 128, 255)
CLEAR = (0, 0, 0, 0)


def whole(value):
    """Rounds half up, the same way at every size."""
    return int(value + 0.5)


def inside_rounded(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


class Design:
    """The picture's measures at one size, in whole pixels."""

    def __init__(self, size):
        scale = size / 256
        self.size = size
        self.margin = max(1, whole(8 * scale))
        self.radius = 40 * scale
        self.sheet = (whole(64 * scale), whole(40 * scale), whole(192 * scale), whole(216 * scale))
        self.fold = max(1, whole(24 * scale))
        left, top, right, bottom = self.sheet
        thickness = max(1, whole(10 * scale))
        pitch = max(thickness + 1, whole(24 * scale))
        text_left = left + max(1, whole(20 * scale))
        last_bottom = bottom - max(1, whole(16 * scale))
        rows = list(range(whole(80 * scale), last_bottom - thickness + 1, pitch))
        # Full lines, and a shorter last one.
        self.lines = [(text_left, row, whole(172 * scale), row + thickness) for row in rows[:-1]]
        self.lines.append((text_left, rows[-1], whole(140 * scale), rows[-1] + thickness))

    def pixel(self, x, y):
        """RGBA colour of pixel (x, y), y counted from the top."""
        far = self.size - self.margin
        if not inside_rounded(x + 0.5, y + 0.5, self.margin, self.margin, far, far, self.radius):
            return CLEAR
        left, top, right, bottom = self.sheet
        if not (left <= x < right and top <= y < bottom):
            return GREEN
        if x >= right - self.fold and x - (right - self.fold) > y - top:  # folded corner
            return GREEN
        for line_left, line_top, line_right, line_bottom in self.lines:
            if line_left <= x < line_right and line_top <= y < line_bottom:
                return TEAL
        return WHITE

    def rows(self):
        """Rows of RGBA pixels, top first."""
        return [[self.pixel(x, y) for x in range(self.size)] for y in range(self.size)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(size):
    rows = [b"".join(bytes(p) for p in row) for row in Design(size).rows()]
    # Filter "Up" (each byte minus the one above it): the shapes are mostly
    # vertical runs, so this compresses best.
    above = bytes(size * 4)
    filtered = []
    for row in rows:
        filtered.append(b"\x02" + bytes((a - b) & 0xFF for a, b in zip(row, above)))
        above = row
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8 bits per channel, RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(b"".join(filtered), 9)) + chunk(b"IEND", b""))


def main(out_path):
    images = [(size, png(size)) for size in PNG_SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    for size, image in images:
        # A width and height of 0 mean 256; one plane, 32 bits per pixel.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(out_path, "wb") as f:
        f.write(directory + b"".join(image for _, image in images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "app.ico")
