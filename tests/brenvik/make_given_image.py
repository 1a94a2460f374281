#!/usr/bin/env python3
"""Writes the image the updater tests give to a build of the firmware resources.

Usage: make_given_image.py OUTPUT_FILE

Every byte value, then the bytes a text-mode copy would change (NUL, Ctrl-Z, CR LF), and
a length that is no multiple of the 32-byte piece: a copy that is not exact shows.
"""
import sys

with open(sys.argv[1], "wb") as f:
    f.write(bytes(range(256)) * 3 + b"\x00\x1a\r\n\n\r")
