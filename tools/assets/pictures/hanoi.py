"""Tower of Hanoi: the background, the sheet of rings and towers, the rules
card, and the ring-count chooser's previews and buttons."""

import math

from PIL import Image

from . import shapes
from .common import CREAM, GREEN, INK, NAVY, RED, disabled, emoji, grain, hexc, lin, paste_center, pressed, shade, svg, svg_text

GROUP = "Tower of Hanoi"
INKC = hexc(INK)
SCREEN = (2048, 1536)

# Sprite rectangles of tires.png (x, y, width, height from the top left).
RINGS = {
    1: (0, 0, 440, 120), 2: (440, 0, 400, 110), 3: (0, 120, 360, 100), 4: (360, 120, 320, 90),
    5: (680, 120, 280, 80), 6: (0, 220, 240, 70), 7: (240, 220, 200, 60), 8: (440, 220, 160, 50),
}
TOWER_LEFT = (0, 290, 54, 700)  # the left and the middle tower
TOWER_RIGHT = (54, 290, 54, 700)  # the goal
SHEET = (960, 990)
RING_COLORS = [(226, 68, 72), (244, 150, 52), (247, 201, 72), (64, 186, 96), (38, 166, 154), (60, 120, 220),
               (120, 72, 170), (230, 110, 170)]
WOOD = (168, 108, 58)
GOLD = (236, 186, 60)


