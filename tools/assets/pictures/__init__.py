"""Every picture of Crateloft, drawn from code at build time.

build(out, jobs) writes the whole set into the assets folder `out`, under the
names the game loads ("items/12.jpeg", "cards/vynu_Q.png", "makeBet.png", ...),
plus out/contact_sheet.png, one page showing all of them small for review.

Each scene's pictures come from one module (menu, auction, boxes, bidders,
items, specials, reveal, cards, casino, slot, hanoi). A module's jobs() lists
work units; each unit returns (name, image) pairs. Units run in a process
pool, and a file is rewritten only when its bytes change, so a rebuild that
changes nothing touches nothing.
"""

import io
import multiprocessing
import os
import pathlib

from PIL import Image

import collections
import importlib

from . import contact
from .common import encode
from assetio import write_if_changed

MODULES = ["menu", "auction", "boxes", "bidders", "items", "specials", "reveal", "cards", "casino", "slot", "hanoi"]

# Group titles of the contact sheet, in the order they are shown.
GROUPS = [
    "Main menu",
    "Auction",
    "Boxes",
    "Bidders",
    "Small items",
    "Big items",
    "Specials",
    "Reveal",
    "Blackjack",
    "Cards",
    "Slot machine",
    "Tower of Hanoi",
]


def all_jobs():
    """Every work unit: (group, weight, function, args). Heavier units go first."""
    units = []
    for m in MODULES:
        units.extend(importlib.import_module("." + m, __name__).jobs())
    units.sort(key=lambda u: -u[1])
    return units


def _thumb(img, name, group):
    side = contact.thumb_side(group)
    t = img.convert("RGBA")
    t.thumbnail((side, side), Image.LANCZOS)
    buf = io.BytesIO()
    t.save(buf, "PNG")
    return buf.getvalue()


_OUT = None


def _init_worker(out):
    global _OUT
    _OUT = pathlib.Path(out)


def _run_unit(unit):
    group, _weight, fn, args = unit
    results = []
    for name, img in fn(*args):
        data = encode(img, name)
        changed = write_if_changed(_OUT / name, data)
        results.append((name, group, img.size, changed, _thumb(img, name, group)))
    return results


def build(out, jobs=1):
    """Draws every picture into the folder `out` using `jobs` processes."""
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    units = all_jobs()
    results = []
    jobs = max(1, int(jobs or 1))
    if jobs == 1:
        _init_worker(out)
        for u in units:
            results.extend(_run_unit(u))
    else:
        ctx = multiprocessing.get_context("fork")
        with ctx.Pool(jobs, initializer=_init_worker, initargs=(str(out),)) as pool:
            for r in pool.imap_unordered(_run_unit, units, chunksize=1):
                results.extend(r)
    results.sort(key=lambda r: r[0])
    names = [r[0] for r in results]
    dupes = {n for n, k in collections.Counter(names).items() if k > 1}
    if dupes:
        raise RuntimeError("pictures drawn twice: " + ", ".join(sorted(dupes)))
    captions = {}
    for m in MODULES:
        mod = importlib.import_module("." + m, __name__)
        if hasattr(mod, "captions"):
            captions.update(mod.captions())
    sheet = contact.sheet(results, GROUPS, captions)
    write_if_changed(out / "contact_sheet.png", encode(sheet, "contact_sheet.png"))
    return {r[0]: r[2] for r in results}
