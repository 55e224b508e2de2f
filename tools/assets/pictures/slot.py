"""The slot machine: cabinet with its open reel window, the glass face, the
handle, the reel cell, the seven and cherry symbols, and the paytable."""

from PIL import Image

from .common import GOLD, INK, RED, hexc, lin, paste_center, rad, svg, svg_text
from .specials import medallion

GROUP = "Slot machine"
INKC = hexc(INK)
SCREEN = (2048, 1536)
CELL = (320, 280)  # slot.jpg; the reels are three cells wide
# The reel window: three cells wide and two cells tall around the payline.
WINDOW = (SCREEN[0] // 2 - 3 * CELL[0] // 2, SCREEN[1] // 2 - CELL[1],
          SCREEN[0] // 2 + 3 * CELL[0] // 2, SCREEN[1] // 2 + CELL[1])
FACE = (1200, 760)
HANDLE = (170, 560)

# What three of a kind pays, by reel cell code, and the picture of each code.
PAYOUTS = {1: 100, 2: 90, 3: 80, 4: 70, 5: 60, 6: 50, 7: 150, 8: 40, 9: 30, 10: 20, 11: 10}
SYMBOLS = {1: 11, 2: 12, 3: 13, 4: 21, 5: 22, 6: 23, 7: "7", 8: 24, 9: 14, 10: 33, 11: 34}
CHERRY_ONE, CHERRY_TWO = 2, 5  # one cherry anywhere; two or three cherries


def seven():
    defs = lin("sv", [(0, (255, 120, 110)), (0.5, (226, 40, 50)), (1, (140, 10, 20))])
    body = (f'<circle cx="128" cy="128" r="118" fill="{hexc((255, 236, 160))}" stroke="{hexc(GOLD)}" stroke-width="10"/>'
            f'<text x="128" y="214" font-family="DejaVu Serif" font-weight="bold" font-size="230" text-anchor="middle" '
            f'fill="url(#sv)" stroke="{INKC}" stroke-width="10" stroke-linejoin="round" paint-order="stroke">7</text>')
    return svg(body, 256, 256, defs=defs)


def cherry():
    defs = rad("ch", [(0, (255, 140, 140)), (0.5, (220, 30, 50)), (1, (130, 0, 20))], fx=0.35, fy=0.3)
    body = (f'<path d="M92 160 Q110 80 150 36 M172 150 Q170 90 150 36" fill="none" stroke="#3a7a20" stroke-width="12" '
            f'stroke-linecap="round"/>'
            f'<path d="M150 36 Q200 10 230 50 Q190 70 150 36 Z" fill="#4caf30" stroke="{INKC}" stroke-width="6" '
            f'stroke-linejoin="round"/>'
            f'<circle cx="86" cy="180" r="56" fill="url(#ch)" stroke="{INKC}" stroke-width="7"/>'
            f'<circle cx="176" cy="172" r="52" fill="url(#ch)" stroke="{INKC}" stroke-width="7"/>'
            f'<ellipse cx="70" cy="160" rx="14" ry="9" fill="#ffffff" opacity="0.7"/>'
            f'<ellipse cx="160" cy="152" rx="13" ry="8" fill="#ffffff" opacity="0.7"/>')
    return svg(body, 256, 256, defs=defs)


def cell():
    w, h = CELL
    defs = lin("cl", [(0, (190, 184, 176)), (0.2, (250, 248, 242)), (0.8, (250, 248, 242)), (1, (190, 184, 176))])
    body = (f'<rect width="{w}" height="{h}" fill="url(#cl)"/>'
            f'<rect width="{w}" height="6" fill="#8a8078"/><rect y="{h - 6}" width="{w}" height="6" fill="#8a8078"/>'
            f'<rect width="5" height="{h}" fill="#6a6058"/><rect x="{w - 5}" width="5" height="{h}" fill="#6a6058"/>')
    return svg(body, w, h, defs=defs).convert("RGB")


def background():
    w, h = SCREEN
    x0, y0, x1, y1 = WINDOW
    defs = (lin("wall", [(0, (70, 20, 50)), (1, (30, 8, 26))])
            + lin("cab", [(0, (226, 60, 60)), (1, (130, 20, 30))], x2=1, y2=0)
            + lin("chrome", [(0, (240, 244, 250)), (0.5, (160, 168, 180)), (1, (230, 234, 240))], x2=1, y2=0)
            + lin("gold", [(0, (255, 230, 140)), (1, (200, 140, 30))]))
    body = f'<rect width="{w}" height="{h}" fill="url(#wall)"/>'
    # Wallpaper diamonds.
    for y in range(0, h, 120):
        for x in range((y // 120) % 2 * 60, w, 120):
            body += f'<path d="M{x} {y - 20} L{x + 14} {y} L{x} {y + 20} L{x - 14} {y} Z" fill="#f2c94c" opacity="0.12"/>'
    # The arm that joins the handle's track to the cabinet. The track is a
    # picture of its own (the scene keeps it in shape beside the handle); the
    # arm runs on under it to near the right edge.
    body += f'<rect x="1640" y="{y1 - 10}" width="{w - 1680}" height="70" rx="20" fill="url(#chrome)" stroke="{INKC}" stroke-width="6"/>'
    # Cabinet, marquee and coin tray.
    body += (f'<rect x="380" y="300" width="1288" height="1180" rx="80" fill="url(#cab)" stroke="{INKC}" stroke-width="12"/>'
             f'<rect x="410" y="330" width="1228" height="1120" rx="60" fill="none" stroke="url(#gold)" stroke-width="14"/>'
             f'<rect x="{x0 - 70}" y="{y0 - 70}" width="{x1 - x0 + 140}" height="{y1 - y0 + 140}" rx="40" fill="#1a1016" '
             f'stroke="url(#gold)" stroke-width="16"/>'
             f'<rect x="620" y="{y1 + 110}" width="808" height="200" rx="40" fill="#2a1a20" stroke="url(#chrome)" stroke-width="16"/>'
             f'<rect x="680" y="{y1 + 150}" width="688" height="40" rx="20" fill="#000000"/>')
    # The row of lamps over the window is drawn by the scene, one "slotMachineLamp.png"
    # each, so that they stay round where the cabinet is stretched: 15 lamps at
    # x = 470 + 79 i, y = 378 of this picture.
    img = svg(body, w, h, defs=defs)
    a = img.getchannel("A")
    a.paste(0, (x0, y0, x1, y1))
    img.putalpha(a)
    return img


def face():
    """Glass over the reels: frame, dividers, a payline and a gloss streak; the window stays clear."""
    fw, fh = FACE
    # The face is centred on the screen, so the window sits at these face coordinates.
    wx0 = WINDOW[0] - (SCREEN[0] - fw) // 2
    wy0 = WINDOW[1] - (SCREEN[1] - fh) // 2
    ww, wh = WINDOW[2] - WINDOW[0], WINDOW[3] - WINDOW[1]
    defs = (lin("gl", [(0, (255, 255, 255), 0.0), (0.45, (255, 255, 255), 0.28), (0.55, (255, 255, 255), 0.0)],
                x1=0, y1=0, x2=1, y2=1)
            + lin("shade", [(0, (0, 0, 0), 0.55), (0.3, (0, 0, 0), 0.0), (0.7, (0, 0, 0), 0.0), (1, (0, 0, 0), 0.55)]))
    cw = ww / 3
    body = (f'<rect x="{wx0}" y="{wy0}" width="{ww}" height="{wh}" fill="url(#shade)"/>'
            f'<rect x="{wx0}" y="{wy0}" width="{ww}" height="{wh}" fill="url(#gl)"/>'
            f'<rect x="{wx0 + cw - 4}" y="{wy0}" width="8" height="{wh}" fill="#1a1016"/>'
            f'<rect x="{wx0 + 2 * cw - 4}" y="{wy0}" width="8" height="{wh}" fill="#1a1016"/>'
            f'<rect x="{wx0 - 10}" y="{wy0 - 10}" width="{ww + 20}" height="{wh + 20}" rx="16" fill="none" '
            f'stroke="#f2c94c" stroke-width="12"/>'
            f'<line x1="{wx0}" y1="{fh / 2}" x2="{wx0 + ww}" y2="{fh / 2}" stroke="{hexc(RED)}" stroke-width="5" opacity="0.8"/>')
    for x, d in ((wx0 - 16, 1), (wx0 + ww + 16, -1)):
        body += (f'<path d="M{x - d * 44} {fh / 2 - 30} L{x} {fh / 2} L{x - d * 44} {fh / 2 + 30} Z" fill="{hexc(RED)}" '
                 f'stroke="{INKC}" stroke-width="6" stroke-linejoin="round"/>')
    body += (f'<rect x="{fw / 2 - 230}" y="{wy0 - 96}" width="460" height="76" rx="38" fill="#1a1016" '
             f'stroke="#f2c94c" stroke-width="8"/>')
    # The sign over the window: a row of lamps, no word; the scene lays nine
    # "slotMachineLamp.png" on it, at x = 600 + 48 k (k from -4 to 4), y = 42 of
    # this picture.
    return svg(body, fw, fh, defs=defs)


LAMP = 40


def lamp():
    """One lamp of the cabinet's rows, round at every screen shape."""
    return svg(f'<circle cx="20" cy="20" r="15" fill="#fff2b0" stroke="{INKC}" stroke-width="4"/>', LAMP, LAMP)


def handle():
    w, h = HANDLE
    defs = (lin("rod", [(0, (150, 156, 168)), (0.5, (250, 252, 255)), (1, (120, 126, 140))], x2=1, y2=0)
            + rad("ball", [(0, (255, 150, 150)), (0.6, (220, 30, 40)), (1, (120, 0, 10))], fx=0.35, fy=0.3))
    body = (f'<rect x="{w / 2 - 18}" y="120" width="36" height="{h - 170}" rx="18" fill="url(#rod)" stroke="{INKC}" stroke-width="6"/>'
            f'<rect x="{w / 2 - 50}" y="{h - 70}" width="100" height="60" rx="18" fill="url(#rod)" stroke="{INKC}" stroke-width="6"/>'
            f'<circle cx="{w / 2}" cy="82" r="72" fill="url(#ball)" stroke="{INKC}" stroke-width="7"/>'
            f'<ellipse cx="{w / 2 - 22}" cy="56" rx="20" ry="12" fill="#ffffff" opacity="0.6"/>')
    return svg(body, w, h, defs=defs)


# The handle's track: as wide as the handle's picture, so that the two share
# their middle; it reaches from TRACK_TOP of the screen picture down to just
# under the arm. Below it, at a fifth of the height, stands the scene's "close".
TRACK_TOP = 300


def track():
    w = HANDLE[0]
    length = WINDOW[3] + 90 - TRACK_TOP
    defs = lin("chrome", [(0, (240, 244, 250)), (0.5, (160, 168, 180)), (1, (230, 234, 240))], x2=1, y2=0)
    body = (f'<rect x="{w / 2 - 40}" y="7" width="80" height="{length}" rx="40" fill="#1a1016" '
            f'stroke="url(#chrome)" stroke-width="14"/>')
    return svg(body, w, length + 14, defs=defs)


def paytable(symbol_pictures):
    """Rows of three symbols and what they pay, highest first, then the cherries."""
    pw, ph = 1700, 1000
    defs = ""
    # Only the rows, on a clear ground: the scene draws the panel behind them at
    # the screen's shape and keeps the rows in theirs. The top band stays free
    # for the scene's title.
    body = f'<line x1="200" y1="138" x2="{pw - 200}" y2="138" stroke="#f2c94c" stroke-width="4" opacity="0.6"/>' 
    rows = sorted(PAYOUTS, key=lambda c: -PAYOUTS[c])
    entries = [([SYMBOLS[c]] * 3, PAYOUTS[c]) for c in rows]
    entries.append((["cherry", "cherry", None], CHERRY_TWO))
    entries.append((["cherry", None, None], CHERRY_ONE))
    per_col = 7
    icon = 96
    top = 150
    # The second column ends higher: the lower right corner stays free for the
    # panel's "close", which stands there at every screen shape.
    steps = ((ph - top - 40) / per_col, (760 - top) / (len(entries) - per_col))
    placements = []
    for i, (syms, pay) in enumerate(entries):
        col, row = divmod(i, per_col)
        step = steps[col]
        x = 120 + col * 820
        y = top + row * step + step / 2
        body += svg_text(x + 3 * (icon + 14) + 170, y, "%d$" % pay, 76, fill="#ffffff", stroke=INKC, stroke_w=8,
                         family="DejaVu Sans")
        # A dashed empty place: any symbol may stand there.
        for k, s in enumerate(syms):
            if s is None:
                cx = x + k * (icon + 14) + icon / 2
                body += (f'<rect x="{cx - icon / 2 + 8}" y="{y - icon / 2 + 8}" width="{icon - 16}" height="{icon - 16}" '
                         f'rx="18" fill="none" stroke="#f2c94c" stroke-width="5" stroke-dasharray="12 9" opacity="0.8"/>')
        placements.append((syms, x, y))
    img = svg(body, pw, ph, defs=defs)
    for syms, x, y in placements:
        for k, s in enumerate(syms):
            if s is None:
                continue
            pic = symbol_pictures[s].resize((icon, icon), Image.LANCZOS)
            paste_center(img, pic, x + k * (icon + 14) + icon / 2, y)
    return img


def jobs():
    return [(GROUP, 5, build_background, ()), (GROUP, 3, build_rest, ())]


def build_background():
    yield "slotMachinebackground.png", background()


def build_rest():
    s7, ch = seven(), cherry()
    yield "7.png", s7
    yield "cherry.png", ch
    yield "slot.jpg", cell()
    yield "slotMachineFace.png", face()
    yield "slotMachineLamp.png", lamp()
    yield "slotMachineHandle.png", handle()
    yield "slotMachineHandleTrack.png", track()
    pics = {"7": s7, "cherry": ch}
    for code in (11, 12, 13, 14, 21, 22, 23, 24, 33, 34):
        pics[code] = medallion(code)
    yield "slotMachinePaytable.png", paytable(pics)

