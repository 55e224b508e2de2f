#!/usr/bin/python3
"""Writes game/content/items.tsv, the one table every item's value, picture and name
come from. Run it again only to change the content; the result is committed.

The values are drawn per band so that the whole set keeps its economy: many junk
finds, a long tail of cheap ones, a handful of fortunes and one crown worth 10000$.
They are dealt to the item numbers once and stay with them.

Every item is a thing (texts/things.tsv: a Noto emoji picture and its name in each
language) shown as one variant of it (texts/variants.tsv): plain, or broken,
rusty, boxed, grandma's, solid gold and so on. Each thing's category says which
variants suit it, and each variant moves the thing's own value band, so a rusty
spanner is junk and a solid gold one a fortune. The items of a value band are
chosen among the pairs that land in it, spread over as many things as possible;
no pair is used twice.
"""

from __future__ import annotations

import pathlib
import random
import statistics
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = ROOT / "game" / "content" / "items.tsv"
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import texts  # noqa: E402  (the names of things and variants)

# ---------------------------------------------------------------- values

TREASURE_NUMBER = 1030  # the royal crown, the treasure of the game
SMALL_FIXED = {1: 20, 2: 50, 3: 8, 4: 20, 5: 90, TREASURE_NUMBER: 10000}
BIG_FIXED = {1: 50, 2: 100, 3: 175, 4: 150, 5: 330, 52: 1000}
FIXED_THINGS = {("small", TREASURE_NUMBER): ("own:royal-crown", "plain"), ("big", 52): ("motorcycle", "plain")}


def small_values() -> list[int]:
    """The 1080 values, before they are dealt out to item numbers."""
    v: list[int] = [0] * 368
    for value, count in [(1, 40), (2, 40), (3, 40), (4, 45), (5, 45), (6, 40), (7, 35), (8, 40), (9, 50)]:
        v += [value] * count
    for value, count in [(10, 30), (12, 20), (15, 30), (18, 15), (20, 34), (22, 10), (25, 30), (29, 10)]:
        v += [value] * count
    for value, count in [(30, 12), (35, 10), (40, 12), (45, 8), (50, 12), (60, 8), (70, 6), (75, 6),
                         (80, 5), (90, 5)]:
        v += [value] * count
    for value, count in [(100, 8), (120, 5), (150, 7), (175, 4), (200, 6), (250, 5), (299, 2)]:
        v += [value] * count
    v += [300, 300, 320, 350, 350, 400, 400, 420, 450, 480, 499]
    v += [500, 550, 600, 650, 700, 750, 800, 900, 999]
    v += [1000, 1000, 1200, 1500, 1500, 2000, 2000, 2750, 3000, 3000, 4000, 4500, 5000, 6000,
          8000, 9000, 10000]
    return v


def big_values() -> list[int]:
    v: list[int] = [0] * 15
    for value, count in [(10, 6), (15, 6), (20, 6), (25, 5), (30, 5), (40, 5), (45, 4)]:
        v += [value] * count
    v += [50] * 8
    v += [55, 60, 60, 65, 70, 75, 75, 80, 80, 85, 90, 90, 100, 100, 100, 110, 120, 120, 125, 130,
          150, 150, 150, 160, 175, 175, 180, 200, 200, 220, 250, 250, 275, 300, 300, 330, 350, 375,
          400, 400, 600, 600, 650, 700, 1000]
    return v


def deal(values: list[int], fixed: dict[int, int], rng: random.Random) -> list[int]:
    """Values by item number (index 0 unused): fixed numbers get theirs, the rest shuffled."""
    rest = list(values)
    for value in fixed.values():
        rest.remove(value)
    rng.shuffle(rest)
    out = [0] * (len(values) + 1)
    it = iter(rest)
    for number in range(1, len(values) + 1):
        out[number] = fixed[number] if number in fixed else next(it)
    return out


# Value bands: small items 0, 1-9, 10-29, 30-99, 100-299, 300-999, 1000+; big items
# 0, 1-49, 50-199, 200+.
SMALL_TOPS = (0, 9, 29, 99, 299, 999)
BIG_TOPS = (0, 49, 199)


