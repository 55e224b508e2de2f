"""Drawing helpers shared by every picture of the game.

Everything here is deterministic: no clocks, no unseeded randomness, and the
encoders are told to leave out every optional chunk, so the same inputs give
the same bytes on every run.
"""

import functools
import io
import math
import random
import subprocess
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageEnhance, ImageFilter, ImageFont, ImageOps

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SERIF_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"

# The house palette: every scene picks from these so the set reads as one game.
INK = (38, 34, 52)  # outlines and dark lettering
CREAM = (255, 246, 226)
ORANGE = (244, 150, 52)
ORANGE_DARK = (196, 98, 28)
TEAL = (38, 166, 154)
TEAL_DARK = (22, 110, 104)
NAVY = (35, 52, 92)
RED = (226, 68, 72)
RED_DARK = (150, 32, 40)
GOLD = (247, 201, 72)
GOLD_DARK = (180, 122, 22)
GREEN = (64, 186, 96)
GREEN_DARK = (30, 120, 56)
PURPLE = (120, 72, 170)
STEEL = (168, 180, 196)


# The auction stretches its storage, bidders, boxes and big items by W/2048 across
# and H/1536 up, so a 2:1 phone widens them by 1.5 against a 4:3 tablet. They are
# drawn that much narrower than their true shape, so they look right on the
# phones most players hold (16:9 to 20:9).
WIDE = 1.5


def squeeze(img, factor=WIDE):
    """An image drawn at its true shape, made `factor` times narrower."""
    return img.resize((max(1, round(img.width / factor)), img.height), Image.LANCZOS)


def seeded(*parts):
    """A random generator whose sequence depends only on the given names."""
    key = "/".join(str(p) for p in parts).encode()
    return random.Random(zlib.crc32(key))


def hexc(rgb, alpha=None):
    """An SVG colour literal for an (r, g, b) tuple."""
    s = "#%02x%02x%02x" % tuple(int(max(0, min(255, c))) for c in rgb[:3])
    return s


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(rgb, f):
    """Darker (f < 1) or lighter (f > 1, towards white) version of a colour."""
    if f <= 1:
        return tuple(int(c * f) for c in rgb[:3])
    return mix(rgb, (255, 255, 255), min(1.0, f - 1))


# ---------------------------------------------------------------- encoding


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, "PNG", compress_level=6)
    return buf.getvalue()


def jpeg_bytes(img, quality=88):
    buf = io.BytesIO()
    img.convert("RGB").save(buf, "JPEG", quality=quality, subsampling=0, optimize=False, progressive=False)
    return buf.getvalue()


def encode(img, name):
    if name.endswith((".jpg", ".jpeg")):
        # The 1080 small items are most of the assets' size; a little more
        # compression keeps them sharp and the whole set small.
        return jpeg_bytes(img, 84 if name.startswith("items/") else 88)
    return png_bytes(img)


# ---------------------------------------------------------------- vector art


def svg(body, w, h, out_w=None, out_h=None, defs=""):
    """Renders an SVG fragment drawn in a w x h user space to an RGBA image."""
    out_w = out_w or w
    out_h = out_h or h
    doc = (
        '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{out_w}" height="{out_h}" viewBox="0 0 {w} {h}">'
        f"<defs>{defs}</defs>{body}</svg>"
    )
    res = subprocess.run(
        ["rsvg-convert", "-f", "png", "-w", str(out_w), "-h", str(out_h)],
        input=doc.encode(),
        capture_output=True,
        check=False,
    )
    if res.returncode != 0:
        raise RuntimeError("rsvg-convert failed: " + res.stderr.decode(errors="replace")[:400])
    img = Image.open(io.BytesIO(res.stdout))
    img.load()
    return img.convert("RGBA")


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    """A linear gradient definition; stops are (offset, rgb[, opacity])."""
    s = "".join(
        f'<stop offset="{o}" stop-color="{hexc(c)}" stop-opacity="{op[0] if op else 1}"/>'
        for o, c, *op in stops
    )
    return f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    fx = cx if fx is None else fx
    fy = cy if fy is None else fy
    s = "".join(
        f'<stop offset="{o}" stop-color="{hexc(c)}" stop-opacity="{op[0] if op else 1}"/>'
        for o, c, *op in stops
    )
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}" fx="{fx}" fy="{fy}">{s}</radialGradient>'


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def svg_text(x, y, text, size, fill="#ffffff", stroke=None, stroke_w=0, weight="bold", anchor="middle",
             family="DejaVu Sans", extra=""):
    st = f' stroke="{stroke}" stroke-width="{stroke_w}" stroke-linejoin="round" paint-order="stroke"' if stroke else ""
    return (
        f'<text x="{x}" y="{y}" font-family="{family}" font-weight="{weight}" font-size="{size}" '
        f'text-anchor="{anchor}" dominant-baseline="central" fill="{fill}"{st} {extra}>{esc(text)}</text>'
    )


