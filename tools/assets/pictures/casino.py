"""Blackjack: the table, the three bet chips and the hit and stand buttons."""

import math

from . import shapes
from .common import (GREEN, INK, RED, disabled, emoji, grain, hexc, lin, paste_center, pressed, rad, shade,
                     svg, svg_text)

GROUP = "Blackjack"
INKC = hexc(INK)
TABLE = (2048, 1536)


# The four suits, drawn 60 units tall around their centre.
SUITS = (
    "M0 -30 C16 -12 34 0 25 16 C18 25 7 23 2 16 L7 32 L-7 32 L-2 16 C-7 23 -18 25 -25 16 C-34 0 -16 -12 0 -30 Z",
    "M0 30 C-34 5 -32 -25 -14 -27 C-5 -28 0 -20 0 -16 C0 -20 5 -28 14 -27 C32 -25 34 5 0 30 Z",
    "M0 -30 C12 -30 18 -18 12 -8 C24 -14 34 -4 30 8 C26 20 12 20 4 12 L8 32 L-8 32 L-4 12 C-12 20 -26 20 -30 8 "
    "C-34 -4 -24 -14 -12 -8 C-18 -18 -12 -30 0 -30 Z",
    "M0 -32 L24 0 L0 32 L-24 0 Z",
)


def _suits_row(cx, y):
    """Spade, heart, club, diamond, printed in gold along the table's edge."""
    body = ""
    for k, path in enumerate(SUITS):
        x = cx + (k - 1.5) * 130
        body += f'<path d="{path}" transform="translate({x},{y})" fill="#f2d27a" opacity="0.85"/>'
    return body


def table():
    w, h = TABLE
    defs = (rad("felt", [(0, (40, 150, 86)), (0.7, (22, 104, 58)), (1, (12, 60, 34))], cy=0.55, r=0.7)
            + lin("wood", [(0, (150, 92, 48)), (1, (88, 50, 24))]))
    cx = w / 2
    body = (f'<rect width="{w}" height="{h}" fill="url(#felt)"/>'
            # The padded wooden rail around the table.
            f'<rect x="20" y="20" width="{w - 40}" height="{h - 40}" rx="60" fill="none" stroke="url(#wood)" stroke-width="40"/>'
            f'<rect x="42" y="42" width="{w - 84}" height="{h - 84}" rx="44" fill="none" stroke="{INKC}" stroke-width="5" opacity="0.5"/>'
            # Printed line and lettering along the player's edge, below the player's cards.
            # (the suits under it are a picture of their own, see suits()).
            f'<path d="M{cx - 760} 1330 Q{cx} 1400 {cx + 760} 1330" fill="none" stroke="#f2d27a" stroke-width="6" opacity="0.7"/>')
    img = svg(body, w, h, defs=defs)
    return grain(img, "felt", 8, 1).convert("RGB")


# The table is stretched to the screen, so what must keep its shape lies on it
# as pictures of their own, drawn at the table's height scale on both axes.
SUITS_SIZE = (480, 80)
SHOE_SIZE = (280, 380)


def suits():
    """The four suits printed along the player's edge, at y 1420 of the table."""
    w, h = SUITS_SIZE
    return svg(_suits_row(w / 2, h / 2), w, h)


def shoe():
    """The shoe's place at the left, where the deck stands (w/5, h/2 of the table)."""
    w, h = SHOE_SIZE
    return svg(f'<rect width="{w}" height="{h}" rx="26" fill="#000000" opacity="0.18"/>', w, h)


CHIPS = {1: (40, 110, 210), 5: (214, 50, 60), 10: (30, 150, 80)}


def chip(value):
    c = CHIPS[value]
    s = 220
    r = 100
    stripes = ""
    for i in range(8):
        a = i * math.pi / 4
        x, y = s / 2 + 86 * math.cos(a), s / 2 + 86 * math.sin(a)
        stripes += (f'<rect x="{x - 12}" y="{y - 20}" width="24" height="40" rx="5" fill="#ffffff" '
                    f'transform="rotate({math.degrees(a) + 90} {x} {y})"/>')
    defs = rad("ch", [(0, shade(c, 1.3)), (1, shade(c, 0.8))])
    body = (f'<circle cx="{s / 2}" cy="{s / 2 + 6}" r="{r}" fill="{hexc(shade(c, 0.5))}" stroke="{INKC}" stroke-width="7"/>'
            f'<circle cx="{s / 2}" cy="{s / 2}" r="{r}" fill="url(#ch)" stroke="{INKC}" stroke-width="7"/>' + stripes
            + f'<circle cx="{s / 2}" cy="{s / 2}" r="64" fill="#ffffff" stroke="{INKC}" stroke-width="5"/>'
            f'<circle cx="{s / 2}" cy="{s / 2}" r="56" fill="none" stroke="{hexc(c)}" stroke-width="4" stroke-dasharray="10 6"/>'
            + svg_text(s / 2, s / 2 + 2, "%d$" % value, 52 if value < 10 else 44, fill=hexc(shade(c, 0.8)),
                       family="DejaVu Sans"))
    return svg(body, s, s, defs=defs)


def hit_button():
    """Hit (and the ring chooser's plus): a big plus over a card."""
    inner = (f'<rect x="58" y="44" width="88" height="118" rx="12" fill="#ffffff" stroke="{INKC}" stroke-width="6" '
             f'transform="rotate(-10 102 103)"/>'
             f'<path d="M140 70 V150 M100 110 H180" stroke="{INKC}" stroke-width="30" stroke-linecap="round"/>'
             f'<path d="M140 70 V150 M100 110 H180" stroke="#ffffff" stroke-width="16" stroke-linecap="round"/>')
    return shapes.button(220, 220, GREEN, inner)


def stand_button():
    b = shapes.button(220, 220, RED, "")
    paste_center(b, emoji("270B", 120), 110, 104)
    return b


def jobs():
    return [(GROUP, 4, build_table, ()), (GROUP, 2, build_buttons, ())]


def build_table():
    yield "blackJackBackground.jpg", table()
    yield "blackJackSuits.png", suits()
    yield "blackJackShoe.png", shoe()


def build_buttons():
    for v in (1, 5, 10):
        c = chip(v)
        yield "bet%d.png" % v, c
        yield "bet%dSel.png" % v, pressed(c)
        yield "bet%dDis.png" % v, disabled(c)
    hb = hit_button()
    yield "flipCardButton.png", hb
    yield "flipCardButtonSel.png", pressed(hb)
    yield "flipCardButtonDis.png", disabled(hb)
    sb = stand_button()
    yield "foldButton.png", sb
    yield "foldButtonSel.png", pressed(sb)

