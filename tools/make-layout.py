#!/usr/bin/env python3
"""Writes a keyboard layout file (layouts\\<folder>.xml) from its committed key table.

usage: make-layout.py KEY_TABLE OUTPUT_XML
The table gives one line per key row; see the header of the table for the format.
"""
import sys
from xml.sax.saxutils import quoteattr

UNIT = 14            # pixels per quarter unit
KEY_GAP = 4          # pixels between neighbouring keys
# Caps are at most 48 pixels high (the row pitch stays 4 units): a single-row Enter is
# then never drawn in the two-row Enter shape, which is kept for caps above 50 pixels.
KEY_HEIGHT = 48
MARGIN = 20

NAMES = {
    0x28: "Enter", 0x29: "Esc", 0x2A: "Backspace", 0x2B: "Tab", 0x2C: "Space", 0x2D: "-",
    0x2E: "=", 0x2F: "[", 0x30: "]", 0x31: "\\", 0x33: ";", 0x34: "'", 0x35: "~", 0x36: ",",
    0x37: ".", 0x38: "/", 0x39: "Caps", 0x46: "PrtSc", 0x47: "Scrl", 0x48: "Pause",
    0x49: "Ins", 0x4A: "Home", 0x4B: "PgUp", 0x4C: "Del", 0x4D: "End", 0x4E: "PgDn",
    0x4F: "\u2192", 0x50: "\u2190", 0x51: "\u2193", 0x52: "\u2191", 0x65: "App",
    0xE0: "Ctrl", 0xE1: "Shift", 0xE2: "Alt", 0xE3: "Win", 0xE4: "Ctrl", 0xE5: "Shift",
    0xE6: "Alt", 0xFF: "Fn",
}
DESCRIPTIONS = {0xE0: "Left Ctrl", 0xE1: "Left Shift", 0xE2: "Left Alt", 0xE3: "Left Win",
                0xE4: "Right Ctrl", 0xE5: "Right Shift", 0xE6: "Right Alt"}


def key_name(code):
    if 0x04 <= code <= 0x1D:
        return chr(ord("A") + code - 0x04)
    if 0x1E <= code <= 0x26:
        return str(code - 0x1D)
    if code == 0x27:
        return "0"
    if 0x3A <= code <= 0x45:
        return f"F{code - 0x39}"
    return NAMES.get(code, f"{code:02X}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rows = []
    for line in open(sys.argv[1], encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if line:
            rows.append(line.split())
    keys = []
    width = 0
    for row, items in enumerate(rows):
        x = 0
        for column, item in enumerate(items):
            code_text, _, size_text = item.partition(":")
            size = int(size_text) if size_text else 4
            if code_text != "-":
                code = int(code_text, 16)
                keys.append((row, column, code, x, size))
            x += size
        width = max(width, x)
    pixel_width = width * UNIT + 2 * MARGIN
    pixel_height = len(rows) * 4 * UNIT + 2 * MARGIN
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<device.info>",
           '  <light rgb_keyboard="1" default_mode="1" default_brightness="3" default_speed="2"'
           ' brightness_max="4" speed_max="4"/>',
           f'  <Keyboard bk_color="202020" width="{pixel_width}" height="{pixel_height}"'
           f' row_count="{len(rows)}" col_count="{max(len(r) for r in rows)}">',
           "    <KeyItems>"]
    for row, column, code, x, size in keys:
        name = key_name(code)
        desc = DESCRIPTIONS.get(code, name)
        left = MARGIN + x * UNIT
        top = MARGIN + row * 4 * UNIT
        out.append(f"      <key code=\"{code:02X}\" name={quoteattr(name)} desc={quoteattr(desc)}"
                   f" rect_left=\"{left}\" rect_top=\"{top}\" rect_width=\"{size * UNIT - KEY_GAP}\""
                   f" rect_height=\"{KEY_HEIGHT}\" row_col=\"{row}_{column}\"/>")
    out += ["    </KeyItems>", "  </Keyboard>", "</device.info>", ""]
    with open(sys.argv[2], "w", encoding="utf-8", newline="\r\n") as xml:
        xml.write("\n".join(out))


if __name__ == "__main__":
    main()
