"""Shared by the font builders: fixed timestamps and byte-stable saving."""

from __future__ import annotations

import io

from assetio import write_if_changed  # noqa: F401 (the font builders write through it)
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
