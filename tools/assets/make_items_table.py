#!/usr/bin/python3
"""Writes game/content/items.tsv, the one table every item's value, picture and name
come from. Run it again only to change the content; the result is committed.

The values are drawn per band so that the whole set keeps its economy: many junk
finds, a long tail of cheap ones, a handful of fortunes and one crown worth 10000$.
Each band has its own objects, so a picture always looks as valuable as it is.
"""

from __future__ import annotations

import pathlib
import random
import statistics
import sys

from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = ROOT / "game" / "content" / "items.tsv"
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"

# ---------------------------------------------------------------- small items

# (low, high) value band -> objects (emoji code point, English name) and second lines.
SMALL_BANDS = [
    ((0, 0), [
        ("1F9E6", "Old sock"), ("1F96B", "Empty can"), ("1F9FB", "Toilet roll"),
        ("1F5DE", "Old newspaper"), ("1F9B4", "Chewed bone"), ("1FAA8", "Rock"),
        ("1F9FD", "Dirty sponge"), ("1F97E", "Worn-out boot"), ("1F9E4", "Odd glove"),
        ("1FA74", "Flip-flop"), ("1FAA5", "Used toothbrush"), ("1F9F9", "Broken broom"),
        ("1F961", "Takeaway box"), ("1F342", "Dry leaves"), ("1F9F7", "Safety pin"),
        ("1F4CE", "Paper clip"), ("270F", "Pencil stub"), ("1F58D", "Broken crayon"),
        ("1F56F", "Candle stub"), ("1FAAB", "Dead battery"), ("1F4A1", "Burnt-out bulb"),
        ("1F9F4", "Empty bottle"), ("1F964", "Paper cup"), ("1F9C3", "Juice box"),
        ("1F578", "Cobweb"), ("1FA79", "Used plaster"), ("1F9FC", "Bar of soap"),
        ("1F5D2", "Scribbled notepad"), ("1F4C4", "Old letter"), ("1F9FE", "Faded receipt"),
        ("1F388", "Limp balloon"), ("1F9F5", "Tangled thread"), ("1F529", "Rusty bolt"),
        ("2699", "Rusty gear"), ("1FA9D", "Bent hook"), ("1F9C2", "Salt shaker"),
        ("1FAA4", "Mousetrap"), ("1F4E6", "Empty box"), ("1FAB6", "Feather"),
        ("1F41A", "Cracked shell"),
    ], [
        "Smells of old cheese", "Nobody wants this", "Seen better days", "Covered in dust",
        "Broken beyond repair", "Straight to the bin", "Not worth a cent", "Found under a sofa",
    ]),
    ((1, 9), [
        ("1F944", "Spoon"), ("1F374", "Fork and knife"), ("1F511", "Old key"),
        ("1F9E2", "Baseball cap"), ("1F455", "T-shirt"), ("1F456", "Jeans"),
        ("1F9E3", "Scarf"), ("1FA73", "Shorts"), ("1F45F", "Trainer"), ("1F452", "Sun hat"),
        ("1F9F8", "Teddy bear"), ("1FA80", "Yo-yo"), ("1FA81", "Kite"), ("1F3B2", "Dice"),
        ("1F9E9", "Jigsaw piece"), ("1F0CF", "Deck of cards"), ("1F4D5", "Paperback book"),
        ("1F4D3", "Notebook"), ("2615", "Coffee mug"), ("1F373", "Frying pan"),
        ("1F963", "Bowl"), ("1F9F2", "Magnet"), ("1F526", "Torch"), ("1F527", "Spanner"),
        ("1F528", "Hammer"), ("1FA9B", "Screwdriver"), ("2702", "Scissors"), ("1F4CF", "Ruler"),
        ("1F58A", "Pen"), ("1F58C", "Paintbrush"), ("23F0", "Alarm clock"), ("1FAA2", "Rope"),
        ("1F50C", "Plug"), ("26BD", "Football"), ("1F3C0", "Basketball"), ("26BE", "Baseball"),
        ("1F3BE", "Tennis ball"), ("1F3D3", "Table tennis bat"), ("1F3AF", "Dartboard"),
        ("1F4FC", "Video tape"), ("1F4BE", "Floppy disk"), ("1F4BF", "CD"),
        ("1F302", "Umbrella"), ("1F453", "Glasses"), ("1F45B", "Purse"), ("1F9FA", "Basket"),
        ("1F9F6", "Ball of wool"), ("1F9FD", "Sponge"), ("1F4DF", "Pager"),
        ("1F5B1", "Computer mouse"), ("1F4CC", "Drawing pins"), ("1F3F7", "Price tag"),
        ("1F36F", "Honey pot"), ("1F962", "Chopsticks"), ("1F6AC", "Lighter"),
    ], [
        "Still works, mostly", "A little worn", "Yard sale classic", "Someone might want it",
        "Barely used", "Good as new, almost", "Handy to have", "A cheap find",
    ]),
    ((10, 29), [
        ("1F3A9", "Top hat"), ("1FA86", "Nesting dolls"), ("1F579", "Joystick"),
        ("1F4C0", "DVD box set"), ("1F576", "Sunglasses"), ("1F45C", "Handbag"),
        ("1F392", "Backpack"), ("1F3EE", "Paper lantern"), ("260E", "Telephone"),
        ("2328", "Keyboard"), ("1F3A7", "Headphones"), ("1F3A4", "Microphone"),
        ("1F9ED", "Compass"), ("23F1", "Stopwatch"), ("231B", "Hourglass"), ("1F514", "Bell"),
        ("1F3C5", "Sports medal"), ("1F4FF", "Bead necklace"), ("1F9F0", "Toolbox"),
        ("1F9EA", "Test tube set"), ("1F3AD", "Theatre masks"), ("1F3A8", "Paint palette"),
        ("1F9F3", "Suitcase"), ("1F6F9", "Skateboard"), ("1F6FC", "Roller skate"),
        ("26F8", "Ice skate"), ("1F94A", "Boxing glove"), ("1F3B3", "Bowling ball"),
        ("1F3A3", "Fishing rod"), ("1F93F", "Diving mask"), ("1FA96", "Army helmet"),
        ("1F45E", "Leather shoe"), ("1F460", "High heel"), ("1F457", "Dress"),
        ("1F454", "Shirt and tie"), ("1F9E5", "Coat"), ("1F484", "Lipstick"),
        ("1F377", "Wine glass"), ("1FAD6", "Teapot"), ("1F52A", "Kitchen knife"),
    ], [
        "A decent find", "In good shape", "Worth a few dollars", "Nice condition",
        "A bargain", "Popular at flea markets", "Well looked after",
    ]),
    ((30, 99), [
        ("1F4FB", "Radio"), ("1F4F7", "Camera"), ("1F4F1", "Mobile phone"), ("1F4E0", "Fax machine"),
        ("1F5A8", "Printer"), ("1F3BA", "Trumpet"), ("1FA95", "Banjo"), ("1FA97", "Accordion"),
        ("1F941", "Drum"), ("1F52C", "Microscope"), ("1F570", "Mantel clock"), ("1F5BC", "Framed picture"),
        ("1F3B8", "Guitar"), ("1F4BC", "Briefcase"), ("1F3BF", "Skis"), ("1FA7A", "Stethoscope"),
        ("1F58B", "Fountain pen"), ("1F37E", "Champagne bottle"), ("1F52E", "Crystal ball"),
        ("1F5E1", "Dagger"), ("1FA93", "Axe"), ("1F3F9", "Bow and arrow"), ("1F4DC", "Old scroll"),
        ("1F9EE", "Abacus"), ("1F38E", "Japanese dolls"), ("1F9FF", "Lucky charm"),
        ("1F3A5", "Film camera"), ("1F4FD", "Film projector"),
    ], [
        "A nice surprise", "Sells quickly", "Quality piece", "Looks expensive",
        "Collectors like these", "Hardly used", "From a good brand",
    ]),
    ((100, 299), [
        ("1F4BB", "Laptop"), ("1F3B7", "Saxophone"), ("1F52D", "Telescope"), ("231A", "Wristwatch"),
        ("1F4FA", "Television"), ("1F3B9", "Electric piano"), ("2696", "Brass scales"),
        ("2697", "Alchemist's flask"), ("1F6E1", "Knight's shield"), ("2694", "Crossed swords"),
        ("1F396", "War medal"), ("1F3FA", "Amphora"), ("1F5FA", "Old map"), ("1FA84", "Magic wand"),
        ("1FAAC", "Silver amulet"), ("1F3C6", "Silver cup"), ("1F4B5", "Roll of banknotes"),
        ("1F5DD", "Antique key"),
    ], [
        "A real find", "Vintage piece", "Worth a closer look", "Rare model", "Made to last",
        "Dealers will bite",
    ]),
    ((300, 999), [
        ("1F3BB", "Old violin"), ("1F947", "Gold medal"), ("1F4FF", "Pearl necklace"),
        ("1F5FF", "Stone idol"), ("1F48D", "Silver ring"), ("1FA99", "Silver coin"),
        ("1F4B6", "Bundle of euros"), ("1F4B7", "Bundle of pounds"), ("1F4B4", "Bundle of yen"),
        ("1F531", "Golden trident"), ("269C", "Royal emblem"), ("1F5BC", "Signed painting"),
    ], [
        "Serious money", "Antique dealers love it", "A rare treasure", "Museum quality",
        "Handmade original", "Signed by the maker",
    ]),
    ((1000, 10**9), [
        ("1F48E", "Diamond"), ("1F48D", "Diamond ring"), ("1FA99", "Gold coin"),
        ("1F4B0", "Bag of money"), ("1F3C6", "Golden trophy"), ("1F3BB", "Master violin"),
        ("1F5BC", "Old master painting"), ("1F3FA", "Ancient vase"), ("231A", "Gold watch"),
        ("1F4DC", "Ancient scroll"), ("1F5FA", "Treasure map"), ("1F4B5", "Suitcase of cash"),
    ], [
        "Jackpot!", "Worth a fortune", "One of a kind", "Pure gold", "A collector's dream",
        "The find of the year",
    ]),
]

