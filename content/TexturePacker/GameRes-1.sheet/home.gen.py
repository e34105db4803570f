"""The home planet's chest with its glow, and the ships that pass behind and before the planet."""
import math

from generators import art
from generators.art import INK, circle, ellipse, fill, rrect, shaded


def chest():
    """A treasure chest, 96 x 84, centred on the middle (the touch reaches 72 from the centre)."""
    w, h = 96, 84
    body = shaded(rrect(8, 38, 80, 42, 8), "brown", 80)
    lid = "M8,42 V30 C8,12 88,12 88,30 V42 Z"
    body += shaded(lid, "brown", 80, extra=f'<path d="M0,22 H96" stroke="{art.light("brown")}" stroke-width="3" opacity="0.6"/>')
    for x in (22, 66):
        body += shaded(rrect(x, 16, 10, 64, 3), "gold", 30, outline=2.5)
    body += f'<path d="M8,42 H88" stroke="{INK}" stroke-width="3"/>'
    body += shaded(rrect(39, 36, 18, 20, 5), "gold", 24, outline=2.5)
    body += fill(circle(48, 44, 3), INK)
    body += fill(art.poly([(46.5, 45), (49.5, 45), (50.5, 51), (45.5, 51)]), INK)
    for x, y in ((16, 50), (80, 50), (16, 72), (80, 72)):
        body += fill(circle(x, y, 2.2), art.light("gold"))
    return w, h, body


def chest_glow():
    s = 180
    rays = ""
    for k in range(12):
        a = k * math.pi / 6
        p = [(90, 90), (90 + 88 * math.cos(a - 0.12), 90 + 88 * math.sin(a - 0.12)), (90 + 88 * math.cos(a + 0.12), 90 + 88 * math.sin(a + 0.12))]
        rays += fill(art.poly(p), "#fff3b8", 0.35)
    body = ('<defs><radialGradient id="g"><stop offset="0" stop-color="#fff6c8" stop-opacity="0.95"/>'
            '<stop offset="0.45" stop-color="#ffd23f" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="#ffb03a" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="m"><stop offset="0.3" stop-color="#fff" stop-opacity="1"/>'
            '<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>'
            '<mask id="k"><circle cx="90" cy="90" r="90" fill="url(#m)"/></mask></defs>')
    body += f'<g mask="url(#k)">{rays}</g><circle cx="90" cy="90" r="90" fill="url(#g)"/>'
    return s, s, body


def ship(kind, i, n=4):
    """Passing ships, flying right; blinking lights and a flickering thruster."""
    t = i / n
    blink = i % 2 == 0
    flick = 1 + 0.25 * math.sin(t * 2 * math.pi * 2)
    if kind == 0:     # a little shuttle
        w, h = 120, 56
        body = fill(f"M14,{28 - 7 * flick:.1f} L{14 - 14 * flick:.1f},28 L14,{28 + 7 * flick:.1f} Z", art.base("orange"))
        body += shaded("M14,18 H70 C92,18 110,24 114,30 C110,36 92,42 70,42 H14 Z", "white", 60)
        body += shaded("M30,18 L44,4 H56 L52,18 Z", "sky", 30, outline=2.5)
        body += shaded("M30,42 L44,52 H56 L52,42 Z", "sky", 30, outline=2.5)
        for x in (64, 80):
            body += shaded(circle(x, 28, 5), "glass", 12, outline=2)
        body += fill(circle(108, 30, 3), "#ff5a5f" if blink else "#7a2a30")
    elif kind == 1:   # a cargo freighter with containers
        w, h = 160, 64
        body = fill(f"M12,{32 - 9 * flick:.1f} L{12 - 12 * flick:.1f},32 L12,{32 + 9 * flick:.1f} Z", art.base("sky"))
        body += shaded(rrect(12, 20, 120, 26, 8), "steel", 80)
        for k, pal in enumerate(("red", "gold", "mint", "violet")):
            body += shaded(rrect(22 + k * 24, 8, 22, 18, 3), pal, 24, outline=2.5)
        body += shaded("M128,18 H140 C154,18 158,32 158,33 C158,34 154,48 140,48 H128 Z", "blue", 40)
        body += shaded(circle(146, 30, 4.5), "glass", 10, outline=2)
        body += fill(circle(20, 52, 3), "#5fd35a" if blink else "#2a5a2a")
    else:             # a flying saucer
        w, h = 100, 56
        body = shaded("M30,26 C30,8 70,8 70,26 Z", "glass", 40)
        body += shaded(ellipse(50, 32, 46, 14), "violet", 90)
        for k in range(5):
            on = (k + i) % 2 == 0
            body += fill(circle(18 + k * 16, 34, 3.5), "#fff3b8" if on else art.dark("violet"))
        body += fill(ellipse(50, 48, 16 * flick, 4), "#8ff5e8", 0.6)
    return w, h, body


def generate(out_dir, params):
    def put(rel, picture):
        w, h, body = picture
        art.save(out_dir, rel, art.doc(w, h, body))

    put("scene/chest/chest.svg", chest())
    put("scene/chest/light.svg", chest_glow())
    for kind in range(3):
        for i in range(4):
            put(f"scene/ship/{kind}/{i}.svg", ship(kind, i))
