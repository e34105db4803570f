"""The game's icons, each drawn into a square box of side s with its origin at the top left, in the
house style (art.shaded shapes, INK outlines, light from the top left). The same function draws an
icon at every size it is used, so a coin on a button and a coin in a popup are the same coin."""
import math

from generators import art
from generators.art import INK, PAL, circle, ellipse, fill, poly, rrect, shaded, stroke


def _t(x, y, k=1.0, rot=0.0):
    return f'translate({x:.2f},{y:.2f}) rotate({rot:.2f}) scale({k:.4f})'


def coin(s):
    c, r = s / 2, s * 0.44
    body = shaded(circle(c, c, r), "gold", s, shade=0.08)
    body += f'<circle cx="{c:.2f}" cy="{c:.2f}" r="{r * 0.7:.2f}" fill="none" stroke="{art.dark("gold")}" stroke-width="{s * 0.05:.2f}"/>'
    body += fill(art.star(c, c + s * 0.01, r * 0.45, r * 0.2), art.dark("gold"))
    body += fill(art.star(c - s * 0.015, c - s * 0.01, r * 0.45, r * 0.2), art.light("gold"))
    body += art.gloss(c - r * 0.62, c - r * 0.72, r * 0.5, r * 0.22, opacity=0.7)
    return body


def diamond(s):
    x0, x1 = s * 0.08, s * 0.92
    top, mid, bot = s * 0.18, s * 0.40, s * 0.9
    outline = [(s * 0.28, top), (s * 0.72, top), (x1, mid), (s / 2, bot), (x0, mid)]
    d = poly(outline)
    body = shaded(d, "sky", s, shade=0.06)
    facets = [
        ([(s * 0.28, top), (s * 0.4, mid), (x0, mid)], art.light("sky")),
        ([(s * 0.28, top), (s * 0.72, top), (s * 0.6, mid), (s * 0.4, mid)], "#9be7ff"),
        ([(s * 0.72, top), (x1, mid), (s * 0.6, mid)], art.base("sky")),
        ([(x0, mid), (s * 0.4, mid), (s / 2, bot)], "#7fdcfa"),
        ([(s * 0.6, mid), (x1, mid), (s / 2, bot)], art.dark("sky")),
    ]
    inner = "".join(fill(poly(p), c) for p, c in facets)
    body = art.clipped(d, inner) + f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{art.ow(s):.2f}" stroke-linejoin="round"/>'
    body += stroke(f"M{s * 0.26:.2f},{s * 0.3:.2f} L{s * 0.34:.2f},{s * 0.24:.2f}", "#ffffff", s * 0.05)
    return body


def person(s, suit="white", accent="orange"):
    """A little astronaut's head and shoulders."""
    c = s / 2
    body = shaded(rrect(s * 0.18, s * 0.58, s * 0.64, s * 0.44, s * 0.2), suit, s * 0.8)
    body += fill(rrect(s * 0.42, s * 0.66, s * 0.16, s * 0.12, s * 0.04), art.base(accent))
    body += shaded(circle(c, s * 0.38, s * 0.28), suit, s * 0.6)
    body += shaded(rrect(c - s * 0.19, s * 0.27, s * 0.38, s * 0.22, s * 0.1), "glass", s * 0.4, rim=0.1)
    body += art.gloss(c - s * 0.14, s * 0.3, s * 0.1, s * 0.05, opacity=0.8)
    return body


def jigsaw(s, pal="orange"):
    k = s / 100.0
    d = ("M22,30 H40 C36,16 64,16 60,30 H78 V48 C92,44 92,72 78,68 V86 H22 V68 C36,72 36,44 22,48 Z")
    return f'<g transform="scale({k:.4f})">{shaded(d, pal, 100)}</g>'


def play_badge(s, cx, cy, r):
    body = shaded(circle(cx, cy, r), "red", r * 2)
    tri = poly([(cx - r * 0.32, cy - r * 0.45), (cx + r * 0.5, cy), (cx - r * 0.32, cy + r * 0.45)])
    return body + fill(tri, "#ffffff")


def pieces_ads(s):
    return jigsaw(s * 0.9, "violet") + play_badge(s, s * 0.72, s * 0.72, s * 0.24)


