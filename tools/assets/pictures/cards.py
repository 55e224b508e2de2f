"""The 52 playing cards and the card back. Suit names follow the game's
picture names: bugnu diamonds, kryziu clubs, sirdziu hearts, vynu spades."""

from .common import INK, hexc, lin, svg, svg_text

GROUP = "Cards"
W, H = 240, 336
INKC = hexc(INK)
RED = "#d0283a"
BLACK = "#26222e"
SUITS = {"bugnu": ("diamond", RED), "kryziu": ("club", BLACK), "sirdziu": ("heart", RED), "vynu": ("spade", BLACK)}
RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]

# Suit shapes drawn in a 100 x 100 box centred on the origin.
SHAPES = {
    "heart": '<path d="M0 46 C-40 16 -50 -10 -44 -26 C-36 -48 -8 -48 0 -24 C8 -48 36 -48 44 -26 C50 -10 40 16 0 46 Z"/>',
    "diamond": '<path d="M0 -50 L38 0 L0 50 L-38 0 Z"/>',
    "spade": ('<path d="M0 -50 C10 -30 48 -10 44 14 C40 36 14 36 4 22 C6 34 12 44 20 50 L-20 50 C-12 44 -6 34 -4 22 '
              'C-14 36 -40 36 -44 14 C-48 -10 -10 -30 0 -50 Z"/>'),
    "club": ('<circle cx="0" cy="-24" r="22"/><circle cx="-24" cy="12" r="22"/><circle cx="24" cy="12" r="22"/>'
             '<path d="M-6 8 L6 8 C8 30 14 42 22 50 L-22 50 C-14 42 -8 30 -6 8 Z"/>'),
}

# Pip centres (x, y as fractions of the pip area) for two to ten.
PIPS = {
    2: [(0.5, 0), (0.5, 1)],
    3: [(0.5, 0), (0.5, 0.5), (0.5, 1)],
    4: [(0, 0), (1, 0), (0, 1), (1, 1)],
    5: [(0, 0), (1, 0), (0.5, 0.5), (0, 1), (1, 1)],
    6: [(0, 0), (1, 0), (0, 0.5), (1, 0.5), (0, 1), (1, 1)],
    7: [(0, 0), (1, 0), (0.5, 0.25), (0, 0.5), (1, 0.5), (0, 1), (1, 1)],
    8: [(0, 0), (1, 0), (0.5, 0.25), (0, 0.5), (1, 0.5), (0.5, 0.75), (0, 1), (1, 1)],
    9: [(0, 0), (1, 0), (0, 1 / 3), (1, 1 / 3), (0.5, 0.5), (0, 2 / 3), (1, 2 / 3), (0, 1), (1, 1)],
    10: [(0, 0), (1, 0), (0.5, 1 / 6), (0, 1 / 3), (1, 1 / 3), (0, 2 / 3), (1, 2 / 3), (0.5, 5 / 6), (0, 1), (1, 1)],
}


def suit(shape, x, y, size, color, flip=False):
    rot = " rotate(180)" if flip else ""
    return f'<g transform="translate({x},{y}) scale({size / 100}){rot}" fill="{color}">{SHAPES[shape]}</g>'


def _corner(rank, shape, color):
    s = svg_text(30, 34, rank, 38 if rank != "10" else 32, fill=color, family="DejaVu Serif", weight="bold")
    s += suit(shape, 30, 70, 28, color)
    return s + f'<g transform="rotate(180 {W / 2} {H / 2})">{s}</g>'


