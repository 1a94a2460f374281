#!/usr/bin/env python3
"""Draws the library's two scroll-thumb strips as PNG files.

scroll_thumb_v.png (resource 102): 12 x 72, three columns of 4 pixels, each a vertical
bar with rounded ends in 0x898888, 0x6F6F6F and 0x595959 from left to right.
scroll_thumb_h.png (resource 101): 22 x 20, four rows of 5 pixels, each a horizontal bar
with rounded ends in 0xFDE000 at 100, 80, 60 and 40 % opacity from top to bottom.

Usage: make_scroll_thumbs.py OUTPUT_FOLDER
"""
import os
import struct
import sys
import zlib

SAMPLES = 4  # sub-pixel samples per axis for the edge coverage


def capsule_coverage(px, py, w, h):
    """Share of pixel (px, py) covered by a w x h bar with fully rounded ends."""
    radius = min(w, h) / 2.0
    inside = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            # Distance to the bar's centre segment.
            if w >= h:
                cx = min(max(x, radius), w - radius)
                cy = h / 2.0
            else:
                cx = w / 2.0
                cy = min(max(y, radius), h - radius)
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                inside += 1
    return inside / float(SAMPLES * SAMPLES)


def strip(width, height, cells, cell_w, cell_h, colour_of):
    """RGBA rows of a strip whose cell i holds one bar of colour_of(i) = (rgb, opacity)."""
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for i in range(cells):
        rgb, opacity = colour_of(i)
        ox, oy = (i * cell_w, 0) if cell_h == height else (0, i * cell_h)
        for y in range(cell_h):
            for x in range(cell_w):
                alpha = round(255 * opacity * capsule_coverage(x, y, cell_w, cell_h))
                if alpha:
                    rows[oy + y][ox + x] = ((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha)
    return rows


def write_png(path, rows):
    height = len(rows)
    width = len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    greys = [0x898888, 0x6F6F6F, 0x595959]
    write_png(os.path.join(out, "scroll_thumb_v.png"),
              strip(12, 72, 3, 4, 72, lambda i: (greys[i], 1.0)))
    opacities = [1.0, 0.8, 0.6, 0.4]
    write_png(os.path.join(out, "scroll_thumb_h.png"),
              strip(22, 20, 4, 22, 5, lambda i: (0xFDE000, opacities[i])))


if __name__ == "__main__":
    main()