def check(s, pal="green"):
    c = s / 2
    body = shaded(circle(c, c, s * 0.44), pal, s)
    d = f"M{s * 0.28:.2f},{s * 0.52:.2f} L{s * 0.44:.2f},{s * 0.68:.2f} L{s * 0.74:.2f},{s * 0.36:.2f}"
    body += stroke(d, INK, s * 0.17) + stroke(d, "#ffffff", s * 0.09)
    return body


def plus(s, pal="gold"):
    a, b, lo, hi = s * 0.36, s * 0.64, s * 0.1, s * 0.9
    pts = [(a, lo), (b, lo), (b, a), (hi, a), (hi, b), (b, b), (b, hi), (a, hi), (a, b), (lo, b), (lo, a), (a, a)]
    return shaded(art.rounded_poly(pts, s * 0.05), pal, s)


def bubble(s, pal="white"):
    d = (f"M{s * 0.2:.2f},{s * 0.14:.2f} H{s * 0.8:.2f} Q{s * 0.94:.2f},{s * 0.14:.2f} {s * 0.94:.2f},{s * 0.28:.2f} "
         f"V{s * 0.6:.2f} Q{s * 0.94:.2f},{s * 0.74:.2f} {s * 0.8:.2f},{s * 0.74:.2f} H{s * 0.46:.2f} "
         f"L{s * 0.26:.2f},{s * 0.92:.2f} L{s * 0.3:.2f},{s * 0.74:.2f} H{s * 0.2:.2f} "
         f"Q{s * 0.06:.2f},{s * 0.74:.2f} {s * 0.06:.2f},{s * 0.6:.2f} V{s * 0.28:.2f} "
         f"Q{s * 0.06:.2f},{s * 0.14:.2f} {s * 0.2:.2f},{s * 0.14:.2f} Z")
    return shaded(d, pal, s)


def comment(s):
    body = bubble(s)
    for i, x in enumerate((0.3, 0.5, 0.7)):
        body += fill(art.star(s * x, s * 0.44, s * 0.1, s * 0.045), art.base("gold"))
        body += art.ink_path(art.star(s * x, s * 0.44, s * 0.1, s * 0.045), s * 0.025)
    return body


def lifebuoy(s, cx=None, cy=None, r=None):
    cx = s / 2 if cx is None else cx
    cy = s / 2 if cy is None else cy
    r = s * 0.42 if r is None else r
    ring = (circle(cx, cy, r) + " " + circle(cx, cy, r * 0.52)).replace("Z M", "Z M")
    cid = art.uid("b")
    body = (f'<defs><clipPath id="{cid}"><path d="{circle(cx, cy, r)}"/></clipPath></defs>')
    body += f'<path d="{circle(cx, cy, r)}" fill="{art.base("white")}"/>'
    segs = ""
    for k in range(4):
        a0 = math.radians(-70 + k * 90)
        a1 = math.radians(-20 + k * 90)
        pts = [(cx, cy), (cx + 2 * r * math.cos(a0), cy + 2 * r * math.sin(a0)),
               (cx + 2 * r * math.cos(a1), cy + 2 * r * math.sin(a1))]
        segs += fill(poly(pts), art.base("red"))
    body += f'<g clip-path="url(#{cid})">{segs}' \
            f'<path d="{circle(cx + r * 0.08, cy + r * 0.08, r)}" fill="none" stroke="{INK}" stroke-opacity="0.25" stroke-width="{r * 0.16:.2f}"/></g>'
    body += f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.52:.2f}" fill="#0d1238" opacity="0"/>'
    body += art.ink_path(circle(cx, cy, r), art.ow(r * 2))
    body += f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.5:.2f}" fill="{art.dark("navy")}" stroke="{INK}" stroke-width="{art.ow(r * 2):.2f}"/>'
    return body