def ring_svg(x, y, w, h, color, uid):
    defs = lin(uid, [(0, shade(color, 1.35)), (0.5, color), (1, shade(color, 0.6))])
    sw = max(3, h // 16)
    body = (f'<rect x="{x + sw / 2}" y="{y + sw / 2}" width="{w - sw}" height="{h - sw}" rx="{(h - sw) / 2}" '
            f'fill="url(#{uid})" stroke="{INKC}" stroke-width="{sw}"/>'
            f'<rect x="{x + h * 0.4}" y="{y + h * 0.16}" width="{w - h * 0.8}" height="{h * 0.2}" rx="{h * 0.1}" '
            f'fill="#ffffff" opacity="0.35"/>'
            f'<ellipse cx="{x + w / 2}" cy="{y + h * 0.5}" rx="{min(24, w * 0.08)}" ry="{h * 0.16}" fill="{INKC}" opacity="0.35"/>')
    return defs, body


def tower_svg(x, y, w, h, color, uid):
    defs = lin(uid, [(0, shade(color, 0.6)), (0.4, shade(color, 1.3)), (1, shade(color, 0.55))], x2=1, y2=0)
    body = (f'<rect x="{x + 3}" y="{y + 3}" width="{w - 6}" height="{h - 6}" rx="{(w - 6) / 2}" fill="url(#{uid})" '
            f'stroke="{INKC}" stroke-width="5"/>')
    return defs, body


def tires():
    defs, body = "", ""
    for n, (x, y, w, h) in RINGS.items():
        d, b = ring_svg(x, y, w, h, RING_COLORS[n - 1], "r%d" % n)
        defs += d
        body += b
    for rect, color, uid in ((TOWER_LEFT, WOOD, "tl"), (TOWER_RIGHT, GOLD, "tr")):
        d, b = tower_svg(*rect, color, uid)
        defs += d
        body += b
    return svg(body, *SHEET, defs=defs)


def background():
    w, h = SCREEN
    floor = int(h * 779 / 960)  # the towers' feet
    defs = (lin("sky", [(0, (28, 34, 70)), (0.6, (90, 70, 120)), (1, (230, 150, 100))])
            + lin("desk", [(0, (150, 96, 50)), (1, (96, 58, 28))]))
    body = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
    for i, (x, y) in enumerate(((200, 300), (520, 180), (900, 360), (1300, 220), (1700, 320), (1880, 140), (760, 120))):
        body += f'<circle cx="{x}" cy="{y}" r="{4 + i % 3 * 2}" fill="#ffffff" opacity="0.7"/>'
    body += (f'<path d="M0 {floor - 180} L300 {floor - 420} L560 {floor - 260} L900 {floor - 520} L1250 {floor - 240} '
             f'L1600 {floor - 460} L2048 {floor - 200} L2048 {floor} L0 {floor} Z" fill="#3a2e52" opacity="0.8"/>'
             f'<rect y="{floor - 10}" width="{w}" height="{h - floor + 10}" fill="url(#desk)"/>'
             f'<rect y="{floor - 10}" width="{w}" height="14" fill="#000000" opacity="0.3"/>')
    for k, x in enumerate((w / 5, w / 2, w * 4 / 5)):
        body += (f'<ellipse cx="{x}" cy="{floor + 6}" rx="300" ry="30" fill="#000000" opacity="0.25"/>')
    img = svg(body, w, h, defs=defs)
    return grain(img, "hanoi", 6, 1).convert("RGB")


def _towers_scene(n, w, h, label=None):
    """A small board: three towers, n rings on the left one (for previews and the rules)."""
    s = h / 960 * 0.9
    defs, body = "", ""
    floor = h * 0.86
    body += f'<rect x="{w * 0.04}" y="{floor}" width="{w * 0.92}" height="{h * 0.06}" rx="{h * 0.02}" fill="{hexc(WOOD)}" stroke="{INKC}" stroke-width="4"/>'
    for k, fx in enumerate((0.2, 0.5, 0.8)):
        tw, th = 54 * s, 700 * s
        color = GOLD if k == 2 else WOOD
        d, b = tower_svg(w * fx - tw / 2, floor - th, tw, th, color, "t%d_%d" % (n, k))
        defs += d
        body += b
    y = floor
    scale = min(1.0, (w * 0.3) / (440 * s))
    for r in range(1, n + 1):
        _, _, rw, rh = RINGS[r]
        rw, rh = rw * s * scale, rh * s
        y -= rh
        d, b = ring_svg(w * 0.2 - rw / 2, y, rw, rh, RING_COLORS[r - 1], "p%d_%d" % (n, r))
        defs += d
        body += b
    return defs, body


def previews():
    """Six 512 x 512 previews for 3..8 rings, three to a row."""
    sheet = Image.new("RGBA", (1536, 1024), (0, 0, 0, 0))
    for n in range(3, 9):
        i = n - 3
        d, b = _towers_scene(n, 512, 512)
        defs = d + lin("pv%d" % n, [(0, (250, 240, 220)), (1, (214, 196, 170))])
        body = (f'<rect x="6" y="6" width="500" height="500" rx="48" fill="url(#pv{n})" stroke="{INKC}" stroke-width="8"/>'
                + b + f'<circle cx="440" cy="76" r="54" fill="{hexc(RED)}" stroke="{INKC}" stroke-width="7"/>'
                + svg_text(440, 78, str(n), 64, fill="#ffffff", stroke=INKC, stroke_w=6))
        sheet.alpha_composite(svg(body, 512, 512, defs=defs), ((i % 3) * 512, (i // 3) * 512))
    return sheet


# The rules, one picture and one line each; the pictures carry the meaning
# for players who do not read English.
def _check(x, y, ok):
    if ok:
        return (f'<circle cx="{x}" cy="{y}" r="34" fill="{hexc(GREEN)}" stroke="{INKC}" stroke-width="6"/>'
                f'<path d="M{x - 16} {y} L{x - 4} {y + 14} L{x + 18} {y - 14}" fill="none" stroke="#ffffff" '
                f'stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>')
    return (f'<circle cx="{x}" cy="{y}" r="34" fill="{hexc(RED)}" stroke="{INKC}" stroke-width="6"/>'
            f'<path d="M{x - 14} {y - 14} L{x + 14} {y + 14} M{x + 14} {y - 14} L{x - 14} {y + 14}" '
            f'stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>')


def _mini_stack(cx, floor, rings, uid):
    """Rings (by number, bottom first) stacked on a short pole."""
    defs, body = tower_svg(cx - 10, floor - 190, 20, 190, WOOD, uid + "t")
    y = floor
    for k, r in enumerate(rings):
        _, _, rw, rh = RINGS[r]
        rw, rh = rw * 0.4, rh * 0.5
        y -= rh
        d, b = ring_svg(cx - rw / 2, y, rw, rh, RING_COLORS[r - 1], "%s%d" % (uid, k))
        defs += d
        body += b
    return defs, body


def _star(x, y, r):
    pts = " ".join("%.1f,%.1f" % (x + (r if i % 2 == 0 else r * 0.45) * math.cos(-math.pi / 2 + i * math.pi / 5),
                                  y + (r if i % 2 == 0 else r * 0.45) * math.sin(-math.pi / 2 + i * math.pi / 5))
                   for i in range(10))
    return f'<polygon points="{pts}" fill="#f7c948" stroke="{INKC}" stroke-width="5" stroke-linejoin="round"/>'


def description():
    w, h = 1200, 900
    defs = ""
    body = (f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="50" fill="{hexc(CREAM)}" stroke="{INKC}" '
            f'stroke-width="10"/>')
    panel_w, top, panel_h = 360, 120, 440
    for i in range(3):
        x = 30 + i * (panel_w + 15)
        body += (f'<rect x="{x}" y="{top}" width="{panel_w}" height="{panel_h}" rx="30" fill="#ffffff" '
                 f'stroke="{INKC}" stroke-width="5"/>'
                 f'<circle cx="{x + 40}" cy="{top + 40}" r="26" fill="{hexc(INK)}"/>'
                 + svg_text(x + 40, top + 41, str(i + 1), 32, fill="#ffffff", family="DejaVu Sans"))
    # 1: from the left tower to the golden one.
    d, b = _towers_scene(3, 340, 300)
    defs += d
    body += (f'<g transform="translate(40,{top + 90})">{b}</g>'
             f'<path d="M110 {top + 110} Q205 {top + 30} 300 {top + 110}" fill="none" stroke="{hexc(RED)}" '
             f'stroke-width="10" stroke-linecap="round"/>'
             f'<path d="M284 {top + 86} L312 {top + 124} L270 {top + 122} Z" fill="{hexc(RED)}"/>')
    # 2: one ring lifted off its tower, with a finger on it.
    x2 = 30 + panel_w + 15
    d, b = _mini_stack(x2 + panel_w / 2, top + 400, [1, 2], "m")
    defs += d
    _, _, rw, rh = RINGS[3]
    d2, b2 = ring_svg(x2 + panel_w / 2 - rw * 0.2, top + 130, rw * 0.4, rh * 0.5, RING_COLORS[2], "lift")
    defs += d2
    body += (b + b2 + f'<path d="M{x2 + panel_w / 2} {top + 250} V{top + 200}" stroke="{INKC}" stroke-width="8" '
             f'stroke-linecap="round"/><path d="M{x2 + panel_w / 2 - 18} {top + 206} L{x2 + panel_w / 2} {top + 184} '
             f'L{x2 + panel_w / 2 + 18} {top + 206}" fill="none" stroke="{INKC}" stroke-width="8" '
             f'stroke-linecap="round" stroke-linejoin="round"/>')
    hand = emoji("1F446", 90)
    # 3: small on big is fine, big on small is not.
    x3 = 30 + 2 * (panel_w + 15)
    d, b = _mini_stack(x3 + 95, top + 330, [1, 4], "ok")
    defs += d
    body += b + _check(x3 + 95, top + 395, True)
    d, b = _mini_stack(x3 + 265, top + 330, [5, 2], "no")
    defs += d
    body += b + _check(x3 + 265, top + 395, False)
    # Under each panel a band stays free for its rule, and the left of the last
    # row for "fewest moves": the scene writes them in the player's language.
    # The lower right corner stays free for the popup's "close", which stands
    # there at every screen shape.
    y = 800
    body += f'<path d="M348 {y} H414 M394 {y - 18} L416 {y} L394 {y + 18}" fill="none" stroke="{INKC}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
    for k in range(5):
        body += _star(476 + k * 92, y, 38)
    img = svg(body, w, h, defs=defs)
    paste_center(img, hand, x2 + panel_w / 2 + 60, top + 250)
    return img


def minus_button():
    inner = (f'<path d="M60 104 H160" stroke="{INKC}" stroke-width="34" stroke-linecap="round"/>'
             f'<path d="M60 104 H160" stroke="#ffffff" stroke-width="20" stroke-linecap="round"/>')
    return shapes.button(220, 220, RED, inner)


def play_button():
    inner = (f'<path d="M116 84 L206 140 L116 196 Z" fill="#ffffff" stroke="{INKC}" stroke-width="12" '
             f'stroke-linejoin="round"/>')
    return shapes.button(300, 300, GREEN, inner)


def menu_button():
    """The main menu's way in: a stack of rings on the first of three poles, one on its way to the golden one."""
    defs, inner = "", ""
    floor = 168
    inner += (f'<rect x="38" y="{floor}" width="164" height="16" rx="8" fill="{hexc(WOOD)}" stroke="{INKC}" '
              f'stroke-width="5"/>')
    for k, x in enumerate((74, 120, 166)):
        d, b = tower_svg(x - 7, 66, 14, floor - 64, GOLD if k == 2 else WOOD, "mb%d" % k)
        defs += d
        inner += b
    y = floor
    for i, r in enumerate((3, 5, 7)):
        _, _, rw, rh = RINGS[r]
        rw, rh = rw * 0.2, 24
        y -= rh
        d, b = ring_svg(74 - rw / 2, y, rw, rh, RING_COLORS[r - 1], "mbr%d" % i)
        defs += d
        inner += b
    d, b = ring_svg(166 - 22, 64, 44, 22, RING_COLORS[7], "mbf")
    defs += d
    inner += b + (f'<path d="M96 74 Q130 38 150 58" fill="none" stroke="#ffffff" stroke-width="7" '
                  f'stroke-linecap="round"/><path d="M140 46 L156 62 L136 66 Z" fill="#ffffff"/>')
    inner = f'<g transform="translate(120,122) scale(1.22) translate(-120,-122)">{inner}</g>'
    return shapes.button(240, 240, NAVY, inner, defs_extra=defs)


def jobs():
    return [(GROUP, 4, build_background, ()), (GROUP, 3, build_rest, ())]


def build_background():
    yield "hanoiBackground.jpg", background()


def build_rest():
    yield "tires.png", tires()
    yield "aprasymai.png", previews()
    yield "description.png", description()
    m = minus_button()
    yield "minusButton.png", m
    yield "minusButtonSel.png", pressed(m)
    yield "minusButtonDis.png", disabled(m)
    p = play_button()
    yield "play1.png", p
    yield "play1Sel.png", pressed(p)
    b = menu_button()
    yield "hanoiBtn.png", b
    yield "hanoiBtnSel.png", pressed(b)
