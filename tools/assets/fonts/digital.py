"""fonts/DIGITALDREAM.ttf: a seven-segment display face, slightly slanted.

Every glyph is a set of bevelled segment polygons on one cell. Digits, the space
and the signs share one advance so a running countdown never shifts sideways.
Letters use the seven segments where they can and the centre strokes and
diagonals of a fourteen-segment display where they cannot (K, M, N, V, W, X, ...).
"""

from __future__ import annotations

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

from .common import to_bytes

FAMILY = "Crateloft Digital"
UPM = 1000
ADVANCE = 640  # digits, letters, space and signs
NARROW = 300  # colon and full stop
LEFT, RIGHT = 70, 570  # cell edges
BOTTOM, TOP = 0, 900
MID = (BOTTOM + TOP) / 2
T = 90  # stroke thickness
GAP = 14  # gap between neighbouring segments
SLANT = 0.08  # x shift per unit of height


def _h(x0, x1, y):
    """A horizontal segment with pointed ends, centred on height y."""
    t = T / 2
    x0, x1 = x0 + GAP, x1 - GAP
    return [(x0, y), (x0 + t, y + t), (x1 - t, y + t), (x1, y), (x1 - t, y - t), (x0 + t, y - t)]


def _v(x, y0, y1):
    """A vertical segment with pointed ends, centred on x."""
    t = T / 2
    y0, y1 = y0 + GAP, y1 - GAP
    return [(x, y0), (x - t, y0 + t), (x - t, y1 - t), (x, y1), (x + t, y1 - t), (x + t, y0 + t)]


def _bar(x0, y0, x1, y1):
    """A straight stroke of thickness T between two points, for the diagonals."""
    dx, dy = x1 - x0, y1 - y0
    length = (dx * dx + dy * dy) ** 0.5
    nx, ny = -dy / length * T / 2.4, dx / length * T / 2.4
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def _box(x0, y0, x1, y1):
    return [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]


L, R = LEFT + T / 2, RIGHT - T / 2
CX = (LEFT + RIGHT) / 2
INSET = T * 0.9  # where the diagonals meet the frame
SEGMENTS = {
    "a": _h(L, R, TOP - T / 2),
    "b": _v(R, MID, TOP - T / 2),
    "c": _v(R, BOTTOM + T / 2, MID),
    "d": _h(L, R, BOTTOM + T / 2),
    "e": _v(L, BOTTOM + T / 2, MID),
    "f": _v(L, MID, TOP - T / 2),
    "g": _h(L, R, MID),
    "g1": _h(L, CX, MID),  # left half of the middle bar
    "g2": _h(CX, R, MID),  # right half
    "k": _v(CX, MID, TOP - T / 2),  # centre, upper
    "l": _v(CX, BOTTOM + T / 2, MID),  # centre, lower
    "m": _bar(L + INSET, TOP - T - GAP, CX - T / 3, MID + T / 2 + GAP),  # upper left diagonal
    "n": _bar(R - INSET, TOP - T - GAP, CX + T / 3, MID + T / 2 + GAP),  # upper right
    "o": _bar(L + INSET, BOTTOM + T + GAP, CX - T / 3, MID - T / 2 - GAP),  # lower left
    "p": _bar(R - INSET, BOTTOM + T + GAP, CX + T / 3, MID - T / 2 - GAP),  # lower right
}

DOT = T * 1.1


def _dot(cx, cy):
    return _box(cx - DOT / 2, cy - DOT / 2, cx + DOT / 2, cy + DOT / 2)


