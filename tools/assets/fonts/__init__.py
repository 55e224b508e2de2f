"""The game's two font files.

fonts/DIGITALDREAM.ttf  a seven-segment display face drawn here, for the auction
                        countdown ("05:00") and other digital read-outs.
fonts/Marker Felt.ttf   the hand-lettered face of the labels (prices, bids, totals):
                        Comic Neue Bold from the fonts-comic-neue package, with its
                        curves converted to TrueType outlines and renamed.

Both cover Latin only; letters of other scripts come from the engine's fallback faces.
"""

from __future__ import annotations

import pathlib

from . import digital, marker
from .common import write_if_changed

FILES = {
    "fonts/DIGITALDREAM.ttf": digital.build_font,
    "fonts/Marker Felt.ttf": marker.build_font,
}


def build(out: pathlib.Path, jobs: int = 1) -> None:
    del jobs  # two small files: not worth a pool
    out = pathlib.Path(out)
    for name, make in FILES.items():
        write_if_changed(out / name, make())
