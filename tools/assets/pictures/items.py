"""Small items (items/N.jpeg) and big items (itemsBig/N.png), drawn from the
content table: the row's source picture (a Noto emoji in vector form, or one we
draw) shown as the row's variant, on a backdrop that tells its worth at a glance.
Worthless junk lies on grimy cardboard, the better the find, the richer the cloth
under it, up to gold and light for the fortunes, and the crown of item 1030, the
treasure of the game, in a burst of gold.

Each variant changes the thing itself, so that the name under it is plain to see:
a crack across it, rust, a piece broken off, holes, stains, a tide mark, taken
apart with its screws beside it, in a shop box with a window, with a price tag,
sepia on a lace doily, with an engraved plaque, signed, silver, gold, set with
gems, or as a figurine of porcelain, wood, plush or glass.
"""

import functools
import math
import pathlib
import sys

from PIL import Image, ImageChops, ImageDraw, ImageEnhance, ImageFilter, ImageOps

from . import noto
from .common import grain, hexc, lin, noise, paste_center, rgradient, seeded, shadow, shade, squeeze, svg

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import content  # noqa: E402  (tools/assets/content.py, the one source of item data)

GROUP_SMALL = "Small items"
GROUP_BIG = "Big items"
SMALL = 512  # items/N.jpeg is square; the reveal shows it in a square panel
BIG = 768  # itemsBig/N.png: the object stands on the bottom edge; the file is BIG / WIDE wide
TREASURE = 1030


def band(value):
    """The value band that picks the backdrop: 0 junk .. 7 fortune."""
    for i, top in enumerate((0, 9, 29, 99, 299, 499, 999)):
        if value <= top:
            return i
    return 7


# Backdrop colours per band: inner and outer of a radial gradient.
BACKDROPS = [
    ((118, 108, 92), (64, 58, 50)),  # junk: grimy cardboard
    ((206, 178, 136), (150, 118, 80)),  # kraft paper
    ((222, 190, 140), (170, 124, 76)),  # light wood
    ((60, 170, 150), (20, 90, 80)),  # teal felt
    ((70, 120, 210), (24, 44, 110)),  # blue velvet
    ((150, 90, 210), (60, 24, 110)),  # purple velvet
    ((220, 60, 70), (110, 16, 30)),  # red velvet
    ((255, 226, 120), (196, 120, 20)),  # gold
]


@functools.lru_cache(maxsize=None)
def backdrop(b):
    inner, outer = BACKDROPS[b]
    S = SMALL
    img = rgradient((S, S), inner, outer, 0.5, 0.45, 0.72)
    if b in (0, 1):
        img = grain(img, "card%d" % b, 12, 3)
        d = ImageDraw.Draw(img)
        for y in range(0, S, 19):
            d.line((0, y, S, y), fill=shade(outer, 0.92), width=3)
    elif b == 2:
        d = ImageDraw.Draw(img)
        for y in range(0, S, 100):
            d.line((0, y, S, y), fill=shade(outer, 0.7), width=5)
        img = grain(img, "wood", 10, 4)
    else:
        img = grain(img, "cloth%d" % b, 6, 2)
    if b >= 5:
        frame = (200, 204, 214) if b == 5 else (240, 196, 70)
        d = ImageDraw.Draw(img)
        d.rectangle((6, 6, S - 7, S - 7), outline=shade(frame, 0.6), width=18)
        d.rectangle((12, 12, S - 13, S - 13), outline=frame, width=9)
    if b == 7:
        rays = Image.new("L", (S, S), 0)
        d = ImageDraw.Draw(rays)
        c = S / 2
        for i in range(18):
            a0 = i * math.pi / 9
            a1 = a0 + math.pi / 18
            d.polygon([(c, c), (c + 700 * math.cos(a0), c + 700 * math.sin(a0)),
                       (c + 700 * math.cos(a1), c + 700 * math.sin(a1))], fill=70)
        img = Image.composite(Image.new("RGB", img.size, (255, 250, 220)), img, rays)
    return img.convert("RGBA")


# ---------------------------------------------------------------- helpers


def _sparkle(d, x, y, r, color):
    d.polygon([(x, y - r), (x + r * 0.22, y - r * 0.22), (x + r, y), (x + r * 0.22, y + r * 0.22),
               (x, y + r), (x - r * 0.22, y + r * 0.22), (x - r, y), (x - r * 0.22, y - r * 0.22)], fill=color)


def _glow(size, radius, color, strength):
    g = Image.new("RGBA", (size, size), color + (0,))
    a = Image.new("L", (size, size), 0)
    ImageDraw.Draw(a).ellipse((size / 2 - radius, size / 2 - radius, size / 2 + radius, size / 2 + radius),
                              fill=int(255 * strength))
    g.putalpha(a.filter(ImageFilter.GaussianBlur(radius / 2.5)))
    return g


