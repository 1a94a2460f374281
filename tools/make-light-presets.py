#!/usr/bin/env python3
"""Writes the lighting presets file (profile\\default_light.xml) from the built-in
keyboard's layout table: six per-key colour presets over the keys of that layout.

Usage: make-light-presets.py LAYOUT_TABLE OUTPUT_FILE
"""
import colorsys
import sys


def read_rows(path):
    """The key codes of each row of the layout table, in order (gaps left out)."""
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            codes = []
            for key in line.split():
                code = key.split(":")[0]
                if code != "-":
                    codes.append(int(code, 16))
            rows.append(codes)
    return rows


def colour(red, green, blue):
    return "#%02X%02X%02X" % (red, green, blue)


def hue_colour(fraction):
    r, g, b = colorsys.hsv_to_rgb(fraction % 1.0, 1.0, 1.0)
    return colour(int(r * 255), int(g * 255), int(b * 255))


def presets(rows):
    keys = [(row, column, code) for row, codes in enumerate(rows) for column, code in enumerate(codes)]
    widest = max(len(codes) for codes in rows)
    gaming = {0x1A, 0x04, 0x16, 0x07, 0x2C, 0xE1, 0xE0}   # W A S D, space, left shift and ctrl
    arrows = {0x4F, 0x50, 0x51, 0x52}
    return [
        # 1: a rainbow from left to right
        [(code, hue_colour(column / widest)) for row, column, code in keys],
        # 2: one colour per row, warm at the top to cool at the bottom
        [(code, hue_colour(row / (len(rows) + 1) * 0.7)) for row, column, code in keys],
        # 3: gaming keys red, the rest dim white
        [(code, colour(0xFF, 0x10, 0x10) if code in gaming else colour(0x30, 0x30, 0x30)) for _, _, code in keys],
        # 4: ice blue with white arrow keys
        [(code, colour(0xFF, 0xFF, 0xFF) if code in arrows else colour(0x20, 0x90, 0xFF)) for _, _, code in keys],
        # 5: warm white everywhere
        [(code, colour(0xFF, 0xC8, 0x78)) for _, _, code in keys],
        # 6: a diagonal sweep of green to violet
        [(code, hue_colour(0.33 + 0.45 * (row + column) / (len(rows) + widest))) for row, column, code in keys],
    ]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rows = read_rows(sys.argv[1])
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<preconfig_prpfile>"]
    for number, preset in enumerate(presets(rows), start=1):
        lines.append("\t<key_light%d>" % number)
        for code, rgb in preset:
            lines.append('\t\t<item key_code="%d" key_rgb="%s"/>' % (code, rgb))
        lines.append("\t</key_light%d>" % number)
    lines.append("</preconfig_prpfile>")
    with open(sys.argv[2], "w", encoding="utf-8", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
