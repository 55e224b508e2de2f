"""The six computer bidders. Each is a wide placard: a dark plate on which
the game writes the bid in white, and the bidder's portrait at the end that
faces the middle of the screen (odd bidders stand at the left edge, even ones
at the right), so the face is what peeks in while a bidder waits.
"""

from .common import INK, WIDE, hexc, lin, rad, shade, svg

GROUP = "Bidders"
W, H = 800, 280
INKC = hexc(INK)

# Each bidder: plate colour, skin, hair colour, hair style, hat, extras.
BIDDERS = {
    1: dict(plate=(120, 60, 30), skin=(240, 196, 160), hair=(90, 56, 30), style="short", hat="cowboy",
            extras={"moustache"}),
    2: dict(plate=(110, 50, 140), skin=(250, 214, 186), hair=(214, 80, 40), style="long", hat=None,
            extras={"glasses", "lips"}),
    3: dict(plate=(30, 60, 110), skin=(226, 176, 140), hair=(235, 235, 235), style="bald", hat=None,
            extras={"beard"}),
    4: dict(plate=(20, 120, 110), skin=(150, 100, 70), hair=(30, 24, 20), style="short", hat="cap",
            extras={"grin"}),
    5: dict(plate=(160, 30, 60), skin=(196, 140, 104), hair=(40, 30, 30), style="bun", hat=None,
            extras={"earrings", "lips"}),
    6: dict(plate=(40, 90, 40), skin=(246, 206, 176), hair=(140, 140, 140), style="short", hat="tophat",
            extras={"monocle", "moustache"}),
}


