"""Every string file of Crateloft, in the fourteen languages the game ships.

build(out, jobs) writes into the assets folder `out`, for each language xx:

    Localized_xx                              interface texts, from interface.tsv
    descriptions/item_description_xx          item names, keys "1".."1080", "big_1".."big_105"
    subdescriptions/item_subdescription_xx    the second line under each name, same keys

Item names are built from two tables: things.tsv names every source picture's
thing in each language (as it stands inside a sentence: "teddy bear", "Teddybär"),
and variants.tsv holds, per language, the whole phrase of each variant around it
("{n} in original box", "{n} in Originalverpackung"). The phrases are worded so
that the thing's name stands unchanged in them (a preposition or a genitive, never
an adjective that would have to agree with it), and the first letter of the result
is made a capital. Every name must come out different from every other in its
language, and the English one must be the name the content table holds.

The second lines come from vocabulary.tsv (one row per distinct English line, one
column per language). A string without a translation stops the build with a list
of what is missing, so a new item never reaches a player as its number.

Each line of a file is one entry, "key" = "value"; with a line feed after it and
nothing else. The game's reader drops any line holding "//" or "/*", keeps only
the first entry of a key and turns a backslash-n into a line break; every entry
is read back here with those same rules before it is written, so a text that the
game would mangle fails the build instead.
"""

from __future__ import annotations

import csv
import os
import pathlib
import re
import sys
from typing import NamedTuple

from assetio import write_if_changed

HERE = pathlib.Path(__file__).resolve().parent
INTERFACE = HERE / "interface.tsv"
VOCABULARY = HERE / "vocabulary.tsv"
THINGS = HERE / "things.tsv"
VARIANTS = HERE / "variants.tsv"

# File suffixes in column order of both tables; English comes first.
LANGUAGES = ("en", "lt", "de", "it", "ru", "pl", "fr", "es", "pt", "no", "jp", "ko", "cn", "cn_traditional")

# The blackjack table asks the interface file for the aces, jacks and queens by
# picture name, so that a language could show its own letters; ours keep them.
CARD_SUITS = ("bugnu", "kryziu", "sirdziu", "vynu")
CARD_RANKS = ("A", "J", "Q")
CARD_PICTURES = tuple(f"cards/{suit}_{rank}.png" for suit in CARD_SUITS for rank in CARD_RANKS)


class TextError(ValueError):
    pass


def file_names(suffix: str) -> tuple[str, str, str]:
    """The interface, description and sub-description file of one language."""
    return (
        f"Localized_{suffix}",
        f"descriptions/item_description_{suffix}",
        f"subdescriptions/item_subdescription_{suffix}",
    )


# --- the game's line rules -------------------------------------------------


def read_entry(line: str) -> tuple[str, str] | None:
    """One line as the game reads it: (key, value), or None when it is skipped."""
    if len(line) >= 2 and ("/*" in line or "//" in line):
        return None
    p = line.find("=")
    if p < 0:
        return None
    key = line if p == 0 else line[: max(p - 1, 0)]
    value = line[p + 1 :]
    key = key.strip(" \t").strip('"')
    value = value.strip(" \t").lstrip('"').rstrip(";").rstrip('"')
    return key, value.replace("\\n", "\n")


def entry(key: str, text: str) -> str:
    """The line for one entry; `text` is written as it stands (line breaks as backslash-n)."""
    return f'"{key}" = "{text}";'


def check_text(text: str, where: str) -> None:
    """Refuses a text that would not come back from the game's reader exactly as written."""
    if not text.strip():
        raise TextError(f"{where}: empty text")
    if text != text.strip(" \t"):
        raise TextError(f"{where}: spaces at the ends of {text!r} would be cut")
    if "//" in text or "/*" in text:
        raise TextError(f"{where}: {text!r} holds // or /*, the game would skip the whole line")
    if text[0] == '"' or text[-1] in '";':
        raise TextError(f"{where}: {text!r} starts with a quote or ends with a quote or semicolon")
    if re.search(r"\\(?!n)", text):
        raise TextError(f"{where}: {text!r} holds a backslash that is not a line break")
    if any(c in text for c in "\r\t\n"):
        raise TextError(f"{where}: {text!r} holds a control character")


def render(entries: list[tuple[str, str]], name: str) -> bytes:
    """A whole file; every line is read back with the game's rules before it is kept."""
    lines = []
    seen = set()
    for key, text in entries:
        where = f"{name} {key!r}"
        if key in seen:
            raise TextError(f"{where}: key written twice")
        seen.add(key)
        if not key or '"' in key or "=" in key or key != key.strip():
            raise TextError(f"{where}: unusable key")
        check_text(text, where)
        line = entry(key, text)
        if read_entry(line) != (key, text.replace("\\n", "\n")):
            raise TextError(f"{where}: the game would read {line!r} as {read_entry(line)!r}")
        lines.append(line + "\n")
    return "".join(lines).encode("utf-8")


