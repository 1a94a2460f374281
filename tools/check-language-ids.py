#!/usr/bin/env python3
"""Checks that every language text the program asks for exists in the text source.

usage: check-language-ids.py TEXTS SOURCE_FOLDER...
Finds, in the C++ sources, GetLanguageText(L"SECTION", N) calls with a literal id, the
pages' short forms Text(N) and DialogText(N), constants named k...Text = N, the id lists
of the main window's re-text tables (Titles(table, {controls}, {texts}) and
Items(table, control, kind, {texts})) and the music effect rows ({text, type}), all of
section KB.DIALOG unless named. Every id must be in TEXTS, which gives each text in every
language, and so must the ids the program computes (COMPUTED).
"""
import pathlib
import re
import sys

CALL = re.compile(r'GetLanguageText\(\s*L"([A-Z.]+)"\s*,\s*(\d+)\s*\)')
CONSTANT = re.compile(r"constexpr\s+int\s+k\w*Text\s*=\s*(\d+)\s*;")
SHORT_CALL = re.compile(r"(?<![\w.>:])(?:Dialog)?Text\(\s*(\d+)\s*\)")
TITLE_LIST = re.compile(r"\bTitles\(\s*\w+\s*,\s*\{[^}]*\}\s*,\s*\{([^}]*)\}")
ITEM_LIST = re.compile(r"\bItems\(\s*\w+\s*,\s*\d+\s*,\s*Kind::\w+\s*,\s*\{([^}]*)\}")
EFFECT_ROWS = re.compile(r"constexpr\s+MusicEffect\s+\w+\[\]\s*=\s*\{(.*?)\};", re.S)
EFFECT_ROW = re.compile(r"\{\s*(\d+)\s*,\s*\d+\s*\}")

# Ids the program builds from data or arithmetic: light mode names (stored in the light
# rows), the advanced keys' mode texts, kind names and pick hints, the flash stages, the
# function catalogue's entries and the advanced-key help texts.
COMPUTED = [range(661, 685), range(770, 792), range(2000, 2006), range(2050, 2056), range(1700, 1711),
            range(150, 159), range(720, 732)]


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
            used += [("KB.DIALOG", int(m.group(1))) for m in SHORT_CALL.finditer(text)]
            for pattern in (TITLE_LIST, ITEM_LIST):
                for m in pattern.finditer(text):
                    used += [("KB.DIALOG", int(n)) for n in re.findall(r"\d+", m.group(1))]
            for m in EFFECT_ROWS.finditer(text):
                used += [("KB.DIALOG", int(row.group(1))) for row in EFFECT_ROW.finditer(m.group(1))]
            missing += [f"{source}: {section} {text_id}" for section, text_id in used if (section, text_id) not in known]
    for ids in COMPUTED:
        missing += [f"computed: KB.DIALOG {text_id}" for text_id in ids if ("KB.DIALOG", text_id) not in known]
    if missing:
        print("language texts missing from the text source:")
        print("\n".join(missing))
        sys.exit(1)
    print("every language text the sources name exists in both languages")


if __name__ == "__main__":
    main()
