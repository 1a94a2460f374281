#!/usr/bin/env python3
"""Checks that the program's layers include only what they may.

usage: check-layers.py ROOT LAYER... [--library DIR FIRST_LAYER]... [--top FOLDER...]
LAYERs are folders of ROOT, lowest first (storage platform device shell pages). Each
keeps its sources in its own folder, the headers the layers above may include in
public/ and its own implementation headers in private/. A file of a layer may include
its own layer's headers and the public headers of the layers below it; a --top FOLDER
(the entry function's) holds sources only and may include every public header. A
--library DIR (the UI library's folder) holds headers that only FIRST_LAYER and the
layers above it may include: the layers below it depend on nothing of the library.

The build gives each layer exactly those include paths, so most wrong includes do not
compile. This check refuses what include paths cannot see:
- a header that only upper layers compile, including an upper layer's header or another
  layer's private header (it compiles there, but the lower layer now depends upward);
- a public header including a private one (an upper layer that includes it breaks);
- an include by a path ("../shell/public/X.h"), which goes around the include paths;
- a header outside its layer's public/ and private/ folders;
- a header of a --library included below its first layer (its include paths may see the
  library through a layer it links).
Names that no layer or library holds (system and library headers) are not judged. Prints one line
per refusal (file:line: why) and answers 1 when there is any.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".cpp", ".c", ".rc"}


def files_of(folder):
    return sorted(p for p in folder.iterdir() if p.is_file() and p.suffix in SOURCE_SUFFIXES) if folder.is_dir() else []


def main(argv):
    args = argv[1:]
    top = []
    if "--top" in args:
        at = args.index("--top")
        args, top = args[:at], args[at + 1:]
    libraries = []  # (folder, index of the lowest layer that may include its headers)
    while "--library" in args:
        at = args.index("--library")
        libraries.append(args[at + 1:at + 3])
        del args[at:at + 3]
    if len(args) < 2 or any(len(library) != 2 or library[1] not in args[1:] for library in libraries):
        print(__doc__.strip().splitlines()[2])
        return 2
    root = pathlib.Path(args[0])
    layers = args[1:]

    # The library headers each name belongs to: (library folder, its first layer's index).
    library_home = {}
    for folder, first in libraries:
        for header in pathlib.Path(folder).rglob("*.h"):
            library_home.setdefault(header.name, (folder, layers.index(first)))

    # Where each header name lies: (layer, "public" or "private").
    home = {}
    for layer in layers:
        for kind in ("public", "private"):
            for header in files_of(root / layer / kind):
                if header.suffix == ".h":
                    home.setdefault(header.name, []).append((layer, kind))

    refusals = []

    def refuse(path, line, why):
        refusals.append(f"{path}:{line}: {why}")

    def check_file(path, layer_index, kind):
        """kind: "public", "private", or None for a source in the layer's own folder."""
        for number, text in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            name = match.group(1)
            if "/" in name or "\\" in name:
                refuse(path, number, f'includes "{name}" by a path; name the header alone and let the '
                       "layer's include paths decide what it sees")
                continue
            if name in library_home and layer_index is not None:
                folder, first = library_home[name]
                if layer_index < first:
                    refuse(path, number, f'layer {layers[layer_index]} includes "{name}", a header of the '
                           f"library {pathlib.Path(folder).name}, which only layer {layers[first]} and the "
                           "layers above it may use")
                    continue
            places = home.get(name)
            if not places:
                continue
            allowed = []
            if layer_index is None:
                allowed = [(layer, "public") for layer in layers]
            else:
                own = layers[layer_index]
                allowed = [(own, "public"), (own, "private")]
                allowed += [(lower, "public") for lower in layers[:layer_index]]
            if kind == "public" and (layers[layer_index], "private") in places \
                    and (layers[layer_index], "public") not in places:
                refuse(path, number, f'public header includes the private header "{name}"; the layers '
                       "above cannot see it (make it public or move the include to a source)")
                continue
            if any(place in allowed for place in places):
                continue
            layer, where = places[0]
            who = "the top folder" if layer_index is None else f"layer {layers[layer_index]}"
            if where == "private":
                why = f"the private header of layer {layer}"
            else:
                why = f"a header of layer {layer}, above {who}"
            refuse(path, number, f'{who} includes "{name}", {why}')

    for index, layer in enumerate(layers):
        folder = root / layer
        if not folder.is_dir():
            refuse(folder, 0, "layer folder missing")
            continue
        for path in files_of(folder):
            if path.suffix == ".h":
                refuse(path, 0, f"header outside the public/ and private/ folders of layer {layer}")
            check_file(path, index, None)
        for kind in ("public", "private"):
            for path in files_of(folder / kind):
                check_file(path, index, kind)
    for folder in top:
        for path in files_of(root / folder):
            check_file(path, None, None)

    for line in refusals:
        print(line)
    return 1 if refusals else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
