"""Small RGBA canvas for the skin images: filled and outlined rounded rectangles, lines,
circles and triangles with anti-aliased edges, written as PNG with zlib alone.

Colours are (r, g, b) or (r, g, b, a) tuples, 0-255. Coordinates are pixels; shapes are
sampled SAMPLES x SAMPLES times per pixel for their edge coverage.
"""
import struct
import zlib

SAMPLES = 4


def _rgba(colour):
    return tuple(colour) if len(colour) == 4 else (colour[0], colour[1], colour[2], 255)


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(_rgba(fill)) for _ in range(width * height)]

    def blend(self, x, y, colour, coverage=1.0):
        """Draws colour over pixel (x, y) with the given coverage (source-over)."""
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        r, g, b, a = _rgba(colour)
        sa = a / 255.0 * min(coverage, 1.0)
        dst = self.pixels[y * self.width + x]
        da = dst[3] / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            dst[:] = [0, 0, 0, 0]
            return
        for i, c in enumerate((r, g, b)):
            dst[i] = int(round((c * sa + dst[i] * da * (1 - sa)) / oa))
        dst[3] = int(round(oa * 255))

    def fill_shape(self, inside, colour, box=None):
        """Fills every pixel by the share of its samples for which inside(x, y) holds."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(x1 + 1)), min(self.height, int(y1 + 1))
        step = 1.0 / SAMPLES
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(px + (sx + 0.5) * step, py + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    self.blend(px, py, colour, hits / float(SAMPLES * SAMPLES))

    def rect(self, x, y, w, h, colour):
        self.round_rect(x, y, w, h, 0, colour)

    def round_rect(self, x, y, w, h, radius, colour):
        """Filled rectangle (x, y, w, h) with corners of the given radius."""
        def inside(px, py):
            if not (x <= px < x + w and y <= py < y + h):
                return False
            cx = min(max(px, x + radius), x + w - radius)
            cy = min(max(py, y + radius), y + h - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius
        self.fill_shape(inside, colour, (x, y, x + w, y + h))

    def round_frame(self, x, y, w, h, radius, thickness, colour):
        """Outline of a rounded rectangle, thickness pixels wide, inside (x, y, w, h)."""
        t = thickness
        inner_r = max(0.0, radius - t)

        def in_round(px, py, rx, ry, rw, rh, r):
            if not (rx <= px < rx + rw and ry <= py < ry + rh):
                return False
            cx = min(max(px, rx + r), rx + rw - r)
            cy = min(max(py, ry + r), ry + rh - r)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r

        self.fill_shape(lambda px, py: in_round(px, py, x, y, w, h, radius)
                        and not in_round(px, py, x + t, y + t, w - 2 * t, h - 2 * t, inner_r),
                        colour, (x, y, x + w, y + h))

    def circle(self, cx, cy, r, colour):
        self.fill_shape(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r, colour,
                        (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))

    def line(self, x0, y0, x1, y1, width, colour):
        """Straight stroke of the given width with square-cut ends."""
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9
        half = width / 2.0

        def inside(px, py):
            t = ((px - x0) * dx + (py - y0) * dy) / length2
            if t < 0 or t > 1:
                return False
            qx, qy = x0 + t * dx - px, y0 + t * dy - py
            return qx * qx + qy * qy <= half * half
        self.fill_shape(inside, colour, (min(x0, x1) - half - 1, min(y0, y1) - half - 1,
                                         max(x0, x1) + half + 1, max(y0, y1) + half + 1))

    def polygon(self, points, colour):
        """Filled polygon (even-odd rule)."""
        def inside(px, py):
            result = False
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                if (ay > py) != (by > py) and px < ax + (py - ay) * (bx - ax) / (by - ay):
                    result = not result
            return result
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill_shape(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def paste(self, other, x, y):
        """Copies another canvas's pixels over this one at (x, y), as they are."""
        for oy in range(other.height):
            for ox in range(other.width):
                tx, ty = x + ox, y + oy
                if 0 <= tx < self.width and 0 <= ty < self.height:
                    self.pixels[ty * self.width + tx] = list(other.pixels[oy * other.width + ox])

    def ico_bytes(self):
        """The canvas as a one-image .ico file (32-bit colour with an AND mask)."""
        w, h = self.width, self.height
        xor = bytearray()
        for y in range(h - 1, -1, -1):
            for x in range(w):
                r, g, b, a = self.pixels[y * w + x]
                xor.extend((b, g, r, a))
        mask_row = ((w + 31) // 32) * 4
        mask = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytearray(mask_row)
            for x in range(w):
                if self.pixels[y * w + x][3] == 0:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask.extend(row)
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        image = header + bytes(xor) + bytes(mask)
        directory = struct.pack("<HHH", 0, 1, 1)
        entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(image), 6 + 16)
        return directory + entry + image

    def fill_rect_fast(self, x, y, w, h, colour):
        """Opaque rectangle without edge sampling (for large flat areas)."""
        rgba = list(_rgba(colour))
        for py in range(max(0, y), min(self.height, y + h)):
            row = py * self.width
            for px in range(max(0, x), min(self.width, x + w)):
                self.pixels[row + px] = list(rgba)

    def png_bytes(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw.extend(self.pixels[y * self.width + x])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def strip(cells, cell_width, cell_height, draw_cell, vertical=False):
    """A strip of equal cells side by side (or stacked); draw_cell(canvas, index) draws one."""
    width = cell_width * (1 if vertical else cells)
    height = cell_height * (cells if vertical else 1)
    canvas = Canvas(width, height)
    for i in range(cells):
        cell = Canvas(cell_width, cell_height)
        draw_cell(cell, i)
        canvas.paste(cell, 0 if vertical else i * cell_width, i * cell_height if vertical else 0)
    return canvas
