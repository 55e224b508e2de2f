"""The auction: the storage facade with its open door, the unit's interior,
the roll-up gate, the bidding clock and the bid and pause buttons.

The facade, the interior and the gate share one geometry: the facade fills a
2048 x 1536 screen and the interior and the gate sit centred on it, exactly
over the door opening, so the facade (drawn in front) frames what is inside.
"""

import math

from PIL import Image, ImageDraw

from . import shapes
from .common import (CREAM, GOLD, GREEN, GREEN_DARK, INK, RED, WIDE, disabled, grain, hexc, lin, pressed, rad,
                     shade, svg, svg_text)

GROUP = "Auction"
SCREEN = (2048, 1536)
DOOR = (1440, 1000)  # interior and gate size; the facade's opening is centred
DOOR_BOX = ((SCREEN[0] - DOOR[0]) // 2, (SCREEN[1] - DOOR[1]) // 2,
            (SCREEN[0] + DOOR[0]) // 2, (SCREEN[1] + DOOR[1]) // 2)
INKC = hexc(INK)
FASCIA = 176  # height of the light board at the top of the facade


def facade():
    w, h = SCREEN
    x0, y0, x1, y1 = DOOR_BOX
    wall = (212, 112, 48)
    defs = (lin("wall", [(0, shade(wall, 1.12)), (1, shade(wall, 0.8))])
            + '<pattern id="rib" width="48" height="40" patternUnits="userSpaceOnUse">'
            '<rect width="48" height="40" fill="none"/>'
            '<rect x="0" width="14" height="40" fill="#ffffff" opacity="0.13"/>'
            '<rect x="30" width="8" height="40" fill="#000000" opacity="0.16"/></pattern>'
            + lin("ground", [(0, (150, 146, 140)), (1, (108, 104, 100))])
            + lin("roof", [(0, (250, 242, 222)), (1, (232, 220, 192))])
            + lin("frame", [(0, (200, 206, 214)), (0.5, (150, 158, 170)), (1, (110, 116, 128))], x2=1, y2=0)
            + rad("lamp", [(0, (255, 240, 180), 0.9), (1, (255, 220, 120), 0.0)]))
    ground_y = y1 + 40
    body = (f'<rect width="{w}" height="{h}" fill="url(#wall)"/><rect width="{w}" height="{h}" fill="url(#rib)"/>'
            # A light fascia board along the top, where the balance is written in black.
            f'<rect y="0" width="{w}" height="{FASCIA}" fill="url(#roof)"/>'
            f'<rect y="{FASCIA - 8}" width="{w}" height="8" fill="#000000" opacity="0.12"/>'
            f'<rect y="{FASCIA}" width="{w}" height="22" fill="{hexc((70, 62, 72))}"/>'
            f'<rect y="{FASCIA + 22}" width="{w}" height="14" fill="#000000" opacity="0.22"/>'
            f'<rect y="{ground_y}" width="{w}" height="{h - ground_y}" fill="url(#ground)"/>'
            f'<rect y="{ground_y}" width="{w}" height="10" fill="#000000" opacity="0.25"/>')
    # Yellow curb stripes in front of the unit.
    for i in range(0, w, 120):
        body += (f'<path d="M{i} {h - 60} L{i + 60} {h - 60} L{i + 30} {h} L{i - 30} {h} Z" '
                 f'fill="{hexc(GOLD)}" opacity="0.8"/>')
    body += f'<rect y="{h - 64}" width="{w}" height="6" fill="#000000" opacity="0.3"/>'
    # Steel door frame around the opening.
    f = 46
    body += (f'<rect x="{x0 - f}" y="{y0 - f}" width="{x1 - x0 + 2 * f}" height="{y1 - y0 + f + 20}" rx="10" '
             f'fill="url(#frame)" stroke="{INKC}" stroke-width="8"/>')
    # Lamps on both sides, drawn narrow (WIDE) so their glow is round on a phone.
    for lx in (x0 - 150, x1 + 150):
        body += (f'<ellipse cx="{lx}" cy="{y0 + 80}" rx="{140 / WIDE:.1f}" ry="140" fill="url(#lamp)"/>'
                 f'<rect x="{lx - 34 / WIDE:.1f}" y="{y0 + 40}" width="{68 / WIDE:.1f}" height="70" '
                 f'rx="{14 / WIDE:.1f}" ry="14" fill="{hexc((255, 236, 170))}" stroke="{INKC}" stroke-width="6"/>'
                 f'<rect x="{lx - 44 / WIDE:.1f}" y="{y0 + 30}" width="{88 / WIDE:.1f}" height="20" '
                 f'rx="{6 / WIDE:.1f}" ry="6" fill="{hexc((60, 56, 64))}"/>')
    img = svg(body, w, h, defs=defs)
    img = grain(img, "facade", 5, 3)
    # Cut the door opening.
    a = img.getchannel("A")
    ImageDraw.Draw(a).rectangle((x0, y0, x1 - 1, y1 - 1), fill=0)
    img.putalpha(a)
    return img


def interior():
    w, h = DOOR
    floor_top = 600
    # The back wall is dim, so the green price that the auction writes over it
    # stands out; the lamp lights the floor, where the things stand.
    defs = (lin("back", [(0, (34, 29, 28)), (0.7, (52, 44, 40)), (1, (70, 60, 52))])
            + lin("floor", [(0, (112, 100, 90)), (1, (160, 146, 130))])
            + rad("light", [(0, (255, 236, 190), 0.16), (1, (255, 236, 190), 0.0)], cy=0.1, r=0.5))
    body = (f'<rect width="{w}" height="{h}" fill="url(#back)"/>'
            f'<path d="M0 {h} L170 {floor_top} L{w - 170} {floor_top} L{w} {h} Z" fill="url(#floor)"/>'
            f'<path d="M0 0 L170 90 L170 {floor_top} L0 {h} Z" fill="#000000" opacity="0.28"/>'
            f'<path d="M{w} 0 L{w - 170} 90 L{w - 170} {floor_top} L{w} {h} Z" fill="#000000" opacity="0.28"/>'
            f'<path d="M0 0 L{w} 0 L{w - 170} 90 L170 90 Z" fill="#000000" opacity="0.4"/>')
    # Plywood panels on the back wall and planks on the floor.
    for x in range(170, w - 170, 220):
        body += f'<rect x="{x}" y="90" width="4" height="{floor_top - 90}" fill="#000000" opacity="0.25"/>'
    for i in range(1, 6):
        y = floor_top + (h - floor_top) * (i / 6) ** 1.4
        body += f'<rect x="0" y="{y:.0f}" width="{w}" height="3" fill="#000000" opacity="0.12"/>'
    body += (f'<rect width="{w}" height="{h}" fill="url(#light)"/>'
             f'<rect x="{w / 2 - 60}" y="96" width="120" height="18" rx="8" fill="#fff6d8"/>')
    img = svg(body, w, h, defs=defs)
    return grain(img, "inside", 10, 2)


def gate():
    """A roll-up steel shutter filling the door opening."""
    w, h = DOOR
    defs = lin("slat", [(0, (222, 226, 230)), (0.45, (196, 202, 208)), (1, (150, 156, 166))])
    body = ""
    slat = 50
    for y in range(0, h - 60, slat):
        body += (f'<rect x="0" y="{y}" width="{w}" height="{slat}" fill="url(#slat)"/>'
                 f'<rect x="0" y="{y + slat - 6}" width="{w}" height="6" fill="#5a606a" opacity="0.55"/>')
    # The bottom rail is dark steel: rolled up, it shows behind the green price.
    body += (f'<rect x="0" y="{h - 60}" width="{w}" height="60" fill="#40444e" stroke="{INKC}" stroke-width="6"/>'
             f'<rect x="{w / 2 - 90}" y="{h - 44}" width="180" height="26" rx="13" fill="#24262c"/>'
             f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" fill="none" stroke="{INKC}" stroke-width="6"/>')
    img = svg(body, w, h, defs=defs)
    return grain(img, "gate", 6, 1)


def ticker():
    """Nine 300 x 300 clock frames, three to a row: 9 seconds left down to 1."""
    sheet = Image.new("RGBA", (900, 900), (0, 0, 0, 0))
    for i in range(9):
        left = 9 - i
        t = left / 9
        col = (int(60 + 190 * (1 - t)), int(190 * t + 40), 60)
        a = -math.pi / 2 + 2 * math.pi * t
        large = 1 if t > 0.5 else 0
        r = 118
        if left == 9:
            wedge = f'<circle cx="150" cy="150" r="{r}" fill="{hexc(col)}"/>'
        else:
            wedge = (f'<path d="M150 150 L150 {150 - r} A {r} {r} 0 {large} 1 '
                     f'{150 + r * math.cos(a):.2f} {150 + r * math.sin(a):.2f} Z" fill="{hexc(col)}"/>')
        ticks = ""
        for k in range(9):
            b = -math.pi / 2 + 2 * math.pi * k / 9
            ticks += (f'<line x1="{150 + 124 * math.cos(b):.1f}" y1="{150 + 124 * math.sin(b):.1f}" '
                      f'x2="{150 + 138 * math.cos(b):.1f}" y2="{150 + 138 * math.sin(b):.1f}" '
                      f'stroke="{INKC}" stroke-width="7" stroke-linecap="round"/>')
        body = (f'<circle cx="150" cy="150" r="144" fill="{hexc(CREAM)}" stroke="{INKC}" stroke-width="9"/>'
                + wedge + ticks
                + f'<circle cx="150" cy="150" r="74" fill="#ffffff" stroke="{INKC}" stroke-width="6"/>'
                + svg_text(150, 154, str(left), 96, fill=hexc(shade(col, 0.75)), family="DejaVu Sans"))
        frame = svg(body, 300, 300)
        sheet.alpha_composite(frame, ((i % 3) * 300, (i // 3) * 300))
    return sheet


BET = (600, 380)  # the bid button; centred at 7/8 of the screen's height, so at most 384 tall
BET_HOLE = 150  # radius of the window the clock shows through


def _paddle(cx, cy, tilt):
    """A bidder's paddle held up: a round cream head with a red band on a wooden handle."""
    return (f'<g transform="translate({cx},{cy}) rotate({tilt})" stroke="{INKC}" stroke-width="6" '
            f'stroke-linejoin="round">'
            f'<rect x="-11" y="10" width="22" height="88" rx="9" fill="#b9773a"/>'
            f'<circle cx="0" cy="-28" r="52" fill="{hexc(CREAM)}"/>'
            f'<path d="M-50 -42 L50 -42 L50 -14 L-50 -14 Z" fill="{hexc(RED)}" stroke-width="0"/>'
            f'<circle cx="0" cy="-28" r="52" fill="none"/>'
            "</g>")


def bet_button():
    """A raised green push button around the bidding clock (which shows through its
    window), with a bidder's paddle at each end: tap it to bid."""
    w, h = BET
    cx, cy = w / 2, 184
    top, bottom = 8, 360
    r = (bottom - top) / 2
    outline = (f"M{r + 4} {top} L{w - r - 4} {top} A {r} {r} 0 0 1 {w - r - 4} {bottom} "
               f"L{r + 4} {bottom} A {r} {r} 0 0 1 {r + 4} {top} Z")
    hole = (f"M{cx} {cy - BET_HOLE} A {BET_HOLE} {BET_HOLE} 0 1 0 {cx + 0.01} {cy - BET_HOLE} Z")
    defs = (lin("face", [(0, shade(GREEN, 1.35)), (0.5, GREEN), (1, shade(GREEN, 0.72))])
            + lin("gloss", [(0, (255, 255, 255), 0.55), (1, (255, 255, 255), 0.0)]))
    body = (
        # The button's side, seen below its face, and its shadow on the wall.
        f'<path d="{outline}" transform="translate(0,14)" fill="#000000" opacity="0.28"/>'
        f'<path d="{outline} {hole}" transform="translate(0,8)" fill="{hexc(GREEN_DARK)}" fill-rule="evenodd" '
        f'stroke="{INKC}" stroke-width="8"/>'
        f'<path d="{outline} {hole}" fill="url(#face)" fill-rule="evenodd" stroke="{INKC}" stroke-width="8"/>'
        # A gloss on the upper half and a dark lip round the window.
        f'<path d="M{r + 4} {top + 14} L{w - r - 4} {top + 14} A {r - 14} {r - 14} 0 0 1 {w - 22} {cy - 20} '
        f'L22 {cy - 20} A {r - 14} {r - 14} 0 0 1 {r + 4} {top + 14} Z" fill="url(#gloss)"/>'
        f'<circle cx="{cx}" cy="{cy}" r="{BET_HOLE + 5}" fill="none" stroke="{INKC}" stroke-width="10"/>'
        + _paddle(96, 196, -14) + _paddle(w - 96, 196, 14))
    return svg(body, w, h, defs=defs)


def pause_button():
    bars = (f'<rect x="62" y="48" width="22" height="70" rx="6" fill="#ffffff" stroke="{INKC}" stroke-width="6"/>'
            f'<rect x="100" y="48" width="22" height="70" rx="6" fill="#ffffff" stroke="{INKC}" stroke-width="6"/>')
    return shapes.button(184, 180, (110, 120, 140), bars)


def jobs():
    return [(GROUP, 6, build_facade, ()), (GROUP, 4, build_rest, ())]


def build_facade():
    yield "background_storage.png", facade()


def build_rest():
    yield "inside.png", interior()
    yield "gate.png", gate()
    yield "ticker.png", ticker()
    b = bet_button()
    yield "makeBet.png", b
    yield "makeBetSel.png", pressed(b)
    yield "makeBetDis.png", disabled(b)
    p = pause_button()
    yield "pauseBtn.png", p
    yield "pauseBtnSel.png", pressed(p)

