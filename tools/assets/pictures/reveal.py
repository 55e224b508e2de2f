"""The reveal: the big "next" arrow at the right edge of the screen."""

from . import shapes
from .common import GREEN, INK, hexc, pressed

GROUP = "Reveal"


def next_button():
    w, h = 280, 512
    arrow = (f'<path d="M78 120 L208 246 L78 372 L78 300 L40 300 L40 192 L78 192 Z" fill="#ffffff" '
             f'stroke="{hexc(INK)}" stroke-width="12" stroke-linejoin="round"/>')
    return shapes.button(w, h, GREEN, arrow, shape="rrect", radius=70)


def jobs():
    return [(GROUP, 1, build_all, ())]


def build_all():
    b = next_button()
    yield "next_btn.png", b
    yield "next_btn_sel.png", pressed(b)
