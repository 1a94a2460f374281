#!/usr/bin/env python3
"""Draws the updater's images and writes the firmware test image it carries.

Usage: make_resources.py OUTPUT_FOLDER

Writes into OUTPUT_FOLDER:
  start.png     320x40, two 160x40 frames side by side (hover, normal)
  close.png     60x30, two 30x30 frames side by side (hover, normal)
  brenvik.ico   program icon, 16x16 and 32x32
  firmware.bin  raw test image, 109,672 bytes of a fixed pseudo-random sequence
Everything is computed here, so the output is the same on every build.
"""
import os
import struct
import sys
import zlib

FIRMWARE_SIZE = 109672


def blend(dst, src):
    """Source-over of two (r, g, b, a) tuples with 0..255 channels."""
    sa = src[3] / 255.0
    da = dst[3] / 255.0
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0, 0, 0, 0)
    ch = [round((src[i] * sa + dst[i] * da * (1 - sa)) / oa) for i in range(3)]
    return (ch[0], ch[1], ch[2], round(oa * 255))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def shade(self, x0, y0, x1, y1, coverage, colour):
        """Blends colour into every pixel of the box, weighted by coverage(x, y) in 0..1,
        sampled 4x4 per pixel."""
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                hits = 0
                for sy in range(4):
                    for sx in range(4):
                        if coverage(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4):
                            hits += 1
                if hits:
                    c = (colour[0], colour[1], colour[2], round(colour[3] * hits / 16))
                    self.px[y][x] = blend(self.px[y][x], c)

    def rounded_rect(self, x0, y0, x1, y1, r, colour):
        def inside(x, y):
            if x < x0 or x > x1 or y < y0 or y > y1:
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.shade(int(x0), int(y0), int(x1) + 1, int(y1) + 1, inside, colour)

    def line(self, ax, ay, bx, by, width, colour):
        def near(x, y):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= (width / 2.0) ** 2
        pad = int(width) + 1
        self.shade(int(min(ax, bx)) - pad, int(min(ay, by)) - pad, int(max(ax, bx)) + pad + 1,
                   int(max(ay, by)) + pad + 1, near, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

    def dib(self):
        """The pixels as an icon image: BITMAPINFOHEADER, bottom-up BGRA, AND mask."""
        header = struct.pack("<IiiHHIIiiII", 40, self.w, self.h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(self.px) for p in row)
        stride = ((self.w + 31) // 32) * 4
        mask = b""
        for row in reversed(self.px):
            bits = bytearray(stride)
            for x, p in enumerate(row):
                if p[3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        return header + colour + mask


def start_button():
    c = Canvas(320, 40)
    # Left frame: hovered, lit.  Right frame: normal.
    for left, border, fill in ((0, (0x5F, 0xF7, 0xF2, 255), (0x1F, 0x4F, 0x5C, 255)),
                               (160, (0x19, 0xF0, 0xEA, 255), (0x16, 0x26, 0x31, 255))):
        c.rounded_rect(left + 1, 1, left + 158.9, 38.9, 10, border)
        c.rounded_rect(left + 3, 3, left + 156.9, 36.9, 8, fill)
    return c


def close_button():
    c = Canvas(60, 30)
    # Left frame: hovered, a red disc behind a white cross.  Right frame: a plain cross.
    c.rounded_rect(2, 2, 27.9, 27.9, 13, (0xC8, 0x3C, 0x32, 255))
    for left, colour in ((0, (0xFF, 0xFF, 0xFF, 255)), (30, (0xAF, 0xB9, 0xCC, 255))):
        c.line(left + 9.5, 9.5, left + 20.5, 20.5, 2.2, colour)
        c.line(left + 20.5, 9.5, left + 9.5, 20.5, 2.2, colour)
    return c


def icon(size):
    c = Canvas(size, size)
    s = size / 32.0
    c.rounded_rect(1 * s, 1 * s, 31 * s - 0.01, 31 * s - 0.01, 6 * s, (0x0F, 0x17, 0x1D, 255))
    c.rounded_rect(2.5 * s, 2.5 * s, 29.5 * s, 29.5 * s, 5 * s, (0x16, 0x26, 0x31, 255))
    teal = (0x19, 0xF0, 0xEA, 255)
    # A downward arrow onto a chip: an image going into the keyboard.
    c.line(16 * s, 6 * s, 16 * s, 17 * s, 3 * s, teal)
    c.line(10.5 * s, 12 * s, 16 * s, 17.5 * s, 3 * s, teal)
    c.line(21.5 * s, 12 * s, 16 * s, 17.5 * s, 3 * s, teal)
    c.rounded_rect(7 * s, 21 * s, 25 * s, 26 * s, 1.5 * s, (0xAF, 0xB9, 0xCC, 255))
    return c


def ico(images):
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for img in images:
        data = img.dib()
        entries += struct.pack("<BBBBHHII", img.w % 256, img.h % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return head + entries + blobs


def firmware():
    # A fixed linear congruential sequence: every byte value occurs, nothing repeats
    # at the 32-byte piece size, so a piece sent at the wrong offset is visible.
    out = bytearray(FIRMWARE_SIZE)
    state = 0x2F6B1D37
    for i in range(FIRMWARE_SIZE):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = (state >> 16) & 0xFF
    return bytes(out)


def write(folder, name, data):
    path = os.path.join(folder, name)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write(folder, "start.png", start_button().png())
    write(folder, "close.png", close_button().png())
    write(folder, "brenvik.ico", ico([icon(16), icon(32)]))
    write(folder, "firmware.bin", firmware())


if __name__ == "__main__":
    main()