def face(b, cx, cy):
    """A cartoon head about 250 px tall centred on (cx, cy)."""
    skin = hexc(b["skin"])
    dark = hexc(shade(b["skin"], 0.78))
    hair = hexc(b["hair"])
    s = ""
    style = b["style"]
    if style == "long":
        s += (f'<path d="M{cx - 92} {cy + 110} Q{cx - 112} {cy - 40} {cx - 60} {cy - 90} Q{cx} {cy - 130} '
              f'{cx + 60} {cy - 90} Q{cx + 112} {cy - 40} {cx + 92} {cy + 110} Z" fill="{hair}" stroke="{INKC}" stroke-width="6"/>')
    if style == "bun":
        s += f'<circle cx="{cx}" cy="{cy - 104}" r="36" fill="{hair}" stroke="{INKC}" stroke-width="6"/>'
    # Ears, head, neck.
    s += (f'<ellipse cx="{cx - 82}" cy="{cy + 6}" rx="18" ry="26" fill="{dark}" stroke="{INKC}" stroke-width="5"/>'
          f'<ellipse cx="{cx + 82}" cy="{cy + 6}" rx="18" ry="26" fill="{dark}" stroke="{INKC}" stroke-width="5"/>'
          f'<ellipse cx="{cx}" cy="{cy}" rx="80" ry="96" fill="{skin}" stroke="{INKC}" stroke-width="6"/>')
    if style == "short":
        s += (f'<path d="M{cx - 80} {cy - 10} Q{cx - 86} {cy - 96} {cx} {cy - 98} Q{cx + 86} {cy - 96} {cx + 80} {cy - 10} '
              f'Q{cx + 60} {cy - 56} {cx} {cy - 60} Q{cx - 60} {cy - 56} {cx - 80} {cy - 10} Z" fill="{hair}" '
              f'stroke="{INKC}" stroke-width="5"/>')
    elif style in ("long", "bun"):
        s += (f'<path d="M{cx - 80} {cy} Q{cx - 80} {cy - 98} {cx} {cy - 98} Q{cx + 80} {cy - 98} {cx + 80} {cy} '
              f'Q{cx + 40} {cy - 70} {cx - 10} {cy - 62} Q{cx - 50} {cy - 56} {cx - 80} {cy} Z" fill="{hair}" '
              f'stroke="{INKC}" stroke-width="5"/>')
    elif style == "bald":
        s += (f'<path d="M{cx - 82} {cy + 10} Q{cx - 92} {cy - 40} {cx - 62} {cy - 50}" fill="none" stroke="{hair}" stroke-width="16" stroke-linecap="round"/>'
              f'<path d="M{cx + 82} {cy + 10} Q{cx + 92} {cy - 40} {cx + 62} {cy - 50}" fill="none" stroke="{hair}" stroke-width="16" stroke-linecap="round"/>'
              f'<ellipse cx="{cx - 24}" cy="{cy - 70}" rx="22" ry="10" fill="#ffffff" opacity="0.5"/>')
    ex = b["extras"]
    # Eyes and brows.
    for k in (-1, 1):
        s += (f'<ellipse cx="{cx + k * 30}" cy="{cy - 8}" rx="14" ry="17" fill="#ffffff" stroke="{INKC}" stroke-width="4"/>'
              f'<circle cx="{cx + k * 30 + 3}" cy="{cy - 5}" r="8" fill="{INKC}"/>'
              f'<path d="M{cx + k * 16} {cy - 36} L{cx + k * 46} {cy - 40}" stroke="{hexc(shade(b["hair"], 0.8))}" '
              f'stroke-width="8" stroke-linecap="round"/>')
    s += f'<path d="M{cx} {cy + 4} Q{cx + 12} {cy + 26} {cx - 2} {cy + 30}" fill="none" stroke="{INKC}" stroke-width="5" stroke-linecap="round"/>'
    if "beard" in ex:
        s += (f'<path d="M{cx - 78} {cy + 20} Q{cx - 70} {cy + 130} {cx} {cy + 132} Q{cx + 70} {cy + 130} {cx + 78} {cy + 20} '
              f'Q{cx + 40} {cy + 70} {cx} {cy + 66} Q{cx - 40} {cy + 70} {cx - 78} {cy + 20} Z" fill="{hair}" '
              f'stroke="{INKC}" stroke-width="5"/>')
    if "grin" in ex:
        s += (f'<path d="M{cx - 36} {cy + 46} Q{cx} {cy + 90} {cx + 36} {cy + 46} Z" fill="#ffffff" stroke="{INKC}" '
              f'stroke-width="5" stroke-linejoin="round"/>')
    elif "lips" in ex:
        s += (f'<path d="M{cx - 26} {cy + 52} Q{cx} {cy + 74} {cx + 26} {cy + 52} Q{cx} {cy + 44} {cx - 26} {cy + 52} Z" '
              f'fill="#d03a4a" stroke="{INKC}" stroke-width="4"/>')
    else:
        s += f'<path d="M{cx - 24} {cy + 56} Q{cx} {cy + 68} {cx + 24} {cy + 56}" fill="none" stroke="{INKC}" stroke-width="5" stroke-linecap="round"/>'
    if "moustache" in ex:
        s += (f'<path d="M{cx} {cy + 38} Q{cx - 30} {cy + 30} {cx - 48} {cy + 52} Q{cx - 20} {cy + 46} {cx} {cy + 46} '
              f'Q{cx + 20} {cy + 46} {cx + 48} {cy + 52} Q{cx + 30} {cy + 30} {cx} {cy + 38} Z" fill="{hair}" '
              f'stroke="{INKC}" stroke-width="4"/>')
    if "glasses" in ex:
        s += (f'<circle cx="{cx - 30}" cy="{cy - 8}" r="24" fill="none" stroke="{INKC}" stroke-width="6"/>'
              f'<circle cx="{cx + 30}" cy="{cy - 8}" r="24" fill="none" stroke="{INKC}" stroke-width="6"/>'
              f'<path d="M{cx - 6} {cy - 10} L{cx + 6} {cy - 10}" stroke="{INKC}" stroke-width="6"/>')
    if "monocle" in ex:
        s += (f'<circle cx="{cx + 30}" cy="{cy - 8}" r="24" fill="#ffffff" fill-opacity="0.25" stroke="#d8b048" stroke-width="6"/>'
              f'<path d="M{cx + 52} {cy + 2} Q{cx + 70} {cy + 60} {cx + 60} {cy + 110}" fill="none" stroke="#d8b048" stroke-width="3"/>')
    if "earrings" in ex:
        for k in (-1, 1):
            s += f'<circle cx="{cx + k * 84}" cy="{cy + 38}" r="10" fill="#f2c94c" stroke="{INKC}" stroke-width="4"/>'
    hat = b["hat"]
    if hat == "cowboy":
        s += (f'<path d="M{cx - 130} {cy - 62} Q{cx} {cy - 20} {cx + 130} {cy - 62} Q{cx + 100} {cy - 40} {cx} {cy - 46} '
              f'Q{cx - 100} {cy - 40} {cx - 130} {cy - 62} Z" fill="#8a5a2a" stroke="{INKC}" stroke-width="6"/>'
              f'<path d="M{cx - 66} {cy - 52} Q{cx - 70} {cy - 140} {cx - 30} {cy - 130} Q{cx} {cy - 110} {cx + 30} {cy - 130} '
              f'Q{cx + 70} {cy - 140} {cx + 66} {cy - 52} Z" fill="#a8703a" stroke="{INKC}" stroke-width="6"/>'
              f'<rect x="{cx - 66}" y="{cy - 74}" width="132" height="16" fill="#4a2a12"/>')
    elif hat == "cap":
        s += (f'<path d="M{cx - 84} {cy - 40} Q{cx - 84} {cy - 116} {cx} {cy - 116} Q{cx + 84} {cy - 116} {cx + 84} {cy - 40} Z" '
              f'fill="#e84a4a" stroke="{INKC}" stroke-width="6"/>'
              f'<path d="M{cx + 20} {cy - 44} Q{cx + 110} {cy - 60} {cx + 150} {cy - 36} L{cx + 84} {cy - 34} Z" '
              f'fill="#c02a2a" stroke="{INKC}" stroke-width="6" stroke-linejoin="round"/>')
    elif hat == "tophat":
        s += (f'<rect x="{cx - 110}" y="{cy - 80}" width="220" height="22" rx="11" fill="#222" stroke="{INKC}" stroke-width="5"/>'
              f'<rect x="{cx - 64}" y="{cy - 190}" width="128" height="116" rx="8" fill="#2a2a2a" stroke="{INKC}" stroke-width="6"/>'
              f'<rect x="{cx - 64}" y="{cy - 100}" width="128" height="20" fill="#b03030"/>')
    return s


