"""Small items (items/N.jpeg) and big items (itemsBig/N.png), drawn from the
content table: the row's emoji on a backdrop that tells its worth at a glance.
Worthless junk lies on grimy cardboard, faded and dusty; the better the find,
the richer the cloth under it, up to gold and light for the fortunes, and the
crown of item 1030, the treasure of the game, in a burst of gold.
"""

import functools
import math
import sys
import pathlib

from PIL import Image, ImageChops, ImageDraw, ImageEnhance, ImageFilter, ImageOps

from .common import emoji, grain, paste_center, rgradient, seeded, shadow, shade, squeeze

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
import content  # noqa: E402  (tools/assets/content.py, the one source of item data)

GROUP_SMALL = "Small items"
GROUP_BIG = "Big items"
SMALL = 320  # items/N.jpeg is square; the reveal shows it in a square panel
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
    img = rgradient((SMALL, SMALL), inner, outer, 0.5, 0.45, 0.72)
    if b in (0, 1):
        img = grain(img, "card%d" % b, 16, 2)
        # Corrugation lines of cardboard.
        d = ImageDraw.Draw(img)
        for y in range(0, SMALL, 12):
            d.line((0, y, SMALL, y), fill=shade(outer, 0.92), width=2)
    elif b == 2:
        d = ImageDraw.Draw(img)
        for y in range(0, SMALL, 64):
            d.line((0, y, SMALL, y), fill=shade(outer, 0.7), width=3)
        img = grain(img, "wood", 14, 3)
    else:
        img = grain(img, "cloth%d" % b, 9 if b < 7 else 5, 1)
    if b >= 5:
        # A frame: silver for purple, gold above.
        frame = (200, 204, 214) if b == 5 else (240, 196, 70)
        d = ImageDraw.Draw(img)
        d.rectangle((4, 4, SMALL - 5, SMALL - 5), outline=shade(frame, 0.6), width=12)
        d.rectangle((8, 8, SMALL - 9, SMALL - 9), outline=frame, width=6)
    if b == 7:
        rays = Image.new("L", (SMALL, SMALL), 0)
        d = ImageDraw.Draw(rays)
        c = SMALL / 2
        for i in range(18):
            a0 = i * math.pi / 9
            a1 = a0 + math.pi / 18
            d.polygon([(c, c), (c + 400 * math.cos(a0), c + 400 * math.sin(a0)),
                       (c + 400 * math.cos(a1), c + 400 * math.sin(a1))], fill=70)
        img = Image.composite(Image.new("RGB", img.size, (255, 250, 220)), img, rays)
    return img.convert("RGBA")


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


