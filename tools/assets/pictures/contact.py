"""The contact sheet: every picture small, grouped by scene, on one page."""

import io
import re

from PIL import Image, ImageDraw

from .common import SANS, SANS_BOLD, font

WIDTH = 2400
SMALL_GROUPS = {"Small items": 66, "Big items": 84, "Boxes": 110, "Cards": 96}


def thumb_side(group):
    return SMALL_GROUPS.get(group, 170)


COURT = {"A": "1", "J": "11", "Q": "12", "K": "13"}


def _natural(name):
    """Sort key: numbers by value, and card ranks in playing order (A, 2 .. 10, J, Q, K)."""
    name = re.sub(r"_([AJQK])\.png$", lambda m: "_" + COURT[m.group(1)] + ".png", name)
    return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", name)]


def _checker(w, h, cell=8):
    im = Image.new("RGB", (w, h), (236, 236, 240))
    d = ImageDraw.Draw(im)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            if (x // cell + y // cell) % 2:
                d.rectangle((x, y, x + cell - 1, y + cell - 1), fill=(214, 214, 222))
    return im


def sheet(results, groups, captions=None):
    """captions: optional short text under a picture, by name (used where names alone say little)."""
    captions = captions or {}
    by_group = {g: [] for g in groups}
    for name, group, size, _changed, thumb in results:
        by_group.setdefault(group, []).append((name, size, thumb))
    title_font = font(SANS_BOLD, 34)
    label_font = font(SANS, 13)
    small_font = font(SANS, 11)
    blocks = []
    for g, entries in by_group.items():
        if not entries:
            continue
        entries.sort(key=lambda e: _natural(e[0]))
        side = thumb_side(g)
        labelled = g not in ("Small items", "Big items")
        cell_w = side + 14
        cell_h = side + (36 if labelled else 22)
        cols = max(1, (WIDTH - 40) // cell_w)
        rows = (len(entries) + cols - 1) // cols
        blocks.append((g, entries, side, labelled, cell_w, cell_h, cols, rows))
    head = 90
    total_h = head + sum(70 + r * ch for (_, _, _, _, _, ch, _, r) in blocks) + 20
    im = Image.new("RGB", (WIDTH, total_h), (250, 247, 240))
    d = ImageDraw.Draw(im)
    d.text((20, 18), "Crateloft - every picture (%d)" % len(results), font=font(SANS_BOLD, 48), fill=(150, 60, 30))
    y = head
    checker = {}
    for g, entries, side, labelled, cell_w, cell_h, cols, rows in blocks:
        d.text((20, y), "%s  (%d)" % (g, len(entries)), font=title_font, fill=(38, 34, 52))
        d.line((20, y + 50, WIDTH - 20, y + 50), fill=(200, 190, 170), width=2)
        y += 64
        for i, (name, size, thumb) in enumerate(entries):
            cx = 20 + (i % cols) * cell_w
            cy = y + (i // cols) * cell_h
            t = Image.open(io.BytesIO(thumb)).convert("RGBA")
            if side not in checker:
                checker[side] = _checker(side, side)
            im.paste(checker[side], (cx, cy))
            im.paste(t, (cx + (side - t.width) // 2, cy + (side - t.height) // 2), t)
            if labelled:
                label = name.rsplit("/", 1)[-1]
                d.text((cx, cy + side + 2), label[:24], font=label_font, fill=(60, 60, 70))
                d.text((cx, cy + side + 17), "%dx%d" % size, font=label_font, fill=(130, 130, 140))
            elif name in captions:
                d.text((cx, cy + side + 1), captions[name], font=small_font, fill=(60, 60, 70))
        y += rows * cell_h + 6
    return im
