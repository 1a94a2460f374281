#!/usr/bin/env python3
"""Writes one face of a TrueType collection (.ttc) as a plain .ttf file.

GDI+ private font collections do not load collections, so the build turns the face it
needs into a single font file: the face's table directory and its tables, copied and
laid out anew (each table on a 4-byte boundary, offsets rewritten).

Usage: ttc-face.py COLLECTION INDEX OUTPUT
"""
import struct
import sys


def extract_face(data: bytes, index: int) -> bytes:
    if data[:4] != b"ttcf":
        raise ValueError("not a TrueType collection")
    count = struct.unpack_from(">I", data, 8)[0]
    if not 0 <= index < count:
        raise ValueError(f"face {index} asked for, the collection has {count}")
    face = struct.unpack_from(">I", data, 12 + 4 * index)[0]
    version, tables = struct.unpack_from(">IH", data, face)
    search_range, entry_selector, range_shift = struct.unpack_from(">HHH", data, face + 6)
    entries = []
    for i in range(tables):
        tag, checksum, offset, length = struct.unpack_from(">4sIII", data, face + 12 + 16 * i)
        if offset + length > len(data):
            raise ValueError(f"table {tag!r} runs past the end of the file")
        entries.append((tag, checksum, offset, length))

    header = struct.pack(">IHHHH", version, tables, search_range, entry_selector, range_shift)
    position = 12 + 16 * tables
    directory = b""
    body = b""
    for tag, checksum, offset, length in entries:
        directory += struct.pack(">4sIII", tag, checksum, position + len(body), length)
        body += data[offset:offset + length]
        body += b"\0" * (-len(body) % 4)
    font = bytearray(header + directory + body)
    # The whole-file checksum kept in the head table covers the new layout.
    for i in range(tables):
        tag, _, offset, _ = struct.unpack_from(">4sIII", font, 12 + 16 * i)
        if tag == b"head":
            struct.pack_into(">I", font, offset + 8, 0)
            total = sum(struct.unpack_from(f">{len(font) // 4}I", font)) & 0xFFFFFFFF
            struct.pack_into(">I", font, offset + 8, (0xB1B0AFBA - total) & 0xFFFFFFFF)
    return bytes(font)


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as source:
        face = extract_face(source.read(), int(sys.argv[2]))
    with open(sys.argv[3], "wb") as target:
        target.write(face)
    return 0


if __name__ == "__main__":
    sys.exit(main())