def band(value: int, tops) -> int:
    for i, top in enumerate(tops):
        if value <= top:
            return i
    return len(tops)


# ---------------------------------------------------------------- variants

JUNK = ("crack", "rust", "parts", "water", "missing", "holes", "stains", "expired")

# Which variants suit the things of a category, besides the plain thing.
CATEGORY_VARIANTS = {
    "wear": ("holes", "stains", "tags", "heirloom"),
    "shoe": ("holes", "stains", "boxed", "heirloom"),
    "bag": ("stains", "tags", "heirloom"),
    "kitchen": ("crack", "heirloom", "boxed", "engraved"),
    "tableware": ("crack", "heirloom", "boxed", "engraved", "silver", "gold"),
    "cutlery": ("rust", "heirloom", "boxed", "engraved", "silver", "gold"),
    "tool": ("rust", "parts", "boxed", "heirloom", "engraved"),
    "craft": ("stains", "boxed", "heirloom"),
    "device": ("parts", "water", "missing", "boxed"),
    "music": ("crack", "missing", "boxed", "signed", "heirloom"),
    "paper": ("water", "stains", "signed", "heirloom"),
    "pen": ("boxed", "engraved", "heirloom", "silver", "gold"),
    "toy": ("missing", "boxed", "heirloom"),
    "sport": ("stains", "boxed", "signed", "heirloom"),
    "award": ("engraved", "boxed", "heirloom"),
    "deco": ("crack", "heirloom", "boxed", "engraved", "silver", "gold", "gems"),
    "jewel": ("heirloom", "engraved", "boxed", "silver", "gold", "gems"),
    "money": (),
    "food": ("expired",),
    "junk": (),
    "treasure": (),
    "animal": ("porcelain", "wooden", "plush", "glass", "gold"),
    "furniture": ("stains", "water", "heirloom"),
    "vehicle": ("parts", "rust", "heirloom"),
    "street": ("rust",),
    "bigdevice": ("parts", "water", "missing"),
    "bigdeco": ("crack", "heirloom"),
    "bigmusic": ("crack", "signed", "heirloom"),
    "leisure": ("stains", "missing", "heirloom"),
}
PLAIN_LESS = {"animal"}  # a figurine is always of some material


def bands_of(variant: str, tier: int, kind: str) -> tuple[int, int]:
    """The value bands (lowest, highest) the thing of `tier` may take as `variant`."""
    top = 6 if kind == "small" else 3
    if variant == "plain":
        return tier, tier
    if variant in JUNK:
        # Stained, rusty or water-damaged, a thing may still fetch a little.
        worn = ("stains", "rust") if kind == "small" else ("stains", "rust", "water", "crack")
        return (0, 1) if variant in worn and tier >= 1 else (0, 0)
    if kind == "big":
        if variant == "signed":
            return top, top
        up = min(top, max(1, tier + 1))
        return up, up
    fixed = {"plush": (1, 1), "wooden": (1, 1), "porcelain": (2, 2), "glass": (3, 3), "gems": (6, 6)}
    if variant in fixed:
        return fixed[variant]
    if variant == "gold":
        return (6, 6) if tier >= 3 else (5, 6)
    if variant == "silver":
        return min(5, max(4, tier + 2)), 5
    lo, hi = {"boxed": (1, 1), "tags": (1, 1), "heirloom": (0, 1), "engraved": (1, 2), "signed": (2, 3)}[variant]
    return min(top, max(1, tier + lo)), min(top, max(1, tier + hi))


def candidates(table: dict[str, texts.Thing], kind: str) -> list[tuple[str, str, int, int]]:
    """Every (picture, variant, lowest band, highest band) for things of that kind."""
    out = []
    for thing in table.values():
        if thing.kind != kind or thing.picture.startswith("own:"):
            continue
        kinds = () if thing.category in PLAIN_LESS else ("plain",)
        for variant in kinds + CATEGORY_VARIANTS[thing.category]:
            if thing.tier == 0 and variant not in JUNK:
                continue  # junk stays junk
            if variant == "gems" and thing.tier < 2:
                continue  # nobody sets gems in a paper lantern
            lo, hi = bands_of(variant, thing.tier, kind)
            out.append((thing.picture, variant, lo, hi))
    return out


