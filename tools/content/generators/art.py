"""The game's drawing style as SVG building blocks: one palette, INK outlines, light from the top left.

Every shape is drawn the same way: a base colour, a darker crescent on its lower right (the same shape
shifted up-left and cut out of a dark copy), a soft highlight on its upper left, and an INK outline on
top. Sizes are in the picture's own pixels; outline widths scale with the picture so small icons stay
crisp and big pictures do not look thin.
"""
import itertools
import math
import os

from generators import svgkit

INK = svgkit.INK

# name: (light, base, dark)
PAL = {
    "red": ("#ff9a9c", "#ff5a5f", "#d03a4b"),
    "orange": ("#ffc08a", "#ff8c42", "#dc6228"),
    "gold": ("#fff1a8", "#ffd23f", "#eb9e1c"),
    "lime": ("#d6ff8f", "#a6e84a", "#6fb22f"),
    "green": ("#a8f07a", "#5fd35a", "#33a24a"),
    "mint": ("#a6f7da", "#3ddc97", "#1ea878"),
    "teal": ("#9af3ec", "#2fc3c9", "#1b8ea3"),
    "sky": ("#c4ecff", "#4cc9f0", "#2b8fd6"),
    "blue": ("#a9bcff", "#5a78f0", "#3a4cc0"),
    "violet": ("#d4b8ff", "#9d6bff", "#6a43d1"),
    "purple": ("#e6a8ff", "#bf5af2", "#8a34c0"),
    "pink": ("#ffbde0", "#ff70c8", "#d4479d"),
    "white": ("#ffffff", "#f3efff", "#cfc7ef"),
    "steel": ("#e4e7f7", "#b9c0e8", "#858bc0"),
    "slate": ("#8d93d6", "#5b62b0", "#3c4288"),
    "navy": ("#4f55a8", "#343a8c", "#232868"),
    "night": ("#33397e", "#242a66", "#171b4a"),
    "brown": ("#e0a878", "#b8774a", "#87502f"),
    "sand": ("#fff0c4", "#f3cf86", "#c99d55"),
    "rock": ("#b9a7d6", "#8c7bb0", "#5f5185"),
    "skin": ("#ffe2c8", "#f7c6a0", "#d9996f"),
    "glass": ("#e6fbff", "#62d6f5", "#2b8fd6"),
}

_ids = itertools.count()


def uid(prefix="s"):
    return f"{prefix}{next(_ids)}"


def light(name):
    return PAL[name][0]


def base(name):
    return PAL[name][1]


def dark(name):
    return PAL[name][2]


def ow(size):
    """Outline width for a picture whose main shape is `size` pixels across."""
    return max(1.5, min(6.0, size * 0.045))


def doc(w, h, body):
    return svgkit.svg_doc(w, h, body)


