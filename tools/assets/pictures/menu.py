"""Main menu: top-bar icons, the side buttons, the sound switch and the
casino chooser's two game buttons."""

import math

from PIL import Image

from . import shapes
from .common import (CREAM, GOLD, GOLD_DARK, GREEN, INK, NAVY, ORANGE, PURPLE, RED, STEEL, TEAL,
                     hexc, lin, pressed, shade, svg, svg_text)

GROUP = "Main menu"
INKC = hexc(INK)


def _gavel(cx, cy, s, fill, stroke=INKC, sw=None):
    """A judge's gavel over its sound block, centred on (cx, cy), s = scale (1 = 100 px tall)."""
    sw = sw if sw is not None else 5 * s
    t = f'transform="translate({cx},{cy}) scale({s})"'
    head = (f'<g {t} stroke="{stroke}" stroke-width="{sw / s}" stroke-linejoin="round" stroke-linecap="round">'
            f'<rect x="-44" y="34" width="74" height="14" rx="4" fill="{fill}"/>'
            f'<g transform="rotate(-40)">'
            f'<rect x="-6" y="-8" width="12" height="72" rx="5" fill="{fill}"/>'
            f'<rect x="-34" y="-34" width="68" height="30" rx="8" fill="{fill}"/>'
            f'<rect x="-40" y="-38" width="10" height="38" rx="4" fill="{fill}"/>'
            f'<rect x="30" y="-38" width="10" height="38" rx="4" fill="{fill}"/>'
            "</g></g>")
    return head


def auction_icon(white=False):
    w = h = 180
    if white:
        body = ('<circle cx="90" cy="90" r="80" fill="none" stroke="#ffffff" stroke-width="9"/>'
                + _gavel(92, 86, 1.1, "#ffffff", stroke="#ffffff", sw=1))
        return svg(body, w, h)
    defs, badge, _ = shapes.badge(w, h, ORANGE)
    return svg(badge + _gavel(92, 80, 1.05, hexc(CREAM)), w, h, defs=defs)


def launcher_icon():
    """The game's icon for the device's app list: a wooden storage crate under
    the auctioneer's gavel, on the orange badge of the auction icon."""
    w = h = 512
    defs, badge, _ = shapes.badge(w, h, ORANGE)
    wood, frame = (214, 164, 98), (160, 112, 60)
    x, y, cw, ch, b = 126, 236, 260, 190, 30
    crate = (f'<ellipse cx="256" cy="{y + ch + 6}" rx="150" ry="16" fill="{INKC}" opacity="0.25"/>'
             f'<rect x="{x}" y="{y}" width="{cw}" height="{ch}" fill="{hexc(wood)}" stroke="{INKC}" stroke-width="12"/>')
    for i in (1, 2):
        py = y + ch * i / 3
        crate += f'<line x1="{x}" y1="{py}" x2="{x + cw}" y2="{py}" stroke="{INKC}" stroke-width="6" opacity="0.55"/>'
    for rx, ry, rw, rh in ((x, y, cw, b), (x, y + ch - b, cw, b), (x, y, b, ch), (x + cw - b, y, b, ch)):
        crate += (f'<rect x="{rx}" y="{ry}" width="{rw}" height="{rh}" fill="{hexc(frame)}" '
                  f'stroke="{INKC}" stroke-width="9"/>')
    crate += (f'<path d="M{x + b} {y + b} L{x + cw - b} {y + ch - b}" stroke="{hexc(frame)}" stroke-width="34"/>'
              f'<path d="M{x + b} {y + b} L{x + cw - b} {y + ch - b}" stroke="{INKC}" stroke-width="6" opacity="0.5"/>')
    return svg(badge + crate + _gavel(300, 150, 1.55, hexc(CREAM)), w, h, defs=defs)


def _wallet_body(fill, flap, stroke, coin=True):
    coin_svg = ""
    if coin:
        coin_svg = (f'<circle cx="150" cy="48" r="34" fill="{hexc(GOLD)}" stroke="{stroke}" stroke-width="7"/>'
                    f'<circle cx="150" cy="48" r="22" fill="none" stroke="{hexc(GOLD_DARK)}" stroke-width="4"/>'
                    + svg_text(150, 49, "$", 34, fill=hexc(GOLD_DARK)))
    return (coin_svg
            + f'<rect x="16" y="46" width="190" height="124" rx="22" fill="{fill}" stroke="{stroke}" stroke-width="8"/>'
            f'<path d="M16 80 Q16 58 40 58 L206 58" fill="none" stroke="{stroke}" stroke-width="6"/>'
            f'<rect x="128" y="90" width="88" height="52" rx="14" fill="{flap}" stroke="{stroke}" stroke-width="8"/>'
            f'<circle cx="154" cy="116" r="9" fill="{stroke}"/>')


