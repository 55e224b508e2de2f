"""fonts/Marker Felt.ttf: Comic Neue Bold (fonts-comic-neue, SIL OFL 1.1) with its
cubic CFF outlines turned into quadratic TrueType ones and a name of its own.

Comic Neue declares no reserved font name; the derived face is still named
differently, as the licence asks of modified versions, and keeps the copyright
and licence records.
"""

from __future__ import annotations

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

from .common import to_bytes

SOURCE = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
FAMILY = "Crateloft Marker"


def cff_to_glyf(font: TTFont) -> None:
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        tt_pen = TTGlyphPen(None)
        # CFF contours run counter-clockwise; TrueType fills clockwise ones.
        glyph_set[name].draw(Cu2QuPen(tt_pen, max_err=1.0, reverse_direction=True))
        glyf[name] = tt_pen.glyph()
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    font.sfntVersion = "\x00\x01\x00\x00"
    font["head"].glyphDataFormat = 0
    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements", "maxPoints", "maxContours", "maxCompositePoints",
                  "maxCompositeContours", "maxComponentDepth"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order


def rename(font: TTFont) -> None:
    name = font["name"]
    keep = {0, 13, 14}  # copyright and licence
    name.names = [r for r in name.names if r.nameID in keep]
    for name_id, text in ((1, FAMILY), (2, "Regular"), (3, f"{FAMILY} Regular"), (4, FAMILY),
                          (5, "Version 1.0"), (6, FAMILY.replace(" ", "-")),
                          (10, "Derived from Comic Neue Bold for Crateloft.")):
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)


def build_font() -> bytes:
    font = TTFont(SOURCE)
    cff_to_glyf(font)
    rename(font)
    return to_bytes(font)
