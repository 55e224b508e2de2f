"""The 68 closed containers that hold small items: cardboard boxes, wooden
crates, suitcases, duffel bags, trunks and sacks. Each number gets its own
mix of kind, colour, proportions and markings, so no two look alike.

Every picture stands on the bottom edge of its canvas, because the auction
anchors boxes by their bottom edge on the storage floor.
"""

from .common import INK, hexc, lin, seeded, shade, squeeze, svg, svg_text

GROUP = "Boxes"
W, H = 420, 380  # the true shape; the file is WIDE times narrower
COUNT = 68
INKC = hexc(INK)
KINDS = ("carton", "crate", "suitcase", "duffel", "trunk", "sack")

CARTON = [(196, 146, 92), (176, 126, 76), (214, 170, 112), (160, 120, 80), (204, 160, 120), (186, 150, 100)]
WOOD = [(200, 150, 90), (170, 116, 64), (222, 180, 120), (140, 96, 58), (190, 160, 110), (120, 84, 54)]
BRIGHT = [(214, 64, 70), (40, 130, 200), (60, 160, 90), (240, 170, 40), (130, 80, 170), (40, 160, 160),
          (230, 110, 160), (90, 100, 120), (240, 120, 40), (110, 70, 40), (30, 60, 110), (180, 40, 100)]
SACK = [(196, 170, 120), (150, 150, 140), (60, 60, 66), (120, 140, 90), (170, 140, 110), (90, 110, 150)]


def _grad(id_, c):
    return lin(id_, [(0, shade(c, 1.18)), (1, shade(c, 0.82))])


def _shadow(cx, w):
    return f'<ellipse cx="{cx}" cy="{H - 8}" rx="{w / 2 + 10}" ry="12" fill="#000000" opacity="0.3"/>'


def carton(rnd, n):
    c = CARTON[n % len(CARTON)]
    w = rnd.randint(260, 380)
    h = rnd.randint(180, 300)
    top = 0.28 * h if rnd.random() < 0.5 else 0
    x = (W - w - (30 if top else 0)) / 2
    y = H - 12 - h
    defs = _grad("cb", c)
    s = _shadow(W / 2, w) + f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="6" fill="url(#cb)" stroke="{INKC}" stroke-width="7"/>'
    if top:
        s += (f'<path d="M{x} {y} L{x + 30} {y - top * 0.5} L{x + w + 30} {y - top * 0.5} L{x + w} {y} Z" '
              f'fill="{hexc(shade(c, 1.25))}" stroke="{INKC}" stroke-width="7" stroke-linejoin="round"/>'
              f'<path d="M{x + w} {y} L{x + w + 30} {y - top * 0.5} L{x + w + 30} {y + h - top * 0.5} L{x + w} {y + h} Z" '
              f'fill="{hexc(shade(c, 0.7))}" stroke="{INKC}" stroke-width="7" stroke-linejoin="round"/>')
    tape = rnd.choice([(232, 214, 170), (200, 60, 50), (60, 120, 190), (240, 240, 230)])
    s += (f'<rect x="{W / 2 - 18}" y="{y}" width="36" height="{h * 0.45}" fill="{hexc(tape)}" opacity="0.9" '
          f'stroke="{INKC}" stroke-width="3"/>')
    mark = n % 4
    if mark == 0:
        s += (f'<rect x="{x + 24}" y="{y + h * 0.55}" width="{w * 0.4}" height="{h * 0.28}" fill="#ffffff" '
              f'stroke="{INKC}" stroke-width="4"/>'
              f'<rect x="{x + 34}" y="{y + h * 0.62}" width="{w * 0.3}" height="6" fill="{INKC}" opacity="0.6"/>'
              f'<rect x="{x + 34}" y="{y + h * 0.72}" width="{w * 0.22}" height="6" fill="{INKC}" opacity="0.6"/>')
    elif mark == 1:
        # The "handle with care" glass, which reads in every language.
        gx, gy, gs = W / 2, y + h * 0.5, min(1.0, w / 300)
        s += (f'<g transform="translate({gx},{gy}) scale({gs})" fill="none" stroke="{hexc((190, 40, 40))}" '
              f'stroke-width="9" stroke-linecap="round" stroke-linejoin="round">'
              f'<path d="M-30 0 L30 0 L26 34 Q0 62 -26 34 Z"/><path d="M0 56 V96 M-24 98 H24"/>'
              f'<path d="M-4 4 L6 20 L-2 30 L8 46" stroke-width="5"/></g>')
    elif mark == 2:
        for k in (-1, 1):
            ax = W / 2 + k * w * 0.26
            s += (f'<path d="M{ax} {y + h * 0.5} L{ax - 18} {y + h * 0.66} L{ax - 7} {y + h * 0.66} L{ax - 7} {y + h * 0.86} '
                  f'L{ax + 7} {y + h * 0.86} L{ax + 7} {y + h * 0.66} L{ax + 18} {y + h * 0.66} Z" fill="{INKC}" opacity="0.75"/>')
    else:
        s += (f'<ellipse cx="{x + w * 0.2}" cy="{y + h * 0.45}" rx="22" ry="9" fill="{INKC}" opacity="0.8"/>'
              f'<ellipse cx="{x + w * 0.8}" cy="{y + h * 0.45}" rx="22" ry="9" fill="{INKC}" opacity="0.8"/>')
    return defs, s