# The crown is the one treasure of the game.
TREASURE_NUMBER = 1030
TREASURE = ("1F451", "Royal crown", "The treasure of a lifetime")

# Fixed values of the first items and the treasure.
SMALL_FIXED = {1: 20, 2: 50, 3: 8, 4: 20, 5: 90, TREASURE_NUMBER: 10000}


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


# ---------------------------------------------------------------- big items

BIG_BANDS = [
    ((0, 0), [
        ("1F5D1", "Broken bin"), ("1F6E2", "Rusty oil drum"), ("1FAB5", "Pile of logs"),
        ("1F9F1", "Pile of bricks"), ("1F6BD", "Old toilet"), ("1F4E6", "Empty crate"),
        ("1F6DE", "Flat tyre"),
    ], ["Too heavy to carry out", "Junk, sadly"]),
    ((1, 49), [
        ("1FA91", "Wooden chair"), ("1FA9C", "Ladder"), ("1F6D2", "Shopping trolley"),
        ("1FA9E", "Standing mirror"), ("1FAB4", "Potted palm"), ("1F6AA", "Old door"),
        ("26F1", "Beach umbrella"), ("26FA", "Tent"), ("1F6F4", "Kick scooter"), ("1F6F7", "Sled"),
    ], ["Needs some work", "Fine for a garage", "Cheap but useful"]),
    ((50, 199), [
        ("1F6B2", "Bicycle"), ("1F6CB", "Sofa"), ("1F6CF", "Bed"), ("1F5A5", "Desktop computer"),
        ("1F5C4", "Filing cabinet"), ("1F6C1", "Bathtub"), ("1F6F6", "Canoe"), ("1F4BA", "Cinema seat"),
        ("1FAA9", "Disco ball"), ("1F3A0", "Carousel horse"), ("1F4FA", "Big television"),
    ], ["Solid and sound", "Sells in a day", "Worth carrying home"]),
    ((200, 10**9), [
        ("1F6F5", "Motor scooter"), ("1F3B9", "Piano"), ("1F3B0", "Slot machine"),
        ("1F579", "Arcade cabinet"), ("2693", "Ship's anchor"), ("1F5FF", "Stone statue"),
        ("26B1", "Antique urn"), ("1F570", "Grandfather clock"), ("1F6FA", "Auto rickshaw"),
    ], ["The star of the storage", "Buyers will queue for it", "A prize piece"]),
]