def wallet_icon(white=False):
    # The wallet is drawn in the left 224 columns; the clear band on its right
    # holds the round end of the balance's plate, which the game puts right of
    # the icon's whole width.
    w, h = 224 + 60, 180
    if white:
        body = _wallet_body("none", "none", "#ffffff")
        return svg(body.replace(hexc(GOLD), "none").replace(hexc(GOLD_DARK), "#ffffff"), w, h)
    defs = lin("wl", [(0, (196, 120, 62)), (1, (128, 70, 34))])
    return svg(_wallet_body("url(#wl)", hexc((150, 86, 42)), INKC), w, h, defs=defs)


def _speaker(on):
    s = '<g transform="translate(-12,0)">'
    s += (f'<path d="M48 76 L76 76 L112 46 L112 146 L76 116 L48 116 Z" fill="#ffffff" stroke="{INKC}" '
         f'stroke-width="7" stroke-linejoin="round"/>')
    if on:
        for r in (24, 44):
            arc = f'M{116 + r * 0.3} {96 - r * 0.8} A {r} {r} 0 0 1 {116 + r * 0.3} {96 + r * 0.8}'
            s += (f'<path d="{arc}" fill="none" stroke="{INKC}" stroke-width="17" stroke-linecap="round"/>'
                  f'<path d="{arc}" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round"/>')
    else:
        cross = "M126 74 L162 118 M162 74 L126 118"
        s += (f'<path d="{cross}" stroke="{INKC}" stroke-width="19" stroke-linecap="round"/>'
              f'<path d="{cross}" stroke="#ffffff" stroke-width="11" stroke-linecap="round"/>')
    return s + "</g>"


def sounds_sheet():
    """Two 192 x 192 cells side by side: sound on (left), sound off (right)."""
    sheet = Image.new("RGBA", (384, 192), (0, 0, 0, 0))
    on = shapes.button(192, 192, GREEN, _speaker(True))
    off = shapes.button(192, 192, (150, 140, 150), _speaker(False))
    sheet.alpha_composite(on, (0, 0))
    sheet.alpha_composite(off, (192, 0))
    return sheet


def shop_button():
    """Money shop: a stack of coins with a plus."""
    coins = ""
    for i, y in enumerate((176, 150, 124)):
        coins += (f'<ellipse cx="110" cy="{y}" rx="58" ry="20" fill="{hexc(GOLD_DARK)}" stroke="{INKC}" stroke-width="6"/>'
                  f'<ellipse cx="110" cy="{y - 10}" rx="58" ry="20" fill="{hexc(GOLD)}" stroke="{INKC}" stroke-width="6"/>')
    coins += svg_text(110, 114, "$", 30, fill=hexc(GOLD_DARK))
    plus = (f'<circle cx="176" cy="66" r="36" fill="{hexc(GREEN)}" stroke="{INKC}" stroke-width="7"/>'
            f'<path d="M176 46 V86 M156 66 H196" stroke="#ffffff" stroke-width="11" stroke-linecap="round"/>')
    return shapes.button(240, 240, TEAL, coins + plus)


def more_apps_button():
    """More apps: four app tiles and a play arrow on a wide pill."""
    tiles = ""
    cols = [ORANGE, TEAL, RED, GOLD]
    for i, (x, y) in enumerate(((64, 40), (128, 40), (64, 104), (128, 104))):
        tiles += (f'<rect x="{x}" y="{y}" width="54" height="54" rx="14" fill="{hexc(cols[i])}" '
                  f'stroke="{INKC}" stroke-width="6"/>')
    arrow = (f'<path d="M232 46 L312 92 L232 138 Z" fill="#ffffff" stroke="{INKC}" stroke-width="8" '
             f'stroke-linejoin="round"/>')
    return shapes.button(360, 190, NAVY, tiles + arrow, shape="rrect", radius=60)