def rescue(s, variant=0):
    """0: the auto-rescue offer (lifebuoy), 1: rescue running (lifebuoy with a person), 2: refugees."""
    if variant == 2:
        return person(s * 0.8, "white", "orange").replace("<g", "<g") + \
            f'<g transform="translate({s * 0.35:.2f},{s * 0.3:.2f}) scale(0.65)">{person(s, "mint", "gold")}</g>'
    body = lifebuoy(s)
    if variant == 1:
        body += f'<g transform="translate({s * 0.25:.2f},{s * 0.2:.2f}) scale(0.5)">{person(s, "white", "orange")}</g>'
    return body


def rocket(s, pal="red", tilt=0.0):
    k = s / 100.0
    b = ("M50,6 C66,18 72,40 70,64 L68,80 L32,80 L30,64 C28,40 34,18 50,6 Z")
    body = shaded("M30,56 C16,62 12,78 14,94 L32,84 Z", pal, 40, outline=4)
    body += shaded("M70,56 C84,62 88,78 86,94 L68,84 Z", pal, 40, outline=4)
    body += shaded(b, "white", 70, outline=4.5,
                   extra=fill("M20,0 H80 V26 C62,32 38,32 20,26 Z", art.base(pal)))
    body += shaded(circle(50, 44, 10), "glass", 22, outline=3.5)
    body += shaded("M38,80 H62 L58,92 H42 Z", "steel", 24, outline=3.5)
    return f'<g transform="translate({s / 2:.2f},{s / 2:.2f}) rotate({tilt:.2f}) scale({k:.4f}) translate(-50,-50)">{body}</g>'


def flame(s, cx, top, w, h):
    d = f"M{cx - w / 2:.2f},{top:.2f} C{cx - w / 2:.2f},{top + h * 0.5:.2f} {cx - w * 0.1:.2f},{top + h * 0.8:.2f} {cx:.2f},{top + h:.2f} " \
        f"C{cx + w * 0.1:.2f},{top + h * 0.8:.2f} {cx + w / 2:.2f},{top + h * 0.5:.2f} {cx + w / 2:.2f},{top:.2f} Z"
    inner = f"M{cx - w / 4:.2f},{top:.2f} C{cx - w / 4:.2f},{top + h * 0.4:.2f} {cx:.2f},{top + h * 0.6:.2f} {cx:.2f},{top + h * 0.7:.2f} " \
            f"C{cx:.2f},{top + h * 0.6:.2f} {cx + w / 4:.2f},{top + h * 0.4:.2f} {cx + w / 4:.2f},{top:.2f} Z"
    return shaded(d, "orange", w * 1.5) + fill(inner, art.base("gold"))


def planet(s, pal="violet", ring="gold"):
    c, r = s / 2, s * 0.3
    back_ring = f'<path d="M{c - r * 1.55:.2f},{c + r * 0.1:.2f} A{r * 1.55:.2f},{r * 0.5:.2f} -12 0 1 {c + r * 1.55:.2f},{c - r * 0.25:.2f}" ' \
                f'fill="none" stroke="{INK}" stroke-width="{s * 0.12:.2f}" stroke-linecap="round"/>' \
                f'<path d="M{c - r * 1.55:.2f},{c + r * 0.1:.2f} A{r * 1.55:.2f},{r * 0.5:.2f} -12 0 1 {c + r * 1.55:.2f},{c - r * 0.25:.2f}" ' \
                f'fill="none" stroke="{art.dark(ring)}" stroke-width="{s * 0.05:.2f}" stroke-linecap="round"/>'
    ball = shaded(circle(c, c, r), pal, r * 2,
                  extra=fill(ellipse(c + r * 0.3, c - r * 0.35, r * 0.35, r * 0.18), art.light(pal), 0.8) +
                  fill(ellipse(c - r * 0.2, c + r * 0.35, r * 0.5, r * 0.16), art.dark(pal), 0.7))
    front = f'<path d="M{c - r * 1.55:.2f},{c + r * 0.1:.2f} A{r * 1.55:.2f},{r * 0.5:.2f} -12 0 0 {c + r * 1.55:.2f},{c - r * 0.25:.2f}" ' \
            f'fill="none" stroke="{INK}" stroke-width="{s * 0.12:.2f}" stroke-linecap="round"/>' \
            f'<path d="M{c - r * 1.55:.2f},{c + r * 0.1:.2f} A{r * 1.55:.2f},{r * 0.5:.2f} -12 0 0 {c + r * 1.55:.2f},{c - r * 0.25:.2f}" ' \
            f'fill="none" stroke="{art.base(ring)}" stroke-width="{s * 0.05:.2f}" stroke-linecap="round"/>'
    return back_ring + ball + front


