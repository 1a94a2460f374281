#!/usr/bin/env python3
"""Checks that every language text the program asks for exists in the text source.

usage: check-language-ids.py TEXTS SOURCE_FOLDER...
Finds GetLanguageText(L"SECTION", N) calls with a literal id, and constants named
k...Text = N (section KB.DIALOG), in the C++ sources; every id must be in TEXTS, which
gives each text in every language.
"""
import pathlib
import re
import sys

CALL = re.compile(r'GetLanguageText\(\s*L"([A-Z.]+)"\s*,\s*(\d+)\s*\)')
CONSTANT = re.compile(r"constexpr\s+int\s+k\w*Text\s*=\s*(\d+)\s*;")


def known_ids(path):
    ids = set()
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        head = line.split("|")[0].split()
        ids.add((head[0], int(head[1])))
    return ids


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    known = known_ids(sys.argv[1])
    missing = []
    for folder in sys.argv[2:]:
        for source in sorted(pathlib.Path(folder).rglob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            text = source.read_text(encoding="utf-8", errors="replace")
            used = [(m.group(1), int(m.group(2))) for m in CALL.finditer(text)]
            used += [("KB.DIALOG", int(m.group(1))) for m in CONSTANT.finditer(text)]
            missing += [f"{source}: {section} {text_id}" for section, text_id in used if (section, text_id) not in known]
    if missing:
        print("language texts missing from the text source:")
        print("\n".join(missing))
        sys.exit(1)
    print("every language text the sources name exists in both languages")


if __name__ == "__main__":
    main()
