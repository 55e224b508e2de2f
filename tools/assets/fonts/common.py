"""Shared by the font builders: fixed timestamps and byte-stable saving."""

from __future__ import annotations

import io
import os
import pathlib

from fontTools.ttLib import TTFont

# 2024-01-01 00:00 UTC in the seconds-since-1904 of the 'head' table, so every
# build of a font has the same bytes.
FIXED_TIME = 3786825600


def to_bytes(font: TTFont) -> bytes:
    font.recalcTimestamp = False
    font["head"].created = FIXED_TIME
    font["head"].modified = FIXED_TIME
    buf = io.BytesIO()
    font.save(buf, reorderTables=True)
    return buf.getvalue()


def write_if_changed(path: pathlib.Path, data: bytes) -> bool:
    try:
        if path.read_bytes() == data:
            return False
    except FileNotFoundError:
        pass
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".tmp")
    tmp.write_bytes(data)
    os.replace(tmp, path)
    return True