# Glyphs by character: segment names, or extra polygons for the narrow signs.
SEVEN = {
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
    "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg",
    "-": "g", "+": "g k l", "=": "d g", "_": "d", "/": "n o",
    "A": "abcefg", "B": "a b c d g2 k l", "C": "adef", "D": "a b c d k l", "E": "adefg",
    "F": "aefg", "G": "acdef g2", "H": "bcefg", "I": "a d k l", "J": "bcde", "K": "e f g1 n p",
    "L": "def", "M": "b c e f m n", "N": "b c e f m p", "O": "abcdef", "P": "abefg",
    "Q": "abcdef p", "R": "abefg p", "S": "afgcd", "T": "a k l", "U": "bcdef", "V": "e f o n",
    "W": "b c e f o p", "X": "m n o p", "Y": "m n l", "Z": "a d n o",
    "$": "a f g c d k l", "%": "n o", "?": "a b g2 l", "'": "k", "!": "b",
    "<": "n p", ">": "m o", "*": "g k l m n o p",
}
NARROW_SIGNS = {
    ":": [_dot(NARROW / 2, MID - 190), _dot(NARROW / 2, MID + 190)],
    ".": [_dot(NARROW / 2, BOTTOM + DOT / 2)],
    ",": [_dot(NARROW / 2, BOTTOM + DOT / 2), _box(NARROW / 2 - DOT / 4, -120, NARROW / 2 + DOT / 4, 0)],
}
EXTRA_WIDE = {
    "%": [_dot(LEFT + DOT, TOP - DOT), _dot(RIGHT - DOT, BOTTOM + DOT)],
    "!": [_dot(R, BOTTOM + DOT / 2)],
    "?": [_dot(CX, BOTTOM + DOT / 2)],
}


def _slanted(poly):
    return [(round(x + y * SLANT), round(y)) for x, y in poly]


def _area(poly):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1])) / 2


def _glyph(polys):
    pen = TTGlyphPen(None)
    for poly in polys:
        pts = _slanted(poly)
        if _area(pts) > 0:  # TrueType fills clockwise contours
            pts.reverse()
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def _polys(char):
    if char in NARROW_SIGNS:
        return NARROW_SIGNS[char]
    # "abcdefg" names seven segments at once; longer names ("g2") stand apart.
    names = [n for token in SEVEN[char].split() for n in ([token] if token in SEGMENTS else token)]
    return [SEGMENTS[n] for n in names] + EXTRA_WIDE.get(char, [])


def glyph_name(char: str) -> str:
    return "uni%04X" % ord(char)


def build_font() -> bytes:
    chars = sorted(set(SEVEN) | set(NARROW_SIGNS))
    order = [".notdef", "space"] + [glyph_name(c) for c in chars]
    glyphs = {".notdef": _glyph([_box(LEFT, BOTTOM, RIGHT, TOP),
                                 list(reversed(_box(LEFT + T, BOTTOM + T, RIGHT - T, TOP - T)))]),
              "space": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (ADVANCE, LEFT), "space": (ADVANCE, 0)}
    cmap = {0x20: "space", 0xA0: "space"}
    for c in chars:
        g = _glyph(_polys(c))
        glyphs[glyph_name(c)] = g
        cmap[ord(c)] = glyph_name(c)
        if c.isalpha():
            cmap[ord(c.lower())] = glyph_name(c)  # one case, as on a display
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    for name in order:
        width = NARROW if name in {glyph_name(c) for c in NARROW_SIGNS} else ADVANCE
        glyph = glyphs[name]
        glyph.recalcBounds(fb.font["glyf"])
        metrics[name] = (width, getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=TOP + 100, descent=-200)
    fb.setupNameTable({"familyName": FAMILY, "styleName": "Regular", "uniqueFontIdentifier": FAMILY,
                       "fullName": FAMILY, "psName": FAMILY.replace(" ", "-"), "version": "Version 1.0",
                       "copyright": "Drawn for Crateloft."})
    fb.setupOS2(sTypoAscender=TOP + 100, sTypoDescender=-200, sTypoLineGap=0, usWinAscent=TOP + 100,
                usWinDescent=200, sxHeight=int(MID), sCapHeight=TOP, achVendID="CRLF")
    fb.setupPost()
    fb.setupHead(unitsPerEm=UPM, created=0, modified=0)
    return to_bytes(fb.font)