BIG_FIXED = {1: 50, 2: 100, 3: 175, 4: 150, 5: 330, 52: 1000}
# The most valuable big item is the motorcycle.
BIG_TOP = ("1F3CD", "Motorcycle")


def big_values() -> list[int]:
    v: list[int] = [0] * 15
    for value, count in [(10, 6), (15, 6), (20, 6), (25, 5), (30, 5), (40, 5), (45, 4)]:
        v += [value] * count
    v += [50] * 8
    v += [55, 60, 60, 65, 70, 75, 75, 80, 80, 85, 90, 90, 100, 100, 100, 110, 120, 120, 125, 130,
          150, 150, 150, 160, 175, 175, 180, 200, 200, 220, 250, 250, 275, 300, 300, 330, 350, 375,
          400, 400, 600, 600, 650, 700, 1000]
    return v


# ---------------------------------------------------------------- dealing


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


def band_of(bands, value):
    for band in bands:
        (low, high), objects, lines = band
        if low <= value <= high:
            return band
    raise ValueError(value)


def rows(kind: str, values: list[int], bands, rng: random.Random):
    # Each band deals its objects round-robin in a shuffled order, so every object
    # turns up about equally often.
    decks = {id(b): [] for b in bands}
    for number in range(1, len(values)):
        value = values[number]
        band = band_of(bands, value)
        (_, _), objects, lines = band
        if kind == "small" and number == TREASURE_NUMBER:
            code, name, line2 = TREASURE
        elif kind == "big" and value == BIG_FIXED[52] and number == 52:
            code, name = BIG_TOP
            line2 = lines[0]
        else:
            deck = decks[id(band)]
            if not deck:
                deck.extend(objects)
                rng.shuffle(deck)
            code, name = deck.pop()
            line2 = lines[rng.randrange(len(lines))]
        yield (kind, number, value, code, name, line2)