def satellite(s, pal="steel", panel="blue"):
    k = s / 100.0
    body = ""
    for x in (6, 66):
        body += shaded(rrect(x, 38, 28, 24, 3), panel, 30, outline=3.5,
                       extra=stroke(f"M{x + 14},38 V62 M{x},50 H{x + 28}", art.light(panel), 2.5))
    body += stroke("M34,50 H66", INK, 7) + stroke("M34,50 H66", art.base("steel"), 3)
    body += shaded(rrect(36, 30, 28, 40, 8), "gold", 40, outline=4)
    body += stroke("M50,30 V16", INK, 5) + shaded(circle(50, 13, 6), "red", 12, outline=3)
    body += shaded(circle(50, 50, 7), "glass", 14, outline=3)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def badge_2x(s):
    body = coin(s * 0.8)
    k = s / 100.0
    txt = (f'<g transform="scale({k:.4f})"><text x="70" y="92" text-anchor="middle" font-family="Comfortaa" '
           f'font-weight="bold" font-size="46" fill="{INK}" stroke="{INK}" stroke-width="12" stroke-linejoin="round">x2</text>'
           f'<text x="70" y="92" text-anchor="middle" font-family="Comfortaa" font-weight="bold" font-size="46" '
           f'fill="#ffffff">x2</text></g>')
    return body + txt


def arrow_up(cx, cy, w, h, pal="green"):
    pts = [(cx, cy - h / 2), (cx + w / 2, cy), (cx + w / 4, cy), (cx + w / 4, cy + h / 2), (cx - w / 4, cy + h / 2),
           (cx - w / 4, cy), (cx - w / 2, cy)]
    return shaded(art.rounded_poly(pts, w * 0.06), pal, w)


def swap_arrows(s, pal="sky"):
    k = s / 100.0
    a = "M18,40 C22,20 52,12 70,26 L76,18 L84,46 L56,44 L64,36 C52,26 34,30 30,42 Z"
    b = "M82,60 C78,80 48,88 30,74 L24,82 L16,54 L44,56 L36,64 C48,74 66,70 70,58 Z"
    return f'<g transform="scale({k:.4f})">{shaded(a, pal, 70)}{shaded(b, pal, 70)}</g>'


def seat(s, pal="sky"):
    k = s / 100.0
    body = shaded(rrect(28, 10, 44, 58, 14), pal, 60)
    body += shaded(rrect(18, 56, 64, 22, 10), pal, 60)
    body += stroke("M30,80 L26,94 M70,80 L74,94", INK, 7) + stroke("M30,80 L26,94 M70,80 L74,94", art.base("steel"), 3)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def gear(s, pal="steel"):
    c = s / 2
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = s * (0.46 if (i % 4) in (1, 2) else 0.36)
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    body = shaded(art.rounded_poly(pts, s * 0.02), pal, s)
    body += f'<circle cx="{c:.2f}" cy="{c:.2f}" r="{s * 0.15:.2f}" fill="{art.dark("navy")}" stroke="{INK}" stroke-width="{art.ow(s):.2f}"/>'
    return body


def trophy(s, emblem="person"):
    k = s / 100.0
    body = shaded("M14,18 C4,18 4,44 24,48 L28,42 C16,40 14,28 20,26 Z", "gold", 40, outline=4)
    body += shaded("M86,18 C96,18 96,44 76,48 L72,42 C84,40 86,28 80,26 Z", "gold", 40, outline=4)
    body += shaded("M20,10 H80 V30 C80,52 64,62 50,62 C36,62 20,52 20,30 Z", "gold", 70, outline=5)
    body += shaded(rrect(42, 60, 16, 16, 3), "gold", 20, outline=4)
    body += shaded(rrect(26, 74, 48, 18, 5), "brown", 40, outline=4.5)
    if emblem == "rocket":
        body += f'<g transform="translate(34,14) scale(0.32)">{rocket(100, "red")}</g>'
    else:
        body += f'<g transform="translate(35,14) scale(0.30)">{person(100, "white", "orange")}</g>'
    return f'<g transform="scale({k:.4f})">{body}</g>'