# --- the tables --------------------------------------------------------------


def read_table(path: pathlib.Path, first: str, extra: tuple[str, ...] = ()) -> list[dict[str, str]]:
    """Rows of a tab-separated table whose header is `first`, `extra` and the fourteen languages."""
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    header = tuple(rows[0]) if rows else ()
    expected = (first,) + extra + LANGUAGES if first != "en" else LANGUAGES
    if header != expected:
        raise TextError(f"{path.name}:1: header must be {' '.join(expected)}")
    out = []
    for lineno, cells in enumerate(rows[1:], start=2):
        if not any(c.strip() for c in cells):
            continue
        if len(cells) != len(header):
            raise TextError(f"{path.name}:{lineno}: {len(cells)} columns, expected {len(header)}")
        out.append(dict(zip(header, cells)))
    return out


def _numbers(text: str) -> list[str]:
    return sorted(re.findall(r"\d+", text))


def check_translation(english: str, text: str, where: str) -> None:
    """A translation keeps the English text's amounts, dollar signs and line breaks."""
    if _numbers(english) != _numbers(text):
        raise TextError(f"{where}: {text!r} does not show the numbers of {english!r}")
    if ("$" in english) != ("$" in text):
        raise TextError(f"{where}: {text!r} and {english!r} differ in the $ sign")
    if ("\\n" in english) != ("\\n" in text):
        raise TextError(f"{where}: {text!r} and {english!r} differ in line breaks")


def interface_entries() -> dict[str, list[tuple[str, str]]]:
    """The entries of every Localized_xx file, in table order, cards last."""
    rows = read_table(INTERFACE, "key")
    files: dict[str, list[tuple[str, str]]] = {s: [] for s in LANGUAGES}
    for row in rows:
        key = row["key"]
        for suffix in LANGUAGES:
            where = f"{INTERFACE.name} {key} {suffix}"
            check_text(row[suffix], where)
            if key != "EN":
                check_translation(row["en"], row[suffix], where)
            files[suffix].append((key, row[suffix]))
    keys = [r["key"] for r in rows]
    if len(set(keys)) != len(keys):
        raise TextError(f"{INTERFACE.name}: a key appears twice")
    for suffix in LANGUAGES:
        files[suffix].extend((card, card) for card in CARD_PICTURES)
    return files


def vocabulary() -> dict[str, dict[str, str]]:
    """English string -> {language suffix: translation}."""
    table: dict[str, dict[str, str]] = {}
    for row in read_table(VOCABULARY, "en"):
        english = row["en"]
        if english in table:
            raise TextError(f"{VOCABULARY.name}: {english!r} appears twice")
        table[english] = row
    return table


def _load_items():
    assets = str(HERE.parent)
    if assets not in sys.path:
        sys.path.insert(0, assets)
    import content

    return content.load_items()


class Thing(NamedTuple):
    picture: str  # as in the content table
    kind: str  # "small" or "big"
    category: str  # which variants suit it, and which second lines
    tier: int  # the value band of the plain thing
    names: dict[str, str]  # language -> its name as it stands inside a sentence


def things() -> dict[str, Thing]:
    """Source picture -> the thing it shows."""
    out: dict[str, Thing] = {}
    for row in read_table(THINGS, "picture", extra=("kind", "category", "tier")):
        picture = row["picture"]
        if picture in out:
            raise TextError(f"{THINGS.name}: {picture!r} appears twice")
        out[picture] = Thing(picture, row["kind"], row["category"], int(row["tier"]),
                             {s: row[s] for s in LANGUAGES})
    return out


def variants() -> dict[str, dict[str, str]]:
    """Variant -> {language: its phrase, "{n}" standing for the thing's name}."""
    out: dict[str, dict[str, str]] = {}
    for row in read_table(VARIANTS, "variant"):
        for suffix in LANGUAGES:
            if row[suffix].count("{n}") != 1:
                raise TextError(f"{VARIANTS.name} {row['variant']} {suffix}: needs {{n}} once")
        out[row["variant"]] = {s: row[s] for s in LANGUAGES}
    return out


def capitalised(text: str) -> str:
    return text[:1].upper() + text[1:]


def item_name(thing: Thing, phrases: dict[str, dict[str, str]], variant: str, suffix: str) -> str:
    """The name of `thing` shown as `variant`, in one language."""
    if variant not in phrases:
        raise TextError(f"{VARIANTS.name}: no variant {variant!r}")
    return capitalised(phrases[variant][suffix].replace("{n}", thing.names[suffix]))