def leaderboard_button():
    """Leaderboard: a three-step podium with a crown over the winner."""
    c = hexc(CREAM)
    podium = (f'<rect x="96" y="92" width="60" height="60" fill="{c}" stroke="{INKC}" stroke-width="6"/>'
              f'<rect x="154" y="60" width="60" height="92" fill="{hexc(GOLD)}" stroke="{INKC}" stroke-width="6"/>'
              f'<rect x="212" y="108" width="60" height="44" fill="{c}" stroke="{INKC}" stroke-width="6"/>'
              + svg_text(126, 122, "2", 34, fill=INKC) + svg_text(184, 104, "1", 40, fill=INKC)
              + svg_text(242, 130, "3", 30, fill=INKC)
              + f'<path d="M160 50 L164 22 L176 38 L184 16 L192 38 L204 22 L208 50 Z" fill="{hexc(GOLD)}" '
              f'stroke="{INKC}" stroke-width="5" stroke-linejoin="round"/>')
    return shapes.button(360, 190, PURPLE, podium, shape="rrect", radius=60)


def specials_button():
    """Specials collection: a gold star medal."""
    pts = []
    for i in range(10):
        r = 74 if i % 2 == 0 else 32
        a = -math.pi / 2 + i * math.pi / 5
        pts.append("%.1f,%.1f" % (120 + r * math.cos(a), 112 + r * math.sin(a)))
    star = (f'<polygon points="{" ".join(pts)}" fill="{hexc(GOLD)}" stroke="{INKC}" stroke-width="8" '
            f'stroke-linejoin="round"/>')
    return shapes.button(240, 240, PURPLE, star)


def privacy_button():
    """Privacy policy: a shield with a keyhole."""
    shield = (f'<path d="M80 30 L128 46 L128 92 Q128 130 80 150 Q32 130 32 92 L32 46 Z" fill="#ffffff" '
              f'stroke="{INKC}" stroke-width="7" stroke-linejoin="round"/>'
              f'<circle cx="80" cy="80" r="13" fill="{INKC}"/><path d="M74 86 L86 86 L90 116 L70 116 Z" '
              f'fill="{INKC}"/>')
    return shapes.button(160, 172, STEEL, shield)


def help_button():
    """How to play: a big question mark."""
    mark = shapes.label(120, 158, "?", 150, fill="#ffffff")
    return shapes.button(240, 240, TEAL, mark)


def stats_button():
    """Career record: three rising bars on a base line."""
    bars = ""
    for i, (x, h, c) in enumerate(((58, 50, GREEN), (102, 86, GOLD), (146, 122, ORANGE))):
        bars += (f'<rect x="{x}" y="{176 - h}" width="36" height="{h}" rx="6" fill="{hexc(c)}" '
                 f'stroke="{INKC}" stroke-width="7" stroke-linejoin="round"/>')
    bars += (f'<path d="M44 180 L196 180" stroke="{INKC}" stroke-width="9" stroke-linecap="round"/>')
    return shapes.button(240, 240, NAVY, bars)


def _slot_art():
    defs = lin("cab", [(0, (232, 76, 80)), (1, (150, 30, 40))]) + lin("win", [(0, (255, 255, 255)), (1, (225, 225, 235))])
    body = (f'<rect x="40" y="70" width="210" height="220" rx="30" fill="url(#cab)" stroke="{INKC}" stroke-width="9"/>'
            f'<path d="M60 70 Q145 10 230 70 Z" fill="{hexc(GOLD)}" stroke="{INKC}" stroke-width="9" '
            f'stroke-linejoin="round"/>'
            + svg_text(145, 52, "777", 30, fill=hexc(RED), stroke=INKC, stroke_w=3)
            + f'<rect x="62" y="112" width="166" height="92" rx="14" fill="url(#win)" stroke="{INKC}" stroke-width="7"/>'
            f'<path d="M117 112 V204 M173 112 V204" stroke="{INKC}" stroke-width="5"/>'
            + svg_text(90, 160, "7", 54, fill=hexc(RED), stroke=INKC, stroke_w=4)
            + svg_text(145, 160, "7", 54, fill=hexc(RED), stroke=INKC, stroke_w=4)
            + svg_text(200, 160, "7", 54, fill=hexc(RED), stroke=INKC, stroke_w=4)
            + f'<rect x="84" y="226" width="122" height="34" rx="12" fill="{hexc(GOLD)}" stroke="{INKC}" stroke-width="6"/>'
            f'<path d="M250 200 L284 200 L284 96" fill="none" stroke="{INKC}" stroke-width="16" stroke-linecap="round"/>'
            f'<path d="M250 200 L284 200 L284 96" fill="none" stroke="{hexc(STEEL)}" stroke-width="8" stroke-linecap="round"/>'
            f'<circle cx="284" cy="84" r="22" fill="{hexc(RED)}" stroke="{INKC}" stroke-width="7"/>')
    return svg(body, 320, 320, defs=defs)