def _pad(img, left, top, right, bottom):
    out = Image.new("RGBA", (img.width + left + right, img.height + top + bottom), (0, 0, 0, 0))
    out.alpha_composite(img, (left, top))
    return out


def _inside(img, layer):
    """`layer` (RGBA, same size) kept only where `img` is opaque."""
    a = ImageChops.multiply(layer.getchannel("A"), img.getchannel("A"))
    layer = layer.copy()
    layer.putalpha(a)
    return layer


def _recolour(img, dark, light, keep=0.0):
    """The picture's light and shade mapped onto a ramp from `dark` to `light`."""
    grey = ImageOps.autocontrast(ImageOps.grayscale(img.convert("RGB")), cutoff=1)
    ramp = ImageOps.colorize(grey, dark, light)
    if keep:
        ramp = Image.blend(ramp, img.convert("RGB"), keep)
    out = ramp.convert("RGBA")
    out.putalpha(img.getchannel("A"))
    return out


def _sepia(img, amount):
    return _recolour(img, (60, 38, 20), (250, 228, 190), 1 - amount)


def _faded(img, colour=0.55, bright=0.92):
    rgb = ImageEnhance.Color(img.convert("RGB")).enhance(colour)
    rgb = ImageEnhance.Brightness(rgb).enhance(bright)
    out = rgb.convert("RGBA")
    out.putalpha(img.getchannel("A"))
    return out


def _opaque_points(img, rnd, count, inset=0.2):
    """Points inside the picture's solid part, away from its edge."""
    a = img.getchannel("A")
    w, h = img.size
    pts = []
    for _ in range(count * 40):
        x, y = rnd.uniform(w * inset, w * (1 - inset)), rnd.uniform(h * inset, h * (1 - inset))
        if a.getpixel((int(x), int(y))) > 220:
            pts.append((x, y))
            if len(pts) == count:
                break
    return pts or [(w / 2, h / 2)]


def _glints(img, rnd, count, colour=(255, 255, 255, 235)):
    d = ImageDraw.Draw(img)
    for x, y in _opaque_points(img, rnd, count, 0.15):
        _sparkle(d, x, y, rnd.uniform(0.035, 0.06) * img.width, colour)
    return img


def _plinth(img, colour):
    """The figure standing on a round turned base."""
    w, h = img.size
    base_h = int(h * 0.16)
    out = _pad(img, 0, 0, 0, base_h)
    d = ImageDraw.Draw(out)
    top = h - base_h * 0.25
    d.ellipse((w * 0.1, top + base_h * 0.45, w * 0.9, top + base_h * 1.2), fill=shade(colour, 0.55))
    d.rectangle((w * 0.1, top + base_h * 0.1, w * 0.9, top + base_h * 0.82), fill=shade(colour, 0.8))
    d.ellipse((w * 0.1, top - base_h * 0.25, w * 0.9, top + base_h * 0.45), fill=colour)
    figure = _pad(img, 0, 0, 0, base_h)
    out.alpha_composite(figure)
    return out


# ---------------------------------------------------------------- variants


def v_plain(g, rnd):
    return g