def bidder(n):
    b = BIDDERS[n]
    left = n % 2 == 1
    plate = b["plate"]
    defs = (lin("plate", [(0, shade(plate, 1.1)), (1, shade(plate, 0.55))])
            + rad("halo", [(0, shade(plate, 1.6)), (1, shade(plate, 0.9))]))
    # The plate runs edge to edge; its outer end is square (it continues off screen).
    # The round end, the halo and the face are drawn narrow (WIDE), so the face is
    # round on a phone, where the auction stretches the placard across.
    rx = 124 / WIDE
    if left:
        cx = W - 16 - rx
        plate_svg = (f'<path d="M0 16 L{cx:.1f} 16 A {rx:.1f} 124 0 0 1 {cx:.1f} {H - 16} L0 {H - 16} Z" '
                     f'fill="url(#plate)" stroke="{INKC}" stroke-width="8"/>')
    else:
        cx = 16 + rx
        plate_svg = (f'<path d="M{W} 16 L{cx:.1f} 16 A {rx:.1f} 124 0 0 0 {cx:.1f} {H - 16} L{W} {H - 16} Z" '
                     f'fill="url(#plate)" stroke="{INKC}" stroke-width="8"/>')
    halo = (f'<ellipse cx="{cx:.1f}" cy="{H / 2}" rx="{118 / WIDE:.1f}" ry="118" fill="url(#halo)" '
            f'stroke="{INKC}" stroke-width="6"/>')
    clip = f'<clipPath id="c"><ellipse cx="{cx:.1f}" cy="{H / 2}" rx="{114 / WIDE:.1f}" ry="114"/></clipPath>'
    narrow = f'translate({cx:.1f},0) scale({1 / WIDE:.4f},1) translate({-cx:.1f},0)'
    portrait = f'<g clip-path="url(#c)"><g transform="{narrow}">{face(b, cx, H / 2 + 34)}</g></g>'
    return svg(plate_svg + halo + portrait, W, H, defs=defs + clip)


def jobs():
    return [(GROUP, 2, build_all, ())]


def build_all():
    for n in BIDDERS:
        yield "opponent_%d.png" % n, bidder(n)