def save(out_dir, rel, svg):
    path = os.path.join(out_dir, rel)
    os.makedirs(os.path.dirname(path) or out_dir, exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(svg)


# ------------------------------------------------------------------ path helpers


def rrect(x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    return (f"M{x + r:.2f},{y:.2f} H{x + w - r:.2f} A{r:.2f},{r:.2f} 0 0 1 {x + w:.2f},{y + r:.2f} "
            f"V{y + h - r:.2f} A{r:.2f},{r:.2f} 0 0 1 {x + w - r:.2f},{y + h:.2f} H{x + r:.2f} "
            f"A{r:.2f},{r:.2f} 0 0 1 {x:.2f},{y + h - r:.2f} V{y + r:.2f} A{r:.2f},{r:.2f} 0 0 1 {x + r:.2f},{y:.2f} Z")


def circle(cx, cy, r):
    return (f"M{cx - r:.2f},{cy:.2f} A{r:.2f},{r:.2f} 0 1 0 {cx + r:.2f},{cy:.2f} "
            f"A{r:.2f},{r:.2f} 0 1 0 {cx - r:.2f},{cy:.2f} Z")


def ellipse(cx, cy, rx, ry):
    return (f"M{cx - rx:.2f},{cy:.2f} A{rx:.2f},{ry:.2f} 0 1 0 {cx + rx:.2f},{cy:.2f} "
            f"A{rx:.2f},{ry:.2f} 0 1 0 {cx - rx:.2f},{cy:.2f} Z")


def poly(points, close=True):
    d = "M" + " L".join(f"{x:.2f},{y:.2f}" for x, y in points)
    return d + (" Z" if close else "")


def star(cx, cy, outer, inner=None, points=5, rotation=-90.0):
    return svgkit.star_path(cx, cy, outer, inner if inner is not None else outer * 0.48, points, rotation)


def rounded_poly(points, r):
    """A closed polygon with its corners rounded by r (quadratic joins)."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        a = _towards(p1, p0, r)
        b = _towards(p1, p2, r)
        out.append((a, p1, b))
    d = f"M{out[0][0][0]:.2f},{out[0][0][1]:.2f}"
    for i, (a, p, b) in enumerate(out):
        if i:
            d += f" L{a[0]:.2f},{a[1]:.2f}"
        d += f" Q{p[0]:.2f},{p[1]:.2f} {b[0]:.2f},{b[1]:.2f}"
    return d + " Z"


def _towards(p, q, r):
    dx, dy = q[0] - p[0], q[1] - p[1]
    L = math.hypot(dx, dy) or 1.0
    k = min(r, L / 2) / L
    return (p[0] + dx * k, p[1] + dy * k)


def rotate_pts(points, deg, cx=0.0, cy=0.0):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


# ------------------------------------------------------------------ the shading recipe


def shaded(d, pal, size, shade=0.09, rim=0.055, outline=None, flat=False, extra=""):
    """One shape in the house style. `pal` is a palette name or (light, base, dark); `size` is the
    shape's extent in pixels (it sets the outline, the dark crescent on the lower right and the light
    rim on the upper left). `extra` is drawn inside the shape, under the outline."""
    lt, bs, dk = PAL[pal] if isinstance(pal, str) else pal
    w = ow(size) if outline is None else outline
    cid = uid("c")
    off, r = size * shade, size * rim
    parts = [f'<defs><clipPath id="{cid}"><path d="{d}"/></clipPath></defs>']
    if flat:
        parts.append(f'<path d="{d}" fill="{bs}"/>')
        if extra:
            parts.append(f'<g clip-path="url(#{cid})">{extra}</g>')
    else:
        lid = uid("l")
        parts.append(f'<defs><clipPath id="{lid}"><path d="{d}" transform="translate({-off:.2f},{-off:.2f})"/>'
                     f'</clipPath></defs>')
        parts.append(f'<path d="{d}" fill="{dk}"/>')
        parts.append(f'<g clip-path="url(#{cid})"><g clip-path="url(#{lid})">'
                     f'<path d="{d}" fill="{lt}"/>'
                     f'<path d="{d}" fill="{bs}" transform="translate({r:.2f},{r:.2f})"/>'
                     f'</g>{extra}</g>')
    if w > 0:
        parts.append(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{w:.2f}" stroke-linejoin="round"/>')
    return "".join(parts)


def clipped(d, body):
    """`body` drawn only inside the path d."""
    cid = uid("k")
    return f'<defs><clipPath id="{cid}"><path d="{d}"/></clipPath></defs><g clip-path="url(#{cid})">{body}</g>'


def gloss(x, y, w, h, colour="#ffffff", opacity=0.55):
    """A small rounded gloss mark (the top-left shine of a button or a ball)."""
    return f'<path d="{rrect(x, y, w, h, min(w, h) / 2)}" fill="{colour}" opacity="{opacity}"/>'


def group(body, transform=""):
    return f'<g transform="{transform}">{body}</g>' if transform else f"<g>{body}</g>"


def ink_path(d, width, fill="none", cap="round"):
    return (f'<path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="{width:.2f}" '
            f'stroke-linejoin="round" stroke-linecap="{cap}"/>')


def stroke(d, colour, width, cap="round", opacity=1.0):
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width:.2f}" stroke-linejoin="round" '
            f'stroke-linecap="{cap}" opacity="{opacity}"/>')


def fill(d, colour, opacity=1.0):
    return f'<path d="{d}" fill="{colour}" opacity="{opacity}"/>'