def v_crack(g, rnd):
    g = _faded(g, 0.8, 0.95)
    w, h = g.size
    pts = [(w * 0.15, h * rnd.uniform(0.25, 0.45))]
    for i in range(1, 7):
        pts.append((w * (0.15 + 0.12 * i), pts[-1][1] + rnd.uniform(-h * 0.09, h * 0.11)))
    layer = Image.new("RGBA", g.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    d.line(pts, fill=(255, 255, 255, 170), width=max(5, w // 28), joint="curve")
    d.line([(x, y - w * 0.008) for x, y in pts], fill=(30, 22, 18, 255), width=max(4, w // 45), joint="curve")
    for x, y in pts[2:5]:  # small side cracks
        d.line([(x, y), (x + rnd.uniform(-1, 1) * w * 0.06, y + w * 0.07)], fill=(30, 22, 18, 255),
               width=max(2, w // 110))
    g.alpha_composite(_inside(g, layer))
    return g


def v_rust(g, rnd):
    g = _faded(g, 0.6, 0.9)
    n = noise(g.size, "rust%d" % rnd.randrange(1000), max(4, g.width // 40))
    spots = n.point(lambda v: 0 if v < 150 else min(200, (v - 150) * 4))
    rust = Image.new("RGBA", g.size, (150, 66, 24, 0))
    rust.putalpha(spots.filter(ImageFilter.GaussianBlur(1.5)))
    g.alpha_composite(_inside(g, rust))
    fine = noise(g.size, "rustfine%d" % rnd.randrange(1000), 2).point(lambda v: 0 if v < 200 else 110)
    dark = Image.new("RGBA", g.size, (90, 40, 16, 0))
    dark.putalpha(fine)
    g.alpha_composite(_inside(g, dark))
    return g


def _screw(d, x, y, r):
    d.ellipse((x - r, y - r, x + r, y + r), fill=(170, 176, 186, 255), outline=(50, 50, 60, 255), width=max(2, int(r / 4)))
    d.line((x - r * 0.6, y - r * 0.2, x + r * 0.6, y + r * 0.2), fill=(50, 50, 60, 255), width=max(2, int(r / 3)))


def v_parts(g, rnd):
    w, h = g.size
    # Cut along a slanted line through the middle; the halves drift apart.
    cut = Image.new("L", g.size, 0)
    t = rnd.uniform(-0.15, 0.15)
    ImageDraw.Draw(cut).polygon([(0, 0), (w * (0.55 + t), 0), (w * (0.45 - t), h), (0, h)], fill=255)
    left = g.copy()
    left.putalpha(ImageChops.multiply(g.getchannel("A"), cut))
    right = g.copy()
    right.putalpha(ImageChops.multiply(g.getchannel("A"), ImageOps.invert(cut)))
    pad = int(w * 0.16)
    out = Image.new("RGBA", (w + 2 * pad, h + pad), (0, 0, 0, 0))
    out.alpha_composite(left.rotate(7, Image.BICUBIC, expand=False), (pad - int(w * 0.07), int(pad * 0.2)))
    out.alpha_composite(right.rotate(-9, Image.BICUBIC, expand=False), (pad + int(w * 0.08), int(pad * 0.6)))
    d = ImageDraw.Draw(out)
    for i in range(4):
        _screw(d, out.width * (0.2 + 0.2 * i) + rnd.uniform(-8, 8), out.height - pad * rnd.uniform(0.25, 0.55),
               w * 0.035)
    return out


def v_water(g, rnd):
    w, h = g.size
    g = g.filter(ImageFilter.GaussianBlur(0.8))
    level = h * rnd.uniform(0.5, 0.62)
    wave = Image.new("L", g.size, 0)
    pts = [(0, h)] + [(x, level + math.sin(x / w * 9 + rnd.uniform(0, 1)) * h * 0.025) for x in range(0, w + 8, 8)] + [(w, h)]
    ImageDraw.Draw(wave).polygon(pts, fill=150)
    tint = Image.new("RGBA", g.size, (60, 96, 150, 0))
    tint.putalpha(wave)
    g.alpha_composite(_inside(g, tint))
    line = Image.new("RGBA", g.size, (0, 0, 0, 0))
    ImageDraw.Draw(line).line(pts[1:-1], fill=(80, 60, 40, 230), width=max(3, w // 60))
    g.alpha_composite(_inside(g, line))
    d = ImageDraw.Draw(g)
    for _ in range(5):
        x, y = rnd.uniform(w * 0.15, w * 0.85), rnd.uniform(h * 0.6, h * 0.95)
        r = w * rnd.uniform(0.02, 0.035)
        d.ellipse((x - r, y - r * 1.4, x + r, y + r), fill=(150, 200, 240, 220), outline=(40, 90, 150, 255), width=2)
    return g


def v_missing(g, rnd):
    w, h = g.size
    bbox = g.getchannel("A").getbbox() or (0, 0, w, h)
    cx, cy = (bbox[0] + bbox[2]) / 2, (bbox[1] + bbox[3]) / 2
    a0 = rnd.uniform(-math.pi, math.pi)
    a1 = a0 + rnd.uniform(0.7, 1.0)
    R = max(w, h)
    wedge = [(cx, cy)] + [(cx + R * math.cos(a0 + (a1 - a0) * i / 8), cy + R * math.sin(a0 + (a1 - a0) * i / 8))
                          for i in range(9)]
    hole = Image.new("L", g.size, 0)
    ImageDraw.Draw(hole).polygon(wedge, fill=255)
    gone = ImageChops.multiply(g.getchannel("A"), hole)
    out = g.copy()
    out.putalpha(ImageChops.subtract(g.getchannel("A"), gone))
    # A dashed outline where the piece was.
    edge = ImageChops.subtract(gone.filter(ImageFilter.MaxFilter(5)), gone.filter(ImageFilter.MinFilter(5)))
    dashes = Image.new("L", g.size, 0)
    dd = ImageDraw.Draw(dashes)
    step = max(10, w // 24)
    for x in range(0, w, step * 2):
        dd.rectangle((x, 0, x + step, h), fill=255)
    outline = Image.new("RGBA", g.size, (240, 240, 240, 0))
    outline.putalpha(ImageChops.multiply(edge, dashes))
    out.alpha_composite(outline)
    return out


def v_holes(g, rnd):
    w, h = g.size
    a = g.getchannel("A")
    holes = Image.new("L", g.size, 0)
    rims = Image.new("L", g.size, 0)
    dh, dr = ImageDraw.Draw(holes), ImageDraw.Draw(rims)
    for x, y in _opaque_points(g, rnd, 4, 0.22):
        r = w * rnd.uniform(0.04, 0.07)
        pts = [(x + r * (0.8 + 0.3 * rnd.random()) * math.cos(t / 10 * 2 * math.pi),
                y + r * (0.8 + 0.3 * rnd.random()) * math.sin(t / 10 * 2 * math.pi)) for t in range(10)]
        dr.polygon([(x + (px - x) * 1.35, y + (py - y) * 1.35) for px, py in pts], fill=255)
        dh.polygon(pts, fill=255)
    rim = Image.new("RGBA", g.size, (70, 50, 34, 0))
    rim.putalpha(ImageChops.multiply(rims, a))
    out = _faded(g, 0.7, 0.95)
    out.alpha_composite(rim)
    out.putalpha(ImageChops.subtract(out.getchannel("A"), holes))
    return out


def v_stains(g, rnd):
    w, h = g.size
    layer = Image.new("RGBA", g.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for x, y in _opaque_points(g, rnd, 4, 0.2):
        r = w * rnd.uniform(0.06, 0.12)
        d.ellipse((x - r, y - r * 0.8, x + r, y + r * 0.8), fill=(110, 80, 30, 150))
        d.ellipse((x - r * 0.7, y - r * 0.5, x + r * 0.6, y + r * 0.6), fill=(90, 60, 20, 120))
    layer = layer.filter(ImageFilter.GaussianBlur(w / 120))
    out = _faded(g, 0.75, 0.95)
    out.alpha_composite(_inside(g, layer))
    return out


def v_expired(g, rnd):
    w, h = g.size
    out = _faded(g, 0.5, 0.9)
    mould = Image.new("RGBA", g.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(mould)
    for x, y in _opaque_points(g, rnd, 7, 0.15):
        r = w * rnd.uniform(0.025, 0.05)
        d.ellipse((x - r, y - r, x + r, y + r), fill=(120, 150, 90, 200))
    out.alpha_composite(_inside(g, mould.filter(ImageFilter.GaussianBlur(2))))
    out = _pad(out, 0, int(h * 0.08), int(w * 0.08), 0)
    d = ImageDraw.Draw(out)
    r = w * 0.12
    x, y = out.width - r * 1.2, r * 1.2
    d.ellipse((x - r, y - r, x + r, y + r), fill=(220, 40, 40, 255), outline=(255, 255, 255, 255), width=max(3, w // 90))
    d.line((x - r * 0.45, y - r * 0.45, x + r * 0.45, y + r * 0.45), fill=(255, 255, 255, 255), width=max(4, w // 50))
    d.line((x - r * 0.45, y + r * 0.45, x + r * 0.45, y - r * 0.45), fill=(255, 255, 255, 255), width=max(4, w // 50))
    return out


BOX_COLOURS = [(214, 64, 70), (40, 130, 200), (60, 160, 90), (240, 170, 40), (130, 80, 170), (40, 160, 160)]


def v_boxed(g, rnd):
    """Inside a shop box whose window shows it."""
    w, h = g.size
    col = BOX_COLOURS[rnd.randrange(len(BOX_COLOURS))]
    bw, bh = int(w * 1.3), int(h * 1.3)
    depth = int(w * 0.12)
    W, H = bw + depth, bh + depth
    defs = (lin("front", [(0, shade(col, 1.2)), (1, shade(col, 0.8))]) +
            lin("cello", [(0, (255, 255, 255), 0.45), (0.4, (255, 255, 255), 0.05), (1, (255, 255, 255), 0.25)],
                x2=1, y2=1))
    m = bw * 0.12
    back = (f'<rect x="0" y="{depth}" width="{bw}" height="{bh}" rx="{bw * 0.03}" fill="{hexc(shade(col, 0.55))}"/>'
            f'<path d="M0 {depth} L{depth} 0 L{W} 0 L{bw} {depth} Z" fill="{hexc(shade(col, 1.3))}"/>'
            f'<path d="M{bw} {depth} L{W} 0 L{W} {bh} L{bw} {H} Z" fill="{hexc(shade(col, 0.7))}"/>'
            f'<rect x="{m}" y="{depth + m}" width="{bw - 2 * m}" height="{bh - 2 * m}" fill="#f4f1ea"/>')
    front = (f'<path d="M0 {depth} h{bw} v{bh} h{-bw} Z M{m} {depth + m} v{bh - 2 * m} h{bw - 2 * m} v{-(bh - 2 * m)} Z" '
             f'fill="url(#front)" fill-rule="evenodd" stroke="#2a2430" stroke-width="{max(3, w // 80)}"/>'
             f'<rect x="{m}" y="{depth + m}" width="{bw - 2 * m}" height="{bh - 2 * m}" fill="url(#cello)"/>'
             f'<rect x="{bw * 0.3}" y="{depth + bh - m * 0.75}" width="{bw * 0.4}" height="{m * 0.35}" rx="{m * 0.15}" '
             f'fill="#ffffff" opacity="0.85"/>')
    base = svg(back, W, H, defs=defs)
    inner = g.resize((int(w * 0.98), int(h * 0.98)), Image.LANCZOS)
    base.alpha_composite(inner, (int((bw - inner.width) / 2), int(depth + (bh - inner.height) / 2)))
    base.alpha_composite(svg(front, W, H, defs=defs))
    return base


def v_tags(g, rnd):
    w, h = g.size
    out = _pad(g, 0, 0, int(w * 0.3), int(h * 0.1))
    bbox = g.getchannel("A").getbbox() or (0, 0, w, h)
    hx, hy = bbox[2] - (bbox[2] - bbox[0]) * 0.18, bbox[1] + (bbox[3] - bbox[1]) * 0.2
    tx, ty = w * 1.05, h * 0.42
    tw, th = w * 0.22, w * 0.13
    body = (f'<path d="M{hx} {hy} Q{(hx + tx) / 2} {hy - h * 0.05} {tx} {ty}" fill="none" stroke="#c03030" '
            f'stroke-width="{max(3, w // 100)}"/>'
            f'<g transform="rotate(18 {tx} {ty})"><path d="M{tx} {ty} l{th / 2} {-th / 2} h{tw} v{th} h{-tw} Z" '
            f'fill="#f6e7c1" stroke="#5a4630" stroke-width="{max(3, w // 110)}"/>'
            f'<circle cx="{tx + th * 0.45}" cy="{ty}" r="{th * 0.12}" fill="#5a4630"/>'
            f'<rect x="{tx + th * 0.9}" y="{ty - th * 0.12}" width="{tw * 0.55}" height="{th * 0.24}" rx="{th * 0.1}" '
            f'fill="#c03030"/></g>')
    out.alpha_composite(svg(body, out.width, out.height))
    return out


def v_heirloom(g, rnd):
    w, h = g.size
    out = _pad(_sepia(g, 0.7), 0, 0, 0, int(h * 0.12))
    lace = Image.new("RGBA", out.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(lace)
    cx, cy = w / 2, h * 0.98
    rx, ry = w * 0.55, h * 0.14
    for i in range(28):
        t = i / 28 * 2 * math.pi
        x, y = cx + rx * math.cos(t), cy + ry * math.sin(t)
        d.ellipse((x - w * 0.05, y - w * 0.03, x + w * 0.05, y + w * 0.03), fill=(250, 246, 236, 255))
    d.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=(250, 246, 236, 255))
    for i in range(14):  # the lace's holes
        t = i / 14 * 2 * math.pi
        x, y = cx + rx * 0.8 * math.cos(t), cy + ry * 0.75 * math.sin(t)
        d.ellipse((x - w * 0.015, y - w * 0.01, x + w * 0.015, y + w * 0.01), fill=(214, 204, 186, 255))
    lace.alpha_composite(out)
    return lace


def v_engraved(g, rnd):
    w, h = g.size
    out = _pad(g, 0, 0, 0, int(h * 0.22))
    pw, ph = w * 0.62, h * 0.16
    x, y = (w - pw) / 2, h + h * 0.03
    defs = lin("brass", [(0, (255, 226, 140)), (0.5, (212, 160, 60)), (1, (150, 100, 30))])
    body = (f'<rect x="{x}" y="{y}" width="{pw}" height="{ph}" rx="{ph * 0.2}" fill="url(#brass)" stroke="#5a4016" '
            f'stroke-width="{max(3, w // 120)}"/>')
    for i, yy in enumerate((0.35, 0.62)):  # engraved flourishes
        body += (f'<path d="M{x + pw * 0.15} {y + ph * yy} q{pw * 0.1} {-ph * 0.2} {pw * 0.2} 0 t{pw * 0.2} 0 '
                 f't{pw * 0.2} 0 t{pw * 0.1} 0" fill="none" stroke="#6a4a16" stroke-width="{max(2, w // 160)}"/>')
    for sx in (x + ph * 0.25, x + pw - ph * 0.25):
        body += f'<circle cx="{sx}" cy="{y + ph / 2}" r="{ph * 0.08}" fill="#6a4a16"/>'
    out.alpha_composite(svg(body, out.width, out.height, defs=defs))
    return out


def v_signed(g, rnd):
    w, h = g.size
    y = h * rnd.uniform(0.45, 0.6)
    p = f"M{w * 0.18} {y} "
    x = w * 0.18
    for i in range(5):
        p += f"c{w * 0.04} {-h * 0.16} {w * 0.1} {-h * 0.1} {w * 0.06} {h * 0.06} s{w * 0.06} {-h * 0.02} {w * 0.07} {-h * 0.04} "
        x += w * 0.13
    p += f"l{w * 0.05} {h * 0.05} M{w * 0.2} {y + h * 0.1} q{w * 0.3} {h * 0.04} {w * 0.6} {-h * 0.04}"
    sw = max(5, w // 45)
    body = (f'<path d="{p}" fill="none" stroke="#ffffff" stroke-width="{sw * 2.2}" stroke-linecap="round" '
            f'stroke-linejoin="round" opacity="0.8"/>'
            f'<path d="{p}" fill="none" stroke="#101018" stroke-width="{sw}" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')
    out = g.copy()
    out.alpha_composite(svg(body, w, h))
    d = ImageDraw.Draw(out)
    _sparkle(d, w * 0.85, h * 0.15, w * 0.08, (255, 210, 60, 255))
    return out


def v_silver(g, rnd):
    out = _recolour(g, (62, 66, 78), (250, 252, 255))
    return _glints(out, rnd, 4)


def v_gold(g, rnd):
    out = _recolour(g, (110, 62, 8), (255, 238, 150))
    return _glints(out, rnd, 5, (255, 255, 230, 240))


GEMS = [(220, 30, 60), (30, 120, 220), (30, 170, 90), (150, 60, 200), (250, 250, 255)]


def v_gems(g, rnd):
    out = g.copy()
    w, h = g.size
    d = ImageDraw.Draw(out)
    for i, (x, y) in enumerate(_opaque_points(g, rnd, 6, 0.2)):
        r = w * rnd.uniform(0.05, 0.075)
        col = GEMS[(i + rnd.randrange(5)) % len(GEMS)]
        pts = [(x + r * math.cos(t * math.pi / 3 + math.pi / 6), y + r * math.sin(t * math.pi / 3 + math.pi / 6))
               for t in range(6)]
        d.polygon(pts, fill=col + (255,), outline=(255, 230, 150, 255))
        d.polygon([pts[3], pts[4], pts[5], (x, y)], fill=shade(col, 1.5) + (255,))
        d.line([pts[0], (x, y), pts[2]], fill=shade(col, 0.6) + (255,), width=2)
    return _glints(out, rnd, 4)


def v_porcelain(g, rnd):
    out = _recolour(g, (24, 54, 150), (252, 252, 255))
    gloss = Image.new("RGBA", g.size, (0, 0, 0, 0))
    ImageDraw.Draw(gloss).ellipse((g.width * 0.25, g.height * 0.08, g.width * 0.5, g.height * 0.28),
                                  fill=(255, 255, 255, 150))
    out.alpha_composite(_inside(g, gloss.filter(ImageFilter.GaussianBlur(g.width / 40))))
    return _plinth(out, (122, 80, 46))


def v_wooden(g, rnd):
    out = _recolour(g, (78, 42, 16), (232, 180, 116))
    grain_ = noise((g.width // 12 + 1, g.height), "wood%d" % rnd.randrange(1000), 3).resize(g.size, Image.BICUBIC)
    lines = grain_.point(lambda v: 90 if (v // 12) % 2 else 0)
    dark = Image.new("RGBA", g.size, (70, 36, 12, 0))
    dark.putalpha(lines)
    out.alpha_composite(_inside(g, dark))
    return out


def v_plush(g, rnd):
    w, h = g.size
    soft = ImageEnhance.Color(g.convert("RGB")).enhance(0.8)
    soft = Image.blend(soft, Image.new("RGB", g.size, (255, 240, 230)), 0.18).filter(ImageFilter.GaussianBlur(w / 220))
    out = soft.convert("RGBA")
    # A fuzzy outline of fur.
    a = g.getchannel("A")
    fuzz = noise(g.size, "fur%d" % rnd.randrange(1000), 2).point(lambda v: 255 if v > 120 else 0)
    edge = ImageChops.multiply(a.filter(ImageFilter.MaxFilter(max(3, (w // 90) | 1))), fuzz)
    out.putalpha(ImageChops.lighter(a.filter(ImageFilter.GaussianBlur(1)), edge))
    # A seam down the middle and a sewn-on label.
    d = ImageDraw.Draw(out)
    bbox = a.getbbox() or (0, 0, w, h)
    x = (bbox[0] + bbox[2]) / 2
    for y in range(int(bbox[1] + h * 0.15), int(bbox[3] - h * 0.15), max(8, h // 30)):
        if a.getpixel((int(x), y)) > 200:
            d.line((x - w * 0.012, y, x + w * 0.012, y + h * 0.02), fill=(250, 250, 250, 230), width=max(2, w // 150))
    lx, ly = bbox[2] - (bbox[2] - bbox[0]) * 0.25, bbox[3] - (bbox[3] - bbox[1]) * 0.3
    d.rectangle((lx, ly, lx + w * 0.1, ly + w * 0.07), fill=(255, 255, 255, 255), outline=(200, 60, 80, 255),
                width=max(2, w // 140))
    return out


def v_glass(g, rnd):
    out = _recolour(g, (40, 110, 150), (235, 252, 255))
    out.putalpha(g.getchannel("A").point(lambda v: int(v * 0.78)))
    edge = ImageChops.subtract(g.getchannel("A"), g.getchannel("A").filter(ImageFilter.MinFilter(7)))
    rim = Image.new("RGBA", g.size, (30, 80, 110, 0))
    rim.putalpha(edge)
    out.alpha_composite(rim)
    streak = Image.new("RGBA", g.size, (0, 0, 0, 0))
    ImageDraw.Draw(streak).line((g.width * 0.3, g.height * 0.15, g.width * 0.2, g.height * 0.5),
                                fill=(255, 255, 255, 220), width=max(4, g.width // 30))
    out.alpha_composite(_inside(g, streak.filter(ImageFilter.GaussianBlur(2))))
    return _plinth(out, (60, 60, 70))


def v_gold_figure(g, rnd):
    return _plinth(v_gold(g, rnd), (40, 30, 34))


VARIANTS = {name[2:]: fn for name, fn in globals().items() if name.startswith("v_")}


# ---------------------------------------------------------------- our own pictures


def royal_crown(side):
    """A jewelled royal crown on a red velvet cushion."""
    s = side / 400
    defs = (lin("gold", [(0, (255, 240, 150)), (0.45, (240, 180, 40)), (1, (170, 100, 10))]) +
            lin("velvet", [(0, (220, 40, 60)), (1, (120, 10, 30))]) +
            lin("ermine", [(0, (255, 255, 255)), (1, (220, 220, 230))]))
    body = (f'<g transform="scale({s})">'
            '<path d="M30 330 Q200 280 370 330 Q390 370 340 385 Q200 405 60 385 Q10 370 30 330 Z" fill="url(#velvet)" '
            'stroke="#4a0a14" stroke-width="6"/>'
            '<circle cx="40" cy="372" r="12" fill="#f2c040" stroke="#6a4a10" stroke-width="4"/>'
            '<circle cx="360" cy="372" r="12" fill="#f2c040" stroke="#6a4a10" stroke-width="4"/>'
            '<path d="M90 300 L70 150 Q110 190 140 160 L200 90 L260 160 Q290 190 330 150 L310 300 Z" fill="url(#gold)" '
            'stroke="#6a4a10" stroke-width="7" stroke-linejoin="round"/>'
            '<path d="M120 290 Q200 120 280 290" fill="none" stroke="#b07818" stroke-width="10"/>'
            '<path d="M200 280 L200 100" stroke="#b07818" stroke-width="10"/>'
            '<path d="M100 160 Q200 110 300 160 L300 200 Q200 160 100 200 Z" fill="#c01830" opacity="0.85"/>'
            '<rect x="84" y="262" width="232" height="46" rx="20" fill="url(#ermine)" stroke="#6a6a7a" stroke-width="5"/>')
    for x in range(104, 310, 30):
        body += f'<path d="M{x} 276 l5 10 l-5 6 l-5 -6 Z" fill="#202028"/>'
    body += ('<circle cx="200" cy="72" r="18" fill="url(#gold)" stroke="#6a4a10" stroke-width="6"/>'
             '<rect x="194" y="30" width="12" height="36" fill="url(#gold)" stroke="#6a4a10" stroke-width="4"/>'
             '<rect x="184" y="40" width="32" height="12" fill="url(#gold)" stroke="#6a4a10" stroke-width="4"/>')
    for x, y, c in ((70, 150, "#2a8cf0"), (330, 150, "#2a8cf0"), (140, 228, "#20b070"), (260, 228, "#20b070"),
                    (200, 220, "#e02040"), (200, 150, "#ffffff")):
        body += f'<circle cx="{x}" cy="{y}" r="15" fill="{c}" stroke="#6a4a10" stroke-width="5"/>'
        body += f'<circle cx="{x - 5}" cy="{y - 5}" r="5" fill="#ffffff" opacity="0.8"/>'
    body += "</g>"
    img = svg(body, side, side, defs=defs)
    box = img.getchannel("A").getbbox()
    return img.crop(box) if box else img


OWN = {"own:royal-crown": royal_crown}


def thing(item, side):
    """The row's source picture, as large as fits a side x side square, in its variant."""
    if item.picture in OWN:
        g = OWN[item.picture](side)
    else:
        g = noto.icon(item.picture, side)
    rnd = seeded("variant", item.kind, item.number)
    variant = item.variant
    if variant == "gold" and item.picture in _figures():
        variant = "gold_figure"
    g = VARIANTS[variant](g, rnd)
    s = side / max(g.width, g.height)
    if s < 1:
        g = g.resize((max(1, round(g.width * s)), max(1, round(g.height * s))), Image.LANCZOS)
    return g


FIGURINES = ("porcelain", "wooden", "plush", "glass")


@functools.lru_cache(maxsize=None)
def _figures():
    """Pictures the content table shows as figurines: in gold they stand on a base too."""
    return frozenset(it.picture for it in content.load_items() if it.variant in FIGURINES)


# ---------------------------------------------------------------- the pictures


def small_item(item):
    rnd = seeded("item", item.number)
    b = band(item.value)
    img = backdrop(b).copy()
    side = int(SMALL * (0.7 if b else 0.64))
    if item.number == TREASURE:
        side = int(SMALL * 0.8)
    glyph = thing(item, side)
    angle = rnd.uniform(-7, 7) if b else rnd.uniform(-18, 18)
    glyph = glyph.rotate(angle, Image.BICUBIC, expand=True)
    cx = SMALL / 2 + rnd.uniform(-10, 10)
    cy = SMALL / 2 + rnd.uniform(-8, 12)
    if b >= 4:
        glow_col = (255, 250, 210) if b >= 6 else (200, 230, 255)
        img.alpha_composite(_glow(SMALL, SMALL * (0.37 if b < 7 else 0.47), glow_col, 0.5 if b < 7 else 0.85))
    if item.number == TREASURE:
        img.alpha_composite(_glow(SMALL, SMALL * 0.5, (255, 255, 255), 1.0))
    pad = _pad(glyph, 30, 30, 30, 30)
    sh = shadow(pad, 10, 0.5 if b else 0.35)
    paste_center(img, sh, cx + 9, cy + 15)
    paste_center(img, pad, cx, cy)
    if b >= 6:
        d = ImageDraw.Draw(img)
        n = 4 if b == 6 else 8
        if item.number == TREASURE:
            n = 14
        for _ in range(n):
            x, y = rnd.uniform(40, SMALL - 40), rnd.uniform(40, SMALL - 40)
            _sparkle(d, x, y, rnd.uniform(12, 28), (255, 255, 240, 230))
    return img.convert("RGB")


def big_item(item):
    """The object standing on the canvas floor with a soft contact shadow, drawn at its
    true shape on a BIG x BIG square and made narrow for the auction (WIDE)."""
    rnd = seeded("big", item.number)
    b = band(item.value)
    glyph = thing(item, BIG - 60)
    img = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    floor = BIG - 28
    ell = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    ImageDraw.Draw(ell).ellipse((BIG / 2 - glyph.width * 0.45, floor - 26, BIG / 2 + glyph.width * 0.45, floor + 20),
                                fill=(0, 0, 0, 110))
    img.alpha_composite(ell.filter(ImageFilter.GaussianBlur(10)))
    if b >= 6:
        img.alpha_composite(_glow(BIG, 190, (255, 240, 170), 0.55 if b == 6 else 0.8))
    img.alpha_composite(glyph, (int((BIG - glyph.width) / 2), int(floor - glyph.height)))
    if b >= 6:
        d = ImageDraw.Draw(img)
        for _ in range(3 if b == 6 else 6):
            _sparkle(d, rnd.uniform(60, BIG - 60), rnd.uniform(60, BIG - 190), rnd.uniform(16, 32),
                     (255, 255, 230, 240))
    return squeeze(img)


def captions():
    """Number and value under each item on the contact sheet."""
    out = {}
    for it in content.load_items():
        folder = "items/%d.jpeg" if it.kind == "small" else "itemsBig/%d.png"
        out[folder % it.number] = "%d: %d$" % (it.number, it.value)
    return out


def _items(kind):
    return [it for it in content.load_items() if it.kind == kind]


def jobs():
    noto.load()  # once, before the workers fork
    units = []
    n = content.SMALL_COUNT
    step = 60
    for a in range(1, n + 1, step):
        units.append((GROUP_SMALL, 5, build_small, (a, min(n, a + step - 1))))
    for a in range(1, content.BIG_COUNT + 1, 15):
        units.append((GROUP_BIG, 5, build_big, (a, min(content.BIG_COUNT, a + 14))))
    return units


def build_small(a, b):
    for it in _items("small"):
        if a <= it.number <= b:
            yield "items/%d.jpeg" % it.number, small_item(it)


def build_big(a, b):
    for it in _items("big"):
        if a <= it.number <= b:
            yield "itemsBig/%d.png" % it.number, big_item(it)