def _court(rank, shape, color):
    """A court card: a framed, half-length figure in the suit's colour, mirrored below."""
    crown = {
        "K": 'M-34 -30 L-34 -62 L-17 -44 L0 -70 L17 -44 L34 -62 L34 -30 Z',
        "Q": 'M-30 -30 Q-30 -56 -14 -52 L0 -66 L14 -52 Q30 -56 30 -30 Z',
        "J": 'M-34 -30 Q-30 -62 0 -62 Q30 -62 40 -40 L34 -30 Z',
    }[rank]
    robe = "#3a6ad0" if color == RED else "#d0283a"
    fig = (f'<path d="M-62 84 Q-60 20 0 14 Q60 20 62 84 Z" fill="{robe}" stroke="{INKC}" stroke-width="4"/>'
           f'<path d="M-20 18 L0 84 L20 18" fill="#f2c94c" stroke="{INKC}" stroke-width="3"/>'
           f'<circle cx="0" cy="-10" r="30" fill="#f6d2b0" stroke="{INKC}" stroke-width="4"/>'
           f'<path d="{crown}" fill="#f2c94c" stroke="{INKC}" stroke-width="4" stroke-linejoin="round"/>'
           f'<circle cx="-10" cy="-14" r="3.5" fill="{INKC}"/><circle cx="10" cy="-14" r="3.5" fill="{INKC}"/>'
           f'<path d="M-9 2 Q0 8 9 2" fill="none" stroke="{INKC}" stroke-width="3"/>')
    if rank == "K":
        fig += (f'<path d="M-22 4 Q0 34 22 4 Q12 14 0 14 Q-12 14 -22 4 Z" fill="#8a5a2a" stroke="{INKC}" '
                f'stroke-width="2"/>')
    fig += suit(shape, 40, 30, 24, color)
    half = f'<g clip-path="url(#half)"><g transform="translate({W / 2},{H / 2 - 50})">{fig}</g></g>'
    frame = (f'<rect x="50" y="46" width="{W - 100}" height="{H - 92}" rx="8" fill="#fff8e6" '
             f'stroke="{color}" stroke-width="4"/>')
    clip = f'<clipPath id="half"><rect x="52" y="48" width="{W - 104}" height="{H / 2 - 48}"/></clipPath>'
    return clip, frame + half + f'<g transform="rotate(180 {W / 2} {H / 2})">{half}</g>' + \
        f'<line x1="52" y1="{H / 2}" x2="{W - 52}" y2="{H / 2}" stroke="{color}" stroke-width="3"/>'


def face(suit_name, rank):
    shape, color = SUITS[suit_name]
    defs = ""
    body = (f'<rect x="3" y="3" width="{W - 6}" height="{H - 6}" rx="18" fill="#ffffff" stroke="{INKC}" '
            f'stroke-width="5"/>')
    if rank == "A":
        body += suit(shape, W / 2, H / 2, 120, color)
    elif rank in ("J", "Q", "K"):
        defs, court = _court(rank, shape, color)
        body += court
    else:
        x0, x1, y0, y1 = 76, W - 76, 62, H - 62
        for fx, fy in PIPS[int(rank)]:
            body += suit(shape, x0 + (x1 - x0) * fx, y0 + (y1 - y0) * fy, 44, color, flip=fy > 0.5)
    body += _corner(rank, shape, color)
    return svg(body, W, H, defs=defs)


def back():
    defs = (lin("bk", [(0, (214, 84, 40)), (1, (150, 40, 30))])
            + '<pattern id="lat" width="24" height="24" patternUnits="userSpaceOnUse" patternTransform="rotate(45)">'
            '<rect width="24" height="24" fill="none"/><rect width="12" height="24" fill="#ffffff" opacity="0.12"/>'
            '</pattern>')
    body = (f'<rect x="3" y="3" width="{W - 6}" height="{H - 6}" rx="18" fill="#ffffff" stroke="{INKC}" stroke-width="5"/>'
            f'<rect x="16" y="16" width="{W - 32}" height="{H - 32}" rx="12" fill="url(#bk)"/>'
            f'<rect x="16" y="16" width="{W - 32}" height="{H - 32}" rx="12" fill="url(#lat)"/>'
            f'<rect x="16" y="16" width="{W - 32}" height="{H - 32}" rx="12" fill="none" stroke="#f2c94c" stroke-width="4"/>'
            f'<rect x="{W / 2 - 50}" y="{H / 2 - 44}" width="100" height="88" rx="8" fill="#c8894a" stroke="{INKC}" '
            f'stroke-width="5"/>'
            f'<path d="M{W / 2 - 50} {H / 2 - 44} L{W / 2 + 50} {H / 2 + 44} M{W / 2 + 50} {H / 2 - 44} '
            f'L{W / 2 - 50} {H / 2 + 44}" stroke="{INKC}" stroke-width="5" opacity="0.6"/>'
            f'<rect x="{W / 2 - 50}" y="{H / 2 - 44}" width="100" height="88" rx="8" fill="none" stroke="#f2c94c" '
            f'stroke-width="3"/>')
    return svg(body, W, H, defs=defs)


def jobs():
    return [(GROUP, 3, build_suit, (s,)) for s in SUITS] + [(GROUP, 1, build_back, ())]


def build_suit(suit_name):
    for rank in RANKS:
        yield "cards/%s_%s.png" % (suit_name, rank), face(suit_name, rank)


def build_back():
    yield "cards/card.png", back()