def check(all_rows):
    cmap = TTFont(EMOJI_FONT, lazy=True).getBestCmap()
    missing = sorted({r[3] for r in all_rows if any(int(c, 16) not in cmap for c in r[3].split("-"))})
    if missing:
        sys.exit(f"make_items_table: not in {EMOJI_FONT}: {', '.join(missing)}")
    names = {r[4] for r in all_rows}
    lines = {r[5] for r in all_rows}
    print(f"{len(all_rows)} rows, {len(names)} names, {len(lines)} second lines")
    for kind in ("small", "big"):
        v = [r[2] for r in all_rows if r[0] == kind]
        print(f"{kind}: mean {statistics.mean(v):.2f} median {statistics.median(v)} max {max(v)}")


def main():
    rng = random.Random(20240611)
    small = deal(small_values(), SMALL_FIXED, rng)
    big = deal(big_values(), BIG_FIXED, rng)
    all_rows = list(rows("small", small, SMALL_BANDS, rng)) + list(rows("big", big, BIG_BANDS, rng))
    check(all_rows)
    with TABLE.open("w", encoding="utf-8", newline="\n") as f:
        f.write("kind\tnumber\tvalue\temoji\tname\tline2\n")
        for r in all_rows:
            f.write("\t".join(map(str, r)) + "\n")


if __name__ == "__main__":
    main()