def crate(rnd, n):
    c = WOOD[n % len(WOOD)]
    w = rnd.randint(280, 390)
    h = rnd.randint(200, 320)
    x = (W - w) / 2
    y = H - 12 - h
    defs = _grad("cw", c)
    s = _shadow(W / 2, w) + f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="url(#cw)" stroke="{INKC}" stroke-width="7"/>'
    planks = rnd.randint(3, 5)
    for i in range(1, planks):
        py = y + h * i / planks
        s += f'<line x1="{x}" y1="{py}" x2="{x + w}" y2="{py}" stroke="{INKC}" stroke-width="4" opacity="0.6"/>'
    frame = hexc(shade(c, 0.75))
    b = 30
    s += (f'<rect x="{x}" y="{y}" width="{w}" height="{b}" fill="{frame}" stroke="{INKC}" stroke-width="6"/>'
          f'<rect x="{x}" y="{y + h - b}" width="{w}" height="{b}" fill="{frame}" stroke="{INKC}" stroke-width="6"/>'
          f'<rect x="{x}" y="{y}" width="{b}" height="{h}" fill="{frame}" stroke="{INKC}" stroke-width="6"/>'
          f'<rect x="{x + w - b}" y="{y}" width="{b}" height="{h}" fill="{frame}" stroke="{INKC}" stroke-width="6"/>')
    if n % 3 == 0:
        s += (f'<path d="M{x + b} {y + b} L{x + w - b} {y + h - b}" stroke="{frame}" stroke-width="26"/>'
              f'<path d="M{x + b} {y + b} L{x + w - b} {y + h - b}" stroke="{INKC}" stroke-width="4" opacity="0.5"/>')
    elif n % 3 == 1:
        s += svg_text(W / 2, y + h / 2 + 4, rnd.choice(["THIS SIDE UP", "HANDLE", "No. %d" % n, "EXPORT"]), min(40, w / 8),
                      fill=hexc(shade(c, 0.45)), family="DejaVu Sans")
    else:
        for k in range(3):
            s += (f'<circle cx="{x + w * (0.3 + 0.2 * k)}" cy="{y + h / 2}" r="10" fill="{hexc(shade(c, 0.5))}"/>')
    for cx in (x + 15, x + w - 15):
        for cy in (y + 15, y + h - 15):
            s += f'<circle cx="{cx}" cy="{cy}" r="5" fill="#555"/>'
    return defs, s


