"""The content table game/content/items.tsv: one row per small item (1..1080) and
per big item (1..105) with its value, the source picture and the variant of it
that shows the item, and its English texts.

Everything that shows an item — the value tables, the item pictures, the
descriptions in every language — reads it through load_items().
"""

from __future__ import annotations

import functools
import pathlib
import re
from typing import NamedTuple

ROOT = pathlib.Path(__file__).resolve().parents[2]
TABLE = ROOT / "game" / "content" / "items.tsv"
COLUMNS = ("kind", "number", "value", "picture", "variant", "name", "line2")
SMALL_COUNT = 1080  # viso_daiktu_paveiksliuku
BIG_COUNT = 105  # viso_dideliu_daiktu_paveiksliuku
PICTURE = re.compile(r"(own:)?[a-z0-9]+(-[a-z0-9]+)*")
VARIANT = re.compile(r"[a-z]+")


class Item(NamedTuple):
    kind: str  # "small" or "big"
    number: int  # picture number, 1-based
    value: int  # whole dollars
    picture: str  # source picture: a Noto emoji icon name ("teddy-bear"), or "own:NAME" for one we draw
    variant: str  # how that picture is changed to show this item ("plain", "boxed", "rust", ...)
    name: str  # English, first line
    line2: str  # English, second line


class ContentError(ValueError):
    pass


def parse(text: str, source: str = "items.tsv") -> list[Item]:
    """Reads the table; any malformed row, gap or duplicate is an error naming its line."""
    lines = text.splitlines()
    if not lines or tuple(lines[0].split("\t")) != COLUMNS:
        raise ContentError(f"{source}:1: header must be {' '.join(COLUMNS)}")
    items: list[Item] = []
    seen: set[tuple[str, int]] = set()
    shown: dict[tuple[str, str], str] = {}  # (picture, variant) -> the item it shows
    for lineno, line in enumerate(lines[1:], start=2):
        if not line.strip():
            continue
        cells = line.split("\t")
        where = f"{source}:{lineno}"
        if len(cells) != len(COLUMNS):
            raise ContentError(f"{where}: {len(cells)} columns, expected {len(COLUMNS)}")
        kind, number, value, picture, variant, name, line2 = cells
        if kind not in ("small", "big"):
            raise ContentError(f"{where}: kind must be small or big, not {kind!r}")
        try:
            number_i, value_i = int(number), int(value)
        except ValueError:
            raise ContentError(f"{where}: number or value is not a number") from None
        if not PICTURE.fullmatch(picture):
            raise ContentError(f"{where}: {picture!r} is not a picture name")
        if not VARIANT.fullmatch(variant):
            raise ContentError(f"{where}: {variant!r} is not a variant name")
        limit = SMALL_COUNT if kind == "small" else BIG_COUNT
        if not 1 <= number_i <= limit:
            raise ContentError(f"{where}: {kind} number {number_i} outside 1..{limit}")
        if value_i < 0:
            raise ContentError(f"{where}: negative value")
        if not name.strip() or not line2.strip():
            raise ContentError(f"{where}: empty name or second line")
        if (kind, number_i) in seen:
            raise ContentError(f"{where}: {kind} item {number_i} appears twice")
        seen.add((kind, number_i))
        if (picture, variant) in shown:
            raise ContentError(f"{where}: {picture} {variant} already shows {shown[(picture, variant)]}")
        shown[(picture, variant)] = f"{kind} item {number_i}"
        items.append(Item(kind, number_i, value_i, picture, variant, name, line2))
    for kind, limit in (("small", SMALL_COUNT), ("big", BIG_COUNT)):
        missing = [n for n in range(1, limit + 1) if (kind, n) not in seen]
        if missing:
            raise ContentError(f"{source}: {kind} items missing, first {missing[0]}")
    items.sort(key=lambda it: (it.kind != "small", it.number))
    return items


@functools.lru_cache(maxsize=1)
def _load(path: str) -> tuple[Item, ...]:
    p = pathlib.Path(path)
    return tuple(parse(p.read_text(encoding="utf-8"), p.name))


def load_items(path: pathlib.Path | None = None) -> list[Item]:
    """All rows, small items 1..1080 first, then big items 1..105."""
    return list(_load(str(path or TABLE)))


def small(path: pathlib.Path | None = None) -> list[Item]:
    """Small items by number: small()[0] is item 1."""
    return [it for it in load_items(path) if it.kind == "small"]


def big(path: pathlib.Path | None = None) -> list[Item]:
    """Big items by number: big()[0] is big item 1."""
    return [it for it in load_items(path) if it.kind == "big"]
