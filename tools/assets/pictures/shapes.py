"""Vector building blocks in the house style: candy buttons with an ink
outline, a darker rim underneath and a gloss on top."""

from .common import INK, hexc, lin, rad, shade, svg, svg_text

_counter = [0]


def _uid(prefix):
    _counter[0] += 1
    return "%s%d" % (prefix, _counter[0])


def badge(w, h, color, shape="round", radius=None, rim=None, outline=True, gloss=True):
    """A button body filling a w x h canvas. Returns (defs, body) SVG strings.

    shape is "round" (circle / ellipse) or "rrect" (rounded rectangle).
    The rim is a darker copy below the face so the button looks raised.
    """
    sw = max(3.0, min(w, h) * 0.035)
    rim = rim if rim is not None else max(4.0, min(w, h) * 0.06)
    g = _uid("bg")
    gl = _uid("gl")
    defs = lin(g, [(0, shade(color, 1.28)), (0.55, color), (1, shade(color, 0.78))])
    defs += lin(gl, [(0, (255, 255, 255), 0.65), (1, (255, 255, 255), 0.0)])
    m = sw / 2 + 1
    fx, fy, fw, fh = m, m, w - 2 * m, h - 2 * m - rim
    stroke = f' stroke="{hexc(INK)}" stroke-width="{sw}"' if outline else ""
    if shape == "round":
        cx, cy, rx, ry = w / 2, fy + fh / 2, fw / 2, fh / 2
        body = f'<ellipse cx="{cx}" cy="{cy + rim}" rx="{rx}" ry="{ry}" fill="{hexc(shade(color, 0.55))}"{stroke}/>'
        body += f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="url(#{g})"{stroke}/>'
        if gloss:
            body += (f'<ellipse cx="{cx}" cy="{fy + fh * 0.3}" rx="{rx * 0.72}" ry="{ry * 0.36}" '
                     f'fill="url(#{gl})"/>')
    else:
        r = radius if radius is not None else min(fw, fh) * 0.22
        body = (f'<rect x="{fx}" y="{fy + rim}" width="{fw}" height="{fh}" rx="{r}" '
                f'fill="{hexc(shade(color, 0.55))}"{stroke}/>')
        body += f'<rect x="{fx}" y="{fy}" width="{fw}" height="{fh}" rx="{r}" fill="url(#{g})"{stroke}/>'
        if gloss:
            body += (f'<rect x="{fx + fw * 0.07}" y="{fy + fh * 0.06}" width="{fw * 0.86}" height="{fh * 0.42}" '
                     f'rx="{max(1, r * 0.8)}" fill="url(#{gl})"/>')
    return defs, body, (fx, fy, fw, fh)


def button(w, h, color, inner="", shape="round", radius=None, defs_extra=""):
    """Renders a badge with `inner` SVG drawn over its face."""
    defs, body, _ = badge(w, h, color, shape, radius)
    return svg(body + inner, w, h, defs=defs + defs_extra)


def label(x, y, text, size, fill="#ffffff"):
    """Bold lettering with a dark ink outline, as on every button."""
    return svg_text(x, y, text, size, fill=fill, stroke=hexc(INK), stroke_w=max(2, size * 0.16))


def gloss_stops(color):
    return [(0, shade(color, 1.3)), (0.5, color), (1, shade(color, 0.7))]


__all__ = ["badge", "button", "label", "gloss_stops", "rad", "lin"]