def _card_svg(x, y, rot, rank, suit_color, suit_path):
    return (f'<g transform="translate({x},{y}) rotate({rot})">'
            f'<rect x="-62" y="-88" width="124" height="176" rx="16" fill="#ffffff" stroke="{INKC}" stroke-width="7"/>'
            + svg_text(-34, -56, rank, 40, fill=suit_color)
            + f'<g transform="translate(8,16) scale(1.5)" fill="{suit_color}">{suit_path}</g></g>')


SPADE = '<path d="M0 -26 C14 -10 30 0 22 14 C16 22 6 20 2 14 L6 28 L-6 28 L-2 14 C-6 20 -16 22 -22 14 C-30 0 -14 -10 0 -26 Z"/>'
HEART = '<path d="M0 26 C-30 4 -28 -22 -12 -24 C-4 -25 0 -18 0 -14 C0 -18 4 -25 12 -24 C28 -22 30 4 0 26 Z"/>'


def _blackjack_art():
    chip = (f'<circle cx="236" cy="246" r="48" fill="{hexc(RED)}" stroke="{INKC}" stroke-width="7"/>'
            f'<circle cx="236" cy="246" r="32" fill="none" stroke="#ffffff" stroke-width="7" stroke-dasharray="12 9"/>'
            + svg_text(236, 247, "21", 30, fill="#ffffff", stroke=INKC, stroke_w=4))
    body = (f'<circle cx="160" cy="170" r="138" fill="{hexc((30, 128, 70))}" stroke="{INKC}" stroke-width="9"/>'
            + _card_svg(122, 150, -14, "A", INKC, SPADE) + _card_svg(196, 150, 12, "K", hexc(RED), HEART) + chip)
    return svg(body, 320, 320)


# The plate behind every text button and the backing behind texts of a fixed
# colour: a pill whose two ends are its first and last PLATE_CAP columns; the
# game stretches the middle to the text's width. Light for dark text, dark for
# light text.
PLATE = (240, 120)
PLATE_CAP = 60
# The faces are nearly flat (no gloss), so a text reads the same on all of it.
PLATE_TONES = {"plate": (250, 244, 228), "plateDark": (20, 16, 28)}


def plate(color):
    w, h = PLATE
    rim, sw = 8, 5
    fh = h - rim - 2 * sw
    r = fh / 2
    g = "pl%d%d%d" % color
    defs = lin(g, [(0, shade(color, 1.04)), (1, shade(color, 0.96))])
    edge = hexc((120, 100, 60)) if sum(color) > 380 else hexc((200, 170, 90))
    body = (f'<rect x="{sw}" y="{sw + rim}" width="{w - 2 * sw}" height="{fh}" rx="{r}" fill="{hexc(shade(color, 0.6))}" '
            f'stroke="{hexc(INK)}" stroke-width="{sw}"/>'
            f'<rect x="{sw}" y="{sw}" width="{w - 2 * sw}" height="{fh}" rx="{r}" fill="url(#{g})" '
            f'stroke="{hexc(INK)}" stroke-width="{sw}"/>'
            f'<rect x="{sw + 7}" y="{sw + 7}" width="{w - 2 * sw - 14}" height="{fh - 14}" rx="{r - 7}" fill="none" '
            f'stroke="{edge}" stroke-width="3" opacity="0.8"/>')
    return svg(body, w, h, defs=defs)


def jobs():
    return [(GROUP, 3, build_all, ()), (GROUP, 1, build_plates, ())]


def build_plates():
    for name, color in PLATE_TONES.items():
        img = plate(color)
        yield name + ".png", img
        yield name + "Sel.png", pressed(img)


def build_all():
    yield "icon.png", launcher_icon()
    yield "auction.png", auction_icon()
    yield "auctionWhite.png", auction_icon(white=True)
    yield "wallet.png", wallet_icon()
    yield "walletWhite.png", wallet_icon(white=True)
    yield "sounds.png", sounds_sheet()
    for name, img in (("inn-app", shop_button()), ("moreAppsPlay", more_apps_button()),
                      ("play-games", leaderboard_button()), ("specialBtn", specials_button()),
                      ("privacyBtn", privacy_button()), ("slot_machine", _slot_art()),
                      ("black_jack", _blackjack_art()), ("helpBtn", help_button()),
                      ("statsBtn", stats_button())):
        yield name + ".png", img
        yield name + "Sel.png", pressed(img)
