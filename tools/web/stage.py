#!/usr/bin/python3
"""Lays out what the browser build packs and what it serves as loose files.

    stage.py --assets DIR --fonts DIR --stage DIR --serve DIR

The page's package (the stage folder, mounted at / in the page) holds the
assets at assets/, the fonts at fonts/, and web/deferred: the pictures, which
are fetched when first shown instead (nearly all of the assets' weight; the
sounds and texts are read at once and stay packed). For each picture the
package keeps only the file's head, as far as its size (the PNG header, the
JPEG frame header), so that the game lays it out before it arrives; the whole
files go to assets/ in the served folder. The voices of each language (the
folders named like a string file's language, Localized_<language>) are not
packed at all: web/voices lists them, and the page brings the player's
language's before the game starts.
Files are hard-linked where the file system allows.
"""
import argparse
import os
import pathlib
import shutil
import sys

PICTURES = (".png", ".jpeg", ".jpg")
LEFT_OUT = ("contact_sheet.png", "stamps")  # the generator's own, not the game's


def head(data: bytes, name: str) -> bytes:
    """The file's first bytes, through the header that gives its size."""
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return data[:33]  # signature and the IHDR chunk
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 4 <= len(data):
            if data[i] != 0xFF:
                break
            marker = data[i + 1]
            length = int.from_bytes(data[i + 2:i + 4], "big")
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                return data[:i + 2 + length]
            i += 2 + length
    raise ValueError(f"{name}: no picture header found")


def place(source: pathlib.Path, target: pathlib.Path) -> None:
    target.parent.mkdir(parents=True, exist_ok=True)
    if target.exists():
        target.unlink()
    try:
        os.link(source, target)
    except OSError:
        shutil.copyfile(source, target)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for flag in ("--assets", "--fonts", "--stage", "--serve"):
        parser.add_argument(flag, required=True, type=pathlib.Path)
    args = parser.parse_args()
    for folder in (args.stage, args.serve / "assets"):
        if folder.exists():
            shutil.rmtree(folder)
    deferred = []
    voices = []
    languages = {f.name[len("Localized_"):] for f in args.assets.glob("Localized_*")}
    packed = 0
    for source in sorted(args.assets.rglob("*")):
        rel = source.relative_to(args.assets)
        if not source.is_file() or rel.name.startswith(".") or rel.parts[0] in LEFT_OUT:
            continue
        if len(rel.parts) > 1 and rel.parts[0] in languages:
            place(source, args.serve / "assets" / rel)
            voices.append(rel.as_posix())
        elif rel.suffix.lower() in PICTURES:
            stub = args.stage / "assets" / rel
            stub.parent.mkdir(parents=True, exist_ok=True)
            stub.write_bytes(head(source.read_bytes(), str(rel)))
            place(source, args.serve / "assets" / rel)
            deferred.append(rel.as_posix())
        else:
            place(source, args.stage / "assets" / rel)
            packed += source.stat().st_size
    for font in sorted(args.fonts.iterdir()):
        place(font, args.stage / "fonts" / font.name)
    (args.stage / "web").mkdir(parents=True, exist_ok=True)
    (args.stage / "web" / "deferred").write_text("".join(f"{d}\n" for d in deferred))
    (args.stage / "web" / "voices").write_text("".join(f"{v}\n" for v in voices))
    print(f"web: {packed / 1048576:.1f} MB of assets packed, {len(deferred)} pictures fetched when "
          f"shown, {len(voices)} voices of {len(languages)} languages fetched for the player's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
