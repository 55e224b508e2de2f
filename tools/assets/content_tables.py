#!/usr/bin/python3
"""Writes the C++ value tables declared in game/content/ContentTables.h.

Both copies of each table come from the same list, so they agree by construction.
Usage: content_tables.py --out FILE
"""

from __future__ import annotations

import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import content  # noqa: E402


def table(name: str, values: list[int]) -> str:
    rows = []
    for start in range(0, len(values), 16):
        rows.append("    " + ", ".join(str(v) for v in values[start:start + 16]) + ",")
    return f"const int {name}[{len(values)}] = {{\n" + "\n".join(rows) + "\n};\n"


def render(items: list[content.Item]) -> str:
    small = [0] + [it.value for it in items if it.kind == "small"]
    big = [0] + [it.value for it in items if it.kind == "big"]
    parts = [
        "// Generated from game/content/items.tsv by tools/assets/content_tables.py. Do not edit.\n",
        '#include "game/content/ContentTables.h"\n',
        f"static_assert(viso_daiktu_paveiksliuku == {len(small) - 1});\n",
        f"static_assert(viso_dideliu_daiktu_paveiksliuku == {len(big) - 1});\n",
    ]
    for name in ("daiktu_vertes", "vertes"):
        parts.append(table(name, small))
    for name in ("dideliu_daiktu_vertes", "dideliu_daiktu_vertes1"):
        parts.append(table(name, big))
    return "\n".join(parts)


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, type=pathlib.Path)
    ap.add_argument("--table", type=pathlib.Path, default=None, help="content table (default: the game's)")
    args = ap.parse_args()
    try:
        text = render(content.load_items(args.table))
    except (OSError, content.ContentError) as e:
        print(f"content_tables: {e}", file=sys.stderr)
        return 1
    args.out.parent.mkdir(parents=True, exist_ok=True)
    # Rewrite only on change, so the game library is not recompiled needlessly.
    if not args.out.exists() or args.out.read_text(encoding="utf-8") != text:
        tmp = args.out.with_suffix(".tmp")
        tmp.write_text(text, encoding="utf-8")
        tmp.replace(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
