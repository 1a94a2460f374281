#!/usr/bin/env python3
"""Writes the program's language files from the committed text source.

usage: make-language-files.py TEXTS OUTPUT_FOLDER...
Each output folder gets 1033.lan (English) and 2052.lan (Chinese): INI files in UTF-16 LE
with a byte-order mark, as the system's profile-string reader reads them.
"""
import os
import sys

LANGUAGES = (1033, 2052)


def parse(path):
    sections = {}
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            head, *texts = [part.strip() for part in line.split("|")]
            section, _, text_id = head.partition(" ")
            if len(texts) != len(LANGUAGES) or not text_id.strip().isdigit():
                sys.exit(f"{path}:{number}: expected 'SECTION ID | English | Chinese'")
            entries = sections.setdefault(section, {})
            key = int(text_id)
            # Lines added side by side on two branches may meet in one file: the same
            # text twice is one text; two different texts for one id are an error.
            if key in entries and entries[key] != texts:
                sys.exit(f"{path}:{number}: {section} {key} given twice with different texts")
            for text in texts:
                if len(text) > 259:
                    sys.exit(f"{path}:{number}: text longer than 259 characters")
            entries[key] = texts
    return sections


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sections = parse(sys.argv[1])
    for folder in sys.argv[2:]:
        os.makedirs(folder, exist_ok=True)
        for column, language in enumerate(LANGUAGES):
            lines = []
            for section, entries in sections.items():
                lines.append(f"[{section}]")
                lines.extend(f"{key}={texts[column]}" for key, texts in sorted(entries.items()))
                lines.append("")
            data = "\r\n".join(lines).encode("utf-16-le")
            with open(os.path.join(folder, f"{language}.lan"), "wb") as out:
                out.write(b"\xff\xfe" + data)


if __name__ == "__main__":
    main()