def junkify(img, rnd):
    """Faded, dusty and a little broken."""
    a = img.getchannel("A")
    rgb = ImageEnhance.Color(img.convert("RGB")).enhance(0.35)
    rgb = ImageEnhance.Brightness(rgb).enhance(0.78)
    rgb = Image.blend(rgb, Image.new("RGB", rgb.size, (120, 104, 80)), 0.25)
    out = rgb.convert("RGBA")
    out.putalpha(a)
    d = ImageDraw.Draw(out)
    w, h = out.size
    # A crack across the object and a few specks of dust.
    pts = [(w * 0.2, h * rnd.uniform(0.2, 0.5))]
    for i in range(1, 5):
        pts.append((w * (0.2 + 0.15 * i), pts[-1][1] + rnd.uniform(-h * 0.08, h * 0.1)))
    crack = Image.new("L", out.size, 0)
    ImageDraw.Draw(crack).line(pts, fill=255, width=max(2, w // 60))
    crack = ImageChops.multiply(crack, a)
    out.paste((50, 40, 30, 255), (0, 0), crack)
    for _ in range(14):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        if a.getpixel((int(min(w - 1, x)), int(min(h - 1, y)))) > 128:
            r = rnd.uniform(1.5, 4)
            d.ellipse((x - r, y - r, x + r, y + r), fill=(90, 80, 64, 200))
    return out


def small_item(item):
    rnd = seeded("item", item.number)
    b = band(item.value)
    img = backdrop(b).copy()
    side = 236 if b else 210
    if item.number == TREASURE:
        side = 250
    glyph = vary(emoji(item.emoji, side), _repeats()[("small", item.number)], False)
    angle = rnd.uniform(-9, 9) if b else rnd.uniform(-25, 25)
    glyph = glyph.rotate(angle, Image.BICUBIC, expand=True)
    if b == 0:
        glyph = junkify(glyph, rnd)
    cx = SMALL / 2 + rnd.uniform(-8, 8)
    cy = SMALL / 2 + rnd.uniform(-6, 10)
    if b >= 4:
        glow_col = (255, 250, 210) if b >= 6 else (200, 230, 255)
        img.alpha_composite(_glow(SMALL, 120 if b < 7 else 150, glow_col, 0.5 if b < 7 else 0.85))
    if item.number == TREASURE:
        img.alpha_composite(_glow(SMALL, 160, (255, 255, 255), 1.0))
    pad = Image.new("RGBA", (glyph.width + 40, glyph.height + 40), (0, 0, 0, 0))
    pad.alpha_composite(glyph, (20, 20))
    sh = shadow(pad, 7, 0.5 if b else 0.35)
    paste_center(img, sh, cx + 6, cy + 10)
    paste_center(img, pad, cx, cy)
    if b >= 6:
        d = ImageDraw.Draw(img)
        n = 4 if b == 6 else 8
        if item.number == TREASURE:
            n = 14
        for _ in range(n):
            x, y = rnd.uniform(24, SMALL - 24), rnd.uniform(24, SMALL - 24)
            _sparkle(d, x, y, rnd.uniform(8, 18), (255, 255, 240, 230))
    return img.convert("RGB")


@functools.lru_cache(maxsize=None)
def _repeats():
    """For every (kind, number), how many earlier rows of its kind show the same emoji."""
    seen, out = {}, {}
    for it in content.load_items():
        key = (it.kind, it.emoji)
        out[(it.kind, it.number)] = seen.get(key, 0)
        seen[key] = seen.get(key, 0) + 1
    return out


def vary(glyph, k, recolour):
    """Tells apart rows that show the same object: mirrored, and for furniture also recoloured."""
    if k % 2:
        glyph = ImageOps.mirror(glyph)
    if k >= 2 and recolour:
        h, s, v = glyph.convert("RGB").convert("HSV").split()
        h = h.point(lambda x: (x + 37 * (k // 2)) % 256)
        out = Image.merge("HSV", (h, s, v)).convert("RGB").convert("RGBA")
        out.putalpha(glyph.getchannel("A"))
        glyph = out
    return glyph


def big_item(item):
    """The object standing on the canvas floor with a soft contact shadow, drawn at its
    true shape on a BIG x BIG square and made narrow for the auction (WIDE)."""
    rnd = seeded("big", item.number)
    b = band(item.value)
    k = BIG / 360
    glyph = vary(emoji(item.emoji, BIG - round(30 * k)), _repeats()[("big", item.number)], b > 0)
    if b == 0:
        glyph = junkify(glyph, rnd)
    img = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    floor = BIG - 14 * k
    ell = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    ImageDraw.Draw(ell).ellipse((BIG / 2 - glyph.width * 0.45, floor - 14 * k, BIG / 2 + glyph.width * 0.45,
                                 floor + 10 * k), fill=(0, 0, 0, 110))
    img.alpha_composite(ell.filter(ImageFilter.GaussianBlur(5 * k)))
    if b >= 6:
        img.alpha_composite(_glow(BIG, 90 * k, (255, 240, 170), 0.55 if b == 6 else 0.8))
    img.alpha_composite(glyph, (int((BIG - glyph.width) / 2), int(floor - glyph.height)))
    if b >= 6:
        d = ImageDraw.Draw(img)
        for _ in range(3 if b == 6 else 6):
            _sparkle(d, rnd.uniform(30, BIG - 30) * 1, rnd.uniform(30 * k, BIG - 90 * k), rnd.uniform(8, 16) * k,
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
    units = []
    n = content.SMALL_COUNT
    step = 120
    for a in range(1, n + 1, step):
        units.append((GROUP_SMALL, 5, build_small, (a, min(n, a + step - 1))))
    units.append((GROUP_BIG, 5, build_big, (1, 52)))
    units.append((GROUP_BIG, 5, build_big, (53, content.BIG_COUNT)))
    return units


def build_small(a, b):
    for it in _items("small"):
        if a <= it.number <= b:
            yield "items/%d.jpeg" % it.number, small_item(it)


def build_big(a, b):
    for it in _items("big"):
        if a <= it.number <= b:
            yield "itemsBig/%d.png" % it.number, big_item(it)