def calendar(s):
    k = s / 100.0
    body = shaded(rrect(10, 18, 80, 74, 12), "white", 80, outline=5)
    body += art.clipped(rrect(10, 18, 80, 74, 12), fill("M0,0 H100 V40 H0 Z", art.base("red")))
    body += art.ink_path("M10,40 H90", 4)
    for x in (30, 70):
        body += shaded(rrect(x - 5, 8, 10, 20, 5), "steel", 16, outline=3.5)
    d = "M32,64 L45,77 L70,52"
    body += stroke(d, INK, 13) + stroke(d, art.base("green"), 7)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def speaker(s, on=True):
    k = s / 100.0
    body = shaded("M14,38 H32 L56,16 V84 L32,62 H14 Z", "white", 70, outline=5)
    if on:
        body += stroke("M66,36 C74,44 74,56 66,64", INK, 10) + stroke("M66,36 C74,44 74,56 66,64", art.base("sky"), 5)
        body += stroke("M76,24 C92,40 92,60 76,76", INK, 10) + stroke("M76,24 C92,40 92,60 76,76", art.base("sky"), 5)
    else:
        body += stroke("M66,36 L90,64 M90,36 L66,64", INK, 12) + stroke("M66,36 L90,64 M90,36 L66,64", art.base("red"), 6)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def note(s, on=True):
    k = s / 100.0
    body = shaded("M36,20 L84,8 V64 L76,64 V26 L44,34 V72 L36,72 Z", "white", 70, outline=5)
    body += shaded(ellipse(30, 74, 14, 11), "white", 28, outline=4.5)
    body += shaded(ellipse(72, 66, 14, 11), "white", 28, outline=4.5)
    if not on:
        body += stroke("M14,14 L88,88", INK, 13) + stroke("M14,14 L88,88", art.base("red"), 7)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def video(s):
    k = s / 100.0
    body = shaded(rrect(6, 18, 72, 64, 14), "red", 70, outline=5)
    body += shaded("M76,40 L96,28 V72 L76,60 Z", "red", 30, outline=4.5)
    body += fill(poly([(30, 34), (58, 50), (30, 66)]), "#ffffff")
    return f'<g transform="scale({k:.4f})">{body}</g>'


def cart(s):
    k = s / 100.0
    body = stroke("M6,20 H22 L32,66 H80", INK, 9) + stroke("M6,20 H22 L32,66 H80", art.base("steel"), 4)
    body += shaded("M24,30 H90 L82,58 H30 Z", "steel", 60, outline=4.5)
    for x in (38, 74):
        body += shaded(circle(x, 80, 8), "navy", 16, outline=3.5)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def chain(s, pal="steel"):
    k = s / 100.0
    body = ""
    for (x, y, a) in ((34, 60, -45), (66, 40, -45)):
        d = rrect(-26, -14, 52, 28, 14)
        inner = rrect(-14, -5, 28, 10, 5)
        body += f'<g transform="translate({x},{y}) rotate({a})">' + shaded(d, pal, 50, outline=5) + \
            f'<path d="{inner}" fill="{art.dark("night")}" stroke="{INK}" stroke-width="4"/></g>'
    return f'<g transform="scale({k:.4f})">{body}</g>'