def stable(*parts) -> int:
    return zlib.crc32("/".join(map(str, parts)).encode())


def allocate(pool, need: dict[int, int], taken: set[tuple[str, str]]) -> dict[int, list[tuple[str, str]]]:
    """Chooses need[b] pairs for each band b. The bands with the fewest choices
    pick first; within a band, pairs that fit only there come first, and the things
    picked least often so far, so that the band shows as many things as it can."""
    chosen: dict[int, list[tuple[str, str]]] = {b: [] for b in need}
    used = set(taken)
    per_thing: dict[str, int] = {}
    per_variant: dict[str, int] = {}
    def room(b):
        return sum(1 for p, v, lo, hi in pool if lo <= b <= hi and (p, v) not in used) - need[b]
    for b in sorted(need, key=room):
        for _ in range(need[b]):
            fits = [(p, v, lo, hi) for p, v, lo, hi in pool if lo <= b <= hi and (p, v) not in used]
            if not fits:
                raise SystemExit(f"make_items_table: not enough things for value band {b}")
            p, v, lo, hi = min(fits, key=lambda c: (c[3] - c[2], per_thing.get(c[0], 0),
                                                     per_variant.get(c[1], 0) if c[1] != "plain" else -1,
                                                     stable(c[0], c[1])))
            used.add((p, v))
            per_thing[p] = per_thing.get(p, 0) + 1
            per_variant[v] = per_variant.get(v, 0) + 1
            chosen[b].append((p, v))
    return chosen


# ---------------------------------------------------------------- second lines

VARIANT_LINES = {
    "crack": ("The crack runs right across", "Glue will not save it"),
    "rust": ("Left out in the rain for years",),
    "parts": ("Does not even switch on", "Good only for spare parts"),
    "water": ("Swollen and still damp",),
    "missing": ("The most important part is gone",),
    "holes": ("The moths got there first",),
    "stains": ("Stains that will not wash out",),
    "expired": ("Best before a long time ago",),
    "boxed": ("Never taken out of the box", "Still in its shop packaging"),
    "tags": ("Never worn",),
    "heirloom": ("Smells faintly of lavender", "Handed down in the family"),
    "engraved": ("Initials from long ago",),
    "signed": ("The autograph makes it",),
    "silver": ("Hallmarked and polished",),
    "gold": ("Pure gold",),
    "gems": ("Sparkles in every light",),
    "porcelain": ("Hand-painted and fragile",),
    "wooden": ("Carved by hand",),
    "plush": ("Soft and cuddly",),
    "glass": ("Catches the light",),
}
# Plain things: (cheap, good) lines by category.
PLAIN_LINES = {
    "wear": ("Someone's old favourite", "Hardly worn"),
    "shoe": ("Worn but wearable", "Barely walked in"),
    "bag": ("Room for everything", "Good stitching"),
    "kitchen": ("Kitchen drawer classic", "From a fine household"),
    "tableware": ("Kitchen drawer classic", "From a fine household"),
    "cutlery": ("Kitchen drawer classic", "Made to last"),
    "tool": ("Handy to have", "A craftsman's tool"),
    "craft": ("Handy to have", "A craftsman's tool"),
    "device": ("Still works, mostly", "Works like new"),
    "music": ("Needs tuning", "Sounds wonderful"),
    "paper": ("A little dog-eared", "Collectors like these"),
    "pen": ("Still writes", "Writes beautifully"),
    "toy": ("Some child's treasure", "Collectors like these"),
    "sport": ("Well used", "Hardly used"),
    "award": ("Won fair and square", "Won fair and square"),
    "deco": ("Nice on a shelf", "A real eye-catcher"),
    "jewel": ("A pretty trinket", "Dealers will bite"),
    "money": ("Collectors like these", "Collectors like these"),
    "food": ("Still sealed", "Still sealed"),
    "furniture": ("Fine for a garage", "Solid and sound"),
    "street": ("A real conversation piece", "A real conversation piece"),
    "vehicle": ("Needs some work", "Runs like a dream"),
    "bigdevice": ("Too heavy to carry out", "Works, after a clean"),
    "bigdeco": ("Worth carrying home", "The star of the storage"),
    "bigmusic": ("Sounds wonderful", "Sounds wonderful"),
    "leisure": ("Worth carrying home", "Solid and sound"),
}
JUNK_LINES = ("Straight to the bin", "Nobody wants this", "Found under a sofa", "Covered in dust")
OWN_LINES = {"own:royal-crown": "The treasure of a lifetime", "treasure-chest": "Filled to the brim"}