# Names and second lines longer than this many characters are shown on two lines,
# so that they stay large between the item's picture and the next button.
LONG = {"jp": 9, "ko": 12, "cn": 9, "cn_traditional": 9}
LONG_OTHERS = 22
NO_SPACES = ("jp", "cn", "cn_traditional")


def _break_at(text: str, at: int) -> str:
    """`text` with a line break at `at`, dropping a space there."""
    head, tail = text[:at].rstrip(" "), text[at:].lstrip(" ")
    return f"{head}\\n{tail}" if head and tail else text


def two_lines(text: str, suffix: str, join: int | None = None) -> str:
    """A long text on two lines: at `join` (where a variant's phrase meets the
    thing's name) when given, else at the space nearest the middle."""
    if len(text) <= LONG.get(suffix, LONG_OTHERS):
        return text
    if join is not None and 0 < join < len(text):
        return _break_at(text, join)
    spaces = [i for i, c in enumerate(text) if c == " "]
    if not spaces:
        return text
    return _break_at(text, min(spaces, key=lambda i: abs(i - len(text) / 2)))


def shown_name(thing: Thing, phrases: dict[str, dict[str, str]], variant: str, suffix: str) -> str:
    """The name as the string file holds it: long ones broken where the variant's
    phrase meets the thing's name."""
    name = item_name(thing, phrases, variant, suffix)
    phrase = phrases[variant][suffix]
    if phrase == "{n}":
        return two_lines(name, suffix) if suffix not in NO_SPACES else name
    start = phrase.index("{n}")
    join = start + len(thing.names[suffix]) if start == 0 else start
    if name[join:join + 1] == "の":  # a Japanese line never starts with its particle
        join += 1
    return two_lines(name, suffix, join)


def item_entries(items, words: dict[str, dict[str, str]]):
    """(descriptions, sub-descriptions) per language: lists of (key, text)."""
    table, phrases = things(), variants()
    unknown = sorted({it.picture for it in items if it.picture not in table})
    if unknown:
        raise TextError(f"{THINGS.name}: no row for {', '.join(unknown)}")
    wanted = [it.line2 for it in items]
    missing = sorted({w for w in wanted if w not in words})
    blank = sorted({f"{w!r} ({s})" for w in wanted if w in words for s in LANGUAGES if not words[w][s].strip()})
    if missing or blank:
        lines = [f"{VOCABULARY.name}: item texts without a translation:"]
        lines += [f"  missing row: {w!r}" for w in missing]
        lines += [f"  empty cell: {w}" for w in blank]
        raise TextError("\n".join(lines))
    names = {s: [] for s in LANGUAGES}
    seconds = {s: [] for s in LANGUAGES}
    for it in items:
        key = str(it.number) if it.kind == "small" else f"big_{it.number}"
        thing = table[it.picture]
        english = item_name(thing, phrases, it.variant, "en")
        if english != it.name:
            raise TextError(f"{it.kind} item {it.number}: the content table calls it {it.name!r}, "
                            f"{THINGS.name} and {VARIANTS.name} make {english!r}")
        for suffix in LANGUAGES:
            names[suffix].append((key, shown_name(thing, phrases, it.variant, suffix)))
            text = words[it.line2][suffix]
            check_translation(it.line2, text, f"{VOCABULARY.name} {it.line2!r} {suffix}")
            seconds[suffix].append((key, two_lines(text, suffix) if suffix not in NO_SPACES else text))
    for suffix in LANGUAGES:
        seen: dict[str, str] = {}
        for key, text in names[suffix]:
            if text in seen:
                raise TextError(f"{suffix}: items {seen[text]} and {key} are both called {text!r}")
            seen[text] = key
    return names, seconds


# --- writing -----------------------------------------------------------------


def all_files() -> dict[str, bytes]:
    """Every string file by its asset name, rendered and checked, nothing written."""
    interface = interface_entries()
    names, seconds = item_entries(_load_items(), vocabulary())
    files = {}
    for suffix in LANGUAGES:
        ui_name, desc_name, sub_name = file_names(suffix)
        files[ui_name] = render(interface[suffix], ui_name)
        files[desc_name] = render(names[suffix], desc_name)
        files[sub_name] = render(seconds[suffix], sub_name)
    return files


def build(out: pathlib.Path, jobs: int = 1) -> list[str]:
    """Writes every string file into `out`; returns the names of the files it changed.

    Forty-two small files take a fraction of a second, so `jobs` is not used."""
    del jobs
    out = pathlib.Path(out)
    changed = []
    for name, data in sorted(all_files().items()):
        if write_if_changed(out / name, data):
            changed.append(name)
    return changed