def suitcase(rnd, n):
    c = BRIGHT[n % len(BRIGHT)]
    w = rnd.randint(280, 380)
    h = rnd.randint(200, 290)
    x = (W - w) / 2
    y = H - 24 - h
    defs = _grad("sc", c)
    s = _shadow(W / 2, w)
    s += (f'<path d="M{W / 2 - 50} {y} L{W / 2 - 50} {y - 34} Q{W / 2 - 50} {y - 46} {W / 2 - 36} {y - 46} '
          f'L{W / 2 + 36} {y - 46} Q{W / 2 + 50} {y - 46} {W / 2 + 50} {y - 34} L{W / 2 + 50} {y}" fill="none" '
          f'stroke="{INKC}" stroke-width="16"/>')
    s += f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="26" fill="url(#sc)" stroke="{INKC}" stroke-width="7"/>'
    style = n % 3
    if style == 0:
        for k in range(1, 5):
            rx = x + w * k / 5
            s += f'<line x1="{rx}" y1="{y + 14}" x2="{rx}" y2="{y + h - 14}" stroke="{hexc(shade(c, 0.7))}" stroke-width="8"/>'
    elif style == 1:
        for k in (0.3, 0.7):
            s += (f'<rect x="{x + w * k - 14}" y="{y - 2}" width="28" height="{h + 4}" fill="{hexc((120, 80, 40))}" '
                  f'stroke="{INKC}" stroke-width="5"/>')
    else:
        s += f'<rect x="{x}" y="{y + h * 0.45}" width="{w}" height="14" fill="{hexc(shade(c, 0.6))}"/>'
    for k in range(rnd.randint(1, 3)):
        sx = x + 30 + rnd.random() * (w - 120)
        sy = y + 24 + rnd.random() * (h - 100)
        sc = rnd.choice([(255, 240, 200), (250, 200, 60), (120, 200, 240), (255, 255, 255)])
        s += (f'<rect x="{sx:.0f}" y="{sy:.0f}" width="70" height="46" rx="8" fill="{hexc(sc)}" '
              f'stroke="{INKC}" stroke-width="4" transform="rotate({rnd.randint(-15, 15)} {sx + 35:.0f} {sy + 23:.0f})"/>')
    for wx in (x + 36, x + w - 36):
        s += f'<circle cx="{wx}" cy="{y + h + 10}" r="13" fill="#333" stroke="{INKC}" stroke-width="4"/>'
    return defs, s


