#!/usr/bin/env python3
"""Draws the skin images that the library and the program load by fixed file name.

Every module in tools/skins/ (other than pngdraw) offers IMAGES, a dict of file name to a
function that returns a pngdraw.Canvas. This script draws them all into each folder given,
as OUTPUT/skins/theme1/<file name>, and writes a stamp file last.

Usage: make-skins.py STAMP_FILE PROGRAM_FOLDER [PROGRAM_FOLDER ...]
"""
import importlib
import os
import pkgutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "skins"))


def all_images():
    images = {}
    for module in sorted(m.name for m in pkgutil.iter_modules([os.path.join(HERE, "skins")])):
        if module == "pngdraw":
            continue
        for name, draw in importlib.import_module(module).IMAGES.items():
            if name in images:
                sys.exit(f"make-skins: {name} is drawn by two modules")
            images[name] = draw
    return images


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    stamp, folders = sys.argv[1], sys.argv[2:]
    drawn = {name: draw().png_bytes() for name, draw in sorted(all_images().items())}
    for folder in folders:
        target = os.path.join(folder, "skins", "theme1")
        os.makedirs(target, exist_ok=True)
        for name, data in drawn.items():
            path = os.path.join(target, name)
            # Names may hold a sub-folder ("icon/...").
            os.makedirs(os.path.dirname(path), exist_ok=True)
            try:
                with open(path, "rb") as existing:
                    if existing.read() == data:
                        continue
            except OSError:
                pass
            with open(path, "wb") as out:
                out.write(data)
    with open(stamp, "w") as out:
        out.write("\n".join(sorted(drawn)) + "\n")


if __name__ == "__main__":
    main()