def wifi(s, bars=3, cross=False):
    k = s / 100.0
    body = ""
    for i, r in enumerate((16, 32, 48)):
        lit = i < bars
        d = f"M{50 - r * 0.8:.2f},{78 - r * 0.6:.2f} A{r:.2f},{r:.2f} 0 0 1 {50 + r * 0.8:.2f},{78 - r * 0.6:.2f}"
        body += stroke(d, INK, 14) + stroke(d, art.base("mint") if lit else art.base("slate"), 7)
    body += shaded(circle(50, 80, 7), "mint" if bars else "slate", 14, outline=3.5)
    if cross:
        body += shaded(circle(76, 28, 16), "red", 32, outline=4)
        body += stroke("M70,22 L82,34 M82,22 L70,34", "#ffffff", 5)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def cloud_alert(s):
    k = s / 100.0
    d = "M22,74 C6,74 6,50 22,48 C22,28 46,22 54,36 C62,24 86,30 82,50 C96,52 96,74 80,74 Z"
    body = shaded(d, "white", 80, outline=5)
    body += shaded(rrect(46, 40, 10, 22, 5), "red", 20, outline=3) + shaded(circle(51, 68, 4), "red", 8, outline=2.5)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def shield(s, pal="sky"):
    k = s / 100.0
    d = "M50,8 C64,16 78,18 88,18 C88,56 76,80 50,94 C24,80 12,56 12,18 C22,18 36,16 50,8 Z"
    body = shaded(d, pal, 80, outline=5)
    body += fill(poly([(42, 36), (64, 50), (42, 64)]), "#ffffff")
    body += stroke("M22,84 L82,20", INK, 11) + stroke("M22,84 L82,20", art.base("red"), 5)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def tower(s):
    k = s / 100.0
    body = shaded("M30,94 L42,14 H58 L70,94 Z", "steel", 60, outline=4.5,
                  extra=stroke("M36,70 L64,44 M36,44 L64,70 M40,30 L60,30 M34,78 L66,78", art.dark("steel"), 3))
    body += shaded(circle(50, 12, 7), "gold", 14, outline=3)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def landing(s):
    """Parachute carrying a capsule down to a surface."""
    k = s / 100.0
    body = shaded("M10,44 C10,10 90,10 90,44 C80,38 70,38 62,44 C56,38 44,38 38,44 C30,38 20,38 10,44 Z", "orange", 80,
                  outline=4.5, extra=fill("M38,0 H62 V46 H38 Z", art.light("orange")))
    body += stroke("M12,44 L44,74 M38,44 L46,72 M62,44 L54,72 M88,44 L56,74", INK, 3)
    body += shaded(rrect(40, 66, 20, 20, 8), "white", 24, outline=3.5)
    body += stroke("M6,92 H94", INK, 6) + stroke("M6,92 H94", art.base("mint"), 2.5)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def flag(s, pal="red"):
    k = s / 100.0
    body = stroke("M24,8 V96", INK, 11) + stroke("M24,8 V96", art.base("steel"), 5)
    body += shaded("M28,12 C48,4 62,22 86,14 V54 C62,62 48,44 28,52 Z", pal, 60, outline=5)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def red_dot(s):
    return shaded(circle(s / 2, s / 2, s * 0.4), "red", s) + art.gloss(s * 0.28, s * 0.24, s * 0.2, s * 0.12, opacity=0.8)


def star_icon(s, earned=True):
    if earned:
        return shaded(art.star(s / 2, s * 0.53, s * 0.46, s * 0.22), "gold", s, shade=0.07)
    return shaded(art.star(s / 2, s * 0.53, s * 0.46, s * 0.22), "night", s, shade=0.07)


def hand(s, pal="white"):
    """A cartoon glove pointing up with its index finger; the fingertip is at (0.40 s, 0.04 s)."""
    k = s / 100.0
    d = ("M34,8 C34,2 46,2 46,8 L46,46 C48,40 58,40 58,48 L58,52 C60,46 70,46 70,54 L70,58 C72,52 82,52 82,60 "
         "L82,74 C82,88 72,98 58,98 L46,98 C36,98 28,92 24,84 L14,64 C10,56 18,50 24,56 L34,66 Z")
    body = shaded(d, pal, 80, outline=5)
    body += art.stroke("M58,52 V62 M70,58 V66", art.dark(pal), 3)
    body += shaded(rrect(40, 88, 38, 12, 5), "orange", 30, outline=4)
    return f'<g transform="scale({k:.4f})">{body}</g>'


def hand_right(s, pal="white"):
    """The same glove pointing right; the fingertip is at (0.96 s, 0.40 s) of a box s wide."""
    return f'<g transform="translate({s:.2f},0) rotate(90)">{hand(s, pal)}</g>'