def second_line(thing: texts.Thing, variant: str, value_band: int) -> str:
    if thing.picture in OWN_LINES:
        return OWN_LINES[thing.picture]
    if variant != "plain":
        lines = VARIANT_LINES[variant]
    elif thing.tier == 0:
        lines = JUNK_LINES
    else:
        lines = (PLAIN_LINES[thing.category][0 if value_band <= 1 else 1],)
    return lines[stable(thing.picture, variant) % len(lines)]


# ---------------------------------------------------------------- the table


def rows(kind: str, values: list[int], tops, table, rng: random.Random):
    numbers = list(range(1, len(values)))
    fixed = {n: FIXED_THINGS[(kind, n)] for n in numbers if (kind, n) in FIXED_THINGS}
    need: dict[int, int] = {}
    for n in numbers:
        if n not in fixed:
            b = band(values[n], tops)
            need[b] = need.get(b, 0) + 1
    chosen = allocate(candidates(table, kind), need, set(fixed.values()))
    picks = dict(fixed)
    for b, pairs in chosen.items():
        # Within a band the richer variants go to the higher values.
        order = {"gems": 4, "gold": 3, "silver": 2, "signed": 2, "boxed": 1, "engraved": 1}
        pairs = sorted(pairs, key=lambda pv: (table[pv[0]].tier + order.get(pv[1], 0), stable(*pv)))
        band_numbers = sorted((n for n in numbers if n not in fixed and band(values[n], tops) == b),
                              key=lambda n: (values[n], stable(kind, n)))
        # Equal values take their pairs in a shuffled order, so neighbours differ.
        for n, pair in zip(band_numbers, pairs):
            picks[n] = pair
    phrases = texts.variants()
    for n in numbers:
        picture, variant = picks[n]
        thing = table[picture]
        name = texts.item_name(thing, phrases, variant, "en")
        yield (kind, n, values[n], picture, variant, name, second_line(thing, variant, band(values[n], tops)))
    del rng


def check(all_rows):
    names = {r[5] for r in all_rows}
    pictures = {r[3] for r in all_rows}
    lines = {r[6] for r in all_rows}
    print(f"{len(all_rows)} rows, {len(names)} names, {len(pictures)} source pictures, "
          f"{len({r[4] for r in all_rows})} variants, {len(lines)} second lines")
    for kind in ("small", "big"):
        v = [r[2] for r in all_rows if r[0] == kind]
        print(f"{kind}: mean {statistics.mean(v):.2f} median {statistics.median(v)} max {max(v)}")


def main():
    rng = random.Random(20240611)
    small = deal(small_values(), SMALL_FIXED, rng)
    big = deal(big_values(), BIG_FIXED, rng)
    table = texts.things()
    all_rows = list(rows("small", small, SMALL_TOPS, table, rng)) + list(rows("big", big, BIG_TOPS, table, rng))
    check(all_rows)
    with TABLE.open("w", encoding="utf-8", newline="\n") as f:
        f.write("kind\tnumber\tvalue\tpicture\tvariant\tname\tline2\n")
        for r in all_rows:
            f.write("\t".join(map(str, r)) + "\n")


if __name__ == "__main__":
    main()