# ---------------------------------------------------------------- raster helpers


@functools.lru_cache(maxsize=8)
def font(path, size):
    return ImageFont.truetype(path, size)


@functools.lru_cache(maxsize=512)
def _emoji_glyph(seq):
    f = font(EMOJI_FONT, 109)
    im = Image.new("RGBA", (200, 200), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((100, 100), seq, font=f, embedded_color=True, anchor="mm")
    box = im.getbbox()
    if box is None:
        return None
    return im.crop(box)


def emoji_text(codes):
    """'1F6CB-FE0F' -> the string of those code points."""
    return "".join(chr(int(c, 16)) for c in codes.split("-") if c)


def emoji(codes, box):
    """The emoji for a code point sequence ('1F6CB-FE0F'), scaled to fit a box x box square."""
    return emoji_s(emoji_text(codes), box)


def emoji_s(text, box):
    g = _emoji_glyph(text)
    if g is None:
        g = _emoji_glyph("\u2753")
    s = box / max(g.width, g.height)
    size = (max(1, round(g.width * s)), max(1, round(g.height * s)))
    return g.resize(size, Image.LANCZOS if s < 1 else Image.BICUBIC)


def shadow(img, blur, opacity=0.45, color=(0, 0, 0), spread=0):
    """A soft shadow of an image's silhouette, same size as the image."""
    a = img.getchannel("A")
    if spread:
        a = a.filter(ImageFilter.MaxFilter(spread * 2 + 1))
    a = a.filter(ImageFilter.GaussianBlur(blur)).point(lambda v: int(v * opacity))
    sh = Image.new("RGBA", img.size, color + (0,))
    sh.putalpha(a)
    return sh


def paste_center(base, img, cx, cy):
    base.alpha_composite(img, (int(round(cx - img.width / 2)), int(round(cy - img.height / 2))))


def with_shadow(img, pad, blur, dx=0, dy=0, opacity=0.45):
    """The image on a larger transparent canvas with a drop shadow under it."""
    canvas = Image.new("RGBA", (img.width + 2 * pad, img.height + 2 * pad), (0, 0, 0, 0))
    canvas.alpha_composite(img, (pad, pad))
    sh = shadow(canvas, blur, opacity)
    out = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
    out.alpha_composite(sh, (dx, dy))
    out.alpha_composite(canvas)
    return out


def fit(img, w, h, margin=0):
    """Pads or shrinks an image so it sits centred on a w x h transparent canvas."""
    s = min((w - 2 * margin) / img.width, (h - 2 * margin) / img.height, 1.0)
    if s < 1.0:
        img = img.resize((max(1, round(img.width * s)), max(1, round(img.height * s))), Image.LANCZOS)
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    paste_center(out, img, w / 2, h / 2)
    return out


def noise(size, seed, scale=1, amount=1.0):
    """A greyscale value-noise image (L mode) around 128, deterministic."""
    rnd = seeded("noise", seed)
    w, h = size
    sw, sh = max(2, w // scale), max(2, h // scale)
    data = bytes(rnd.randrange(256) for _ in range(sw * sh))
    n = Image.frombytes("L", (sw, sh), data)
    if scale > 1:
        n = n.resize((w, h), Image.BICUBIC)
    if amount != 1.0:
        n = n.point(lambda v: int(128 + (v - 128) * amount))
    return n


def grain(img, seed, strength=10, scale=1):
    """Adds fine grain (film / felt / cardboard texture) to an RGB(A) image."""
    n = noise(img.size, seed, scale)
    rgb = img.convert("RGB")
    off = n.point(lambda v: int(128 + (v - 128) * strength / 64))
    lighter = ImageChops.add(rgb, Image.merge("RGB", [off] * 3), 1, -128)
    if img.mode == "RGBA":
        lighter.putalpha(img.getchannel("A"))
    return lighter


def vgradient(size, top, bottom):
    w, h = size
    col = Image.new("RGB", (1, h))
    for y in range(h):
        col.putpixel((0, y), mix(top, bottom, y / max(1, h - 1)))
    return col.resize((w, h))


def rgradient(size, inner, outer, cx=0.5, cy=0.5, radius=0.75):
    """Radial gradient; computed on a small grid and scaled up for speed."""
    w, h = size
    sw, sh = max(2, w // 8), max(2, h // 8)
    small = Image.new("RGB", (sw, sh))
    px = small.load()
    rr = radius * math.hypot(sw, sh)
    for y in range(sh):
        for x in range(sw):
            t = min(1.0, math.hypot(x - cx * sw, y - cy * sh) / rr)
            px[x, y] = mix(inner, outer, t * t * (3 - 2 * t))
    return small.resize((w, h), Image.BICUBIC)


def rounded_mask(size, radius, inset=0):
    m = Image.new("L", (size[0] * 2, size[1] * 2), 0)
    ImageDraw.Draw(m).rounded_rectangle(
        (inset * 2, inset * 2, size[0] * 2 - 1 - inset * 2, size[1] * 2 - 1 - inset * 2), radius * 2, fill=255)
    return m.resize(size, Image.LANCZOS)


# ---------------------------------------------------------------- button states


def pressed(img):
    """The pressed state: darker, a little smaller and pushed down, as if sunk in."""
    w, h = img.size
    rgb = ImageEnhance.Brightness(img.convert("RGB")).enhance(0.72)
    dark = rgb.convert("RGBA")
    dark.putalpha(img.getchannel("A"))
    s = 0.94
    small = dark.resize((round(w * s), round(h * s)), Image.LANCZOS)
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.alpha_composite(small, ((w - small.width) // 2, (h - small.height) // 2 + max(2, round(h * 0.025))))
    # An inner shadow along the top edge sells the "pushed in" look.
    a = out.getchannel("A")
    inner = ImageChops.subtract(a, ImageChops.offset(a, 0, max(3, h // 30)))
    inner = inner.filter(ImageFilter.GaussianBlur(max(2, h // 50)))
    inner = ImageChops.multiply(inner, a)
    shade_layer = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    shade_layer.putalpha(inner.point(lambda v: int(v * 0.55)))
    out.alpha_composite(shade_layer)
    return out


def disabled(img):
    """The disabled state: grey, flat and faded."""
    a = img.getchannel("A")
    g = ImageOps.grayscale(img.convert("RGB"))
    g = ImageEnhance.Contrast(g).enhance(0.55).point(lambda v: int(90 + v * 0.55))
    out = Image.merge("RGBA", (g, g, g, a.point(lambda v: int(v * 0.8))))
    return out


def grey_version(img):
    """A locked-collectible look: desaturated, dimmed silhouette with the shape kept."""
    a = img.getchannel("A")
    g = ImageOps.grayscale(img.convert("RGB"))
    g = ImageEnhance.Contrast(g).enhance(0.6).point(lambda v: int(70 + v * 0.5))
    return Image.merge("RGBA", (g, g, g, a.point(lambda v: int(v * 0.85))))
