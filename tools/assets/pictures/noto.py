"""The Noto emoji in vector form (the npm package @iconify-json/noto, Apache-2.0,
installed into node_modules/ by tools/setup.sh), drawn at any size with rsvg."""

import functools
import json
import pathlib

from .common import svg

ICONS = pathlib.Path(__file__).resolve().parents[3] / "node_modules" / "@iconify-json" / "noto" / "icons.json"


@functools.lru_cache(maxsize=1)
def _icon_set():
    return json.loads(ICONS.read_text(encoding="utf-8"))


def load():
    """Reads the set once; call before forking workers so that they share it."""
    _icon_set()


def body(name):
    """The SVG body of an icon and its (width, height) in its own units."""
    data = _icon_set()
    seen = set()
    while name not in data["icons"]:
        alias = data.get("aliases", {}).get(name)
        if alias is None or name in seen:
            raise KeyError(f"no Noto icon {name!r}")
        seen.add(name)
        name = alias["parent"]
    icon = data["icons"][name]
    return icon["body"], (icon.get("width", data.get("width", 16)), icon.get("height", data.get("height", 16)))


def exists(name):
    try:
        body(name)
        return True
    except KeyError:
        return False


def icon(name, side):
    """The icon drawn on a side x side transparent square, cropped to what it covers."""
    content, (w, h) = body(name)
    img = svg(content, w, h, side, side)
    box = img.getchannel("A").getbbox()
    return img.crop(box) if box else img
