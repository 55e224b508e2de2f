"""The special collectibles: one medallion per code, and the greyed
"not yet found" variants of the eight that the collection shows."""

import math

from .common import INK, emoji, grey_version, hexc, paste_center, rad, shade, svg

GROUP = "Specials"
SIDE = 256

# code -> (emoji, disc colour). Row 1 makes money faster, row 2 shortens the
# wait between auctions, row 3 only turns up on the slot machine's reels.
SPECIALS = {
    11: ("1F4B0", (247, 190, 50)),  # money bag
    12: ("1F48E", (70, 140, 230)),  # gem stone
    13: ("1F451", (220, 60, 70)),  # crown
    14: ("1F4B5", (60, 170, 90)),  # banknotes
    21: ("23F3", (40, 180, 190)),  # hourglass
    22: ("23F0", (245, 130, 40)),  # alarm clock
    23: ("231A", (140, 90, 200)),  # wrist watch
    24: ("1F570-FE0F", (150, 100, 60)),  # mantel clock
    31: ("1F3A9", (90, 90, 110)),  # top hat
    32: ("1F52E", (180, 80, 190)),  # crystal ball
    33: ("1F340", (120, 200, 60)),  # four-leaf clover
    34: ("1F514", (240, 210, 60)),  # bell
}
GREY_CODES = (11, 12, 13, 14, 21, 22, 23, 24)


def medallion(code):
    glyph, color = SPECIALS[code]
    c = SIDE / 2
    rays = ""
    for i in range(16):
        a0 = i * math.pi / 8
        a1 = a0 + math.pi / 16
        rays += (f'<path d="M{c} {c} L{c + 110 * math.cos(a0):.1f} {c + 110 * math.sin(a0):.1f} '
                 f'L{c + 110 * math.cos(a1):.1f} {c + 110 * math.sin(a1):.1f} Z" fill="#ffffff" opacity="0.16"/>')
    defs = (rad("disc", [(0, shade(color, 1.45)), (0.7, color), (1, shade(color, 0.7))], fy=0.35)
            + rad("rim", [(0, (255, 236, 150)), (0.8, (230, 170, 40)), (1, (160, 100, 20))]))
    body = (f'<circle cx="{c}" cy="{c}" r="{c - 6}" fill="url(#rim)" stroke="{hexc(INK)}" stroke-width="7"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 26}" fill="url(#disc)" stroke="{hexc(shade(color, 0.5))}" '
            f'stroke-width="5"/>' + rays
            + f'<ellipse cx="{c}" cy="{c - 52}" rx="72" ry="34" fill="#ffffff" opacity="0.22"/>')
    img = svg(body, SIDE, SIDE, defs=defs)
    paste_center(img, emoji(glyph, 148), c, c + 2)
    return img


def jobs():
    return [(GROUP, 2, build_all, ())]


def build_all():
    for code in SPECIALS:
        img = medallion(code)
        yield "specials/tier%d.png" % code, img
        if code in GREY_CODES:
            yield "specials/tier%d_gray.png" % code, grey_version(img)
