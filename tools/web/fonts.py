#!/usr/bin/python3
"""The fonts the browser build brings in place of the system's: DejaVu Sans
(the face the game is laid out with for "arial") and a CJK face cut down to
the characters of the game's texts that DejaVu Sans lacks. Fails when some
character of the texts is in neither.

    fonts.py --assets DIR --out DIR
"""
import argparse
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SANS = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
CJK = pathlib.Path("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")


def text_characters(assets: pathlib.Path) -> set[int]:
    """Every character of the game's string files (the files without a suffix)."""
    chars: set[int] = set()
    for f in sorted(assets.rglob("*")):
        if not f.is_file() or f.suffix or f.name.startswith("."):
            continue
        if "stamps" in f.relative_to(assets).parts:
            continue
        try:
            text = f.read_text(encoding="utf-8")
        except UnicodeDecodeError:
            continue
        chars.update(ord(c) for c in text if ord(c) >= 0x20)
    return chars


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--assets", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)

    wanted = text_characters(args.assets)
    sans_cmap = TTFont(SANS).getBestCmap()
    rest = sorted(c for c in wanted if c not in sans_cmap)
    cjk_font = TTFont(CJK, fontNumber=0)
    cjk_cmap = cjk_font.getBestCmap()
    missing = [c for c in rest if c not in cjk_cmap]
    if missing:
        shown = " ".join(f"U+{c:04X}" for c in missing[:20])
        print(f"fonts: {len(missing)} characters of the texts are in no bundled face: {shown}",
              file=sys.stderr)
        return 1

    (args.out / "DejaVuSans.ttf").write_bytes(SANS.read_bytes())
    options = subset.Options()
    options.font_number = 0
    options.layout_features = []  # the rasteriser shapes nothing
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(str(CJK), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=rest)
    subsetter.subset(font)
    subset.save_font(font, str(args.out / "cjk.otf"), options)
    print(f"fonts: {len(wanted)} characters; {len(rest)} from the CJK face "
          f"({(args.out / 'cjk.otf').stat().st_size // 1024} KiB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