def duffel(rnd, n):
    c = BRIGHT[(n * 5) % len(BRIGHT)]
    w = rnd.randint(300, 390)
    h = rnd.randint(150, 220)
    x = (W - w) / 2
    y = H - 12 - h
    defs = _grad("db", c)
    s = _shadow(W / 2, w)
    s += (f'<path d="M{x + 90} {y + 20} Q{W / 2} {y - 110} {x + w - 90} {y + 20}" fill="none" stroke="{INKC}" '
          f'stroke-width="18"/><path d="M{x + 90} {y + 20} Q{W / 2} {y - 110} {x + w - 90} {y + 20}" fill="none" '
          f'stroke="{hexc(shade(c, 0.6))}" stroke-width="9"/>')
    s += (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{h / 2}" fill="url(#db)" stroke="{INKC}" stroke-width="7"/>'
          f'<path d="M{x + h * 0.4} {y + 16} L{x + w - h * 0.4} {y + 16}" stroke="{INKC}" stroke-width="5" '
          f'stroke-dasharray="8 6"/>')
    end = hexc(shade(c, 0.65) if n % 2 else (230, 230, 230))
    s += (f'<ellipse cx="{x + h * 0.32}" cy="{y + h / 2}" rx="{h * 0.22}" ry="{h * 0.4}" fill="{end}" stroke="{INKC}" stroke-width="5"/>'
          f'<ellipse cx="{x + w - h * 0.32}" cy="{y + h / 2}" rx="{h * 0.22}" ry="{h * 0.4}" fill="{end}" stroke="{INKC}" stroke-width="5"/>')
    if n % 3 == 0:
        s += f'<rect x="{x + w * 0.3}" y="{y + h * 0.5}" width="{w * 0.4}" height="{h * 0.16}" fill="#ffffff" opacity="0.8"/>'
    return defs, s


def trunk(rnd, n):
    c = BRIGHT[(n * 7 + 3) % len(BRIGHT)] if n % 2 else WOOD[n % len(WOOD)]
    w = rnd.randint(300, 390)
    h = rnd.randint(200, 280)
    x = (W - w) / 2
    y = H - 12 - h
    defs = _grad("tk", c)
    lid = h * 0.35
    s = _shadow(W / 2, w)
    s += (f'<path d="M{x} {y + lid} L{x} {y + 40} Q{x} {y} {x + 60} {y} L{x + w - 60} {y} Q{x + w} {y} {x + w} {y + 40} '
          f'L{x + w} {y + lid} Z" fill="url(#tk)" stroke="{INKC}" stroke-width="7"/>'
          f'<rect x="{x}" y="{y + lid}" width="{w}" height="{h - lid}" fill="url(#tk)" stroke="{INKC}" stroke-width="7"/>')
    metal = "#d8b048" if n % 3 else "#9aa4b0"
    for k in (0.22, 0.78):
        s += (f'<rect x="{x + w * k - 12}" y="{y}" width="24" height="{h}" fill="{metal}" stroke="{INKC}" stroke-width="4"/>')
    s += (f'<rect x="{W / 2 - 26}" y="{y + lid - 20}" width="52" height="52" rx="8" fill="{metal}" stroke="{INKC}" stroke-width="5"/>'
          f'<circle cx="{W / 2}" cy="{y + lid + 2}" r="7" fill="{INKC}"/>')
    for cx, cy in ((x, y + h), (x + w, y + h)):
        s += f'<circle cx="{cx}" cy="{cy - 6}" r="14" fill="{metal}" stroke="{INKC}" stroke-width="4"/>'
    return defs, s


def sack(rnd, n):
    c = SACK[n % len(SACK)]
    w = rnd.randint(240, 330)
    h = rnd.randint(230, 330)
    cx = W / 2
    y = H - 12 - h
    defs = _grad("sk", c)
    neck = y + h * 0.2
    s = _shadow(cx, w)
    s += (f'<path d="M{cx - 30} {neck} Q{cx - w / 2 - 30} {y + h * 0.55} {cx - w / 2 + 10} {y + h} L{cx + w / 2 - 10} {y + h} '
          f'Q{cx + w / 2 + 30} {y + h * 0.55} {cx + 30} {neck} Z" fill="url(#sk)" stroke="{INKC}" stroke-width="7" '
          f'stroke-linejoin="round"/>'
          f'<path d="M{cx - 30} {neck} L{cx - 56} {y} L{cx - 10} {y + 14} L{cx + 12} {y - 4} L{cx + 56} {y + 8} L{cx + 30} {neck} Z" '
          f'fill="{hexc(shade(c, 1.15))}" stroke="{INKC}" stroke-width="6" stroke-linejoin="round"/>'
          f'<rect x="{cx - 40}" y="{neck - 10}" width="80" height="18" rx="9" fill="{hexc((200, 60, 50) if n % 2 else (230, 200, 80))}" '
          f'stroke="{INKC}" stroke-width="5"/>')
    if n % 3 == 0:
        s += svg_text(cx, y + h * 0.68, rnd.choice(["XXL", "No. 7", "%d kg" % (10 + n)]), 40, fill=hexc(shade(c, 0.5)),
                      family="DejaVu Sans")
    elif n % 3 == 1:
        s += f'<path d="M{cx - w * 0.3} {y + h * 0.62} L{cx + w * 0.3} {y + h * 0.62}" stroke="{hexc(shade(c, 0.7))}" stroke-width="14"/>'
    return defs, s


DRAW = {"carton": carton, "crate": crate, "suitcase": suitcase, "duffel": duffel, "trunk": trunk, "sack": sack}


def box(n):
    rnd = seeded("box", n)
    kind = KINDS[(n - 1) % len(KINDS)]
    defs, body = DRAW[kind](rnd, (n - 1) // len(KINDS) + n)
    # Drawn at its true shape, then made narrow for the auction's stretch on a phone.
    return squeeze(svg(body, W, H, defs=defs))


def jobs():
    return [(GROUP, 3, build_range, (1, 35)), (GROUP, 3, build_range, (35, COUNT + 1))]


def build_range(a, b):
    for n in range(a, b):
        yield "boxes/box_%d.png" % n, box(n)
