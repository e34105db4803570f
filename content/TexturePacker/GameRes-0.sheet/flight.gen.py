"""The launch site, the flight's effects and the timing switch.

Pictures that are drawn additively (the tower lamp, the sky, the record line, the rank words, the
explosion, the record burst) are bright on transparency without ink outlines: additive drawing adds
light, so an ink line would vanish and a dark fill would do nothing.
"""
import math

import numpy as np

from generators import art, icons as I, stones
from generators.art import INK, circle, ellipse, fill, rrect, shaded

RING_OUT, RING_IN = 104, 80          # the timing ring's band (radius)
RING_MID = (RING_OUT + RING_IN) / 2


def save(out_dir, rel, w, h, body):
    art.save(out_dir, rel, art.doc(w, h, body))


def glow(cx, cy, r, colour="#ffffff", core=0.9, uid="g"):
    return (f'<defs><radialGradient id="{uid}"><stop offset="0" stop-color="{colour}" stop-opacity="{core}"/>'
            f'<stop offset="0.35" stop-color="{colour}" stop-opacity="{core * 0.55:.3f}"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient></defs>'
            f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="url(#{uid})"/>')


def tower():
    w, h = 44, 520
    steel = art.PAL["steel"]
    body = ""
    for x in (7, 37):
        body += f'<rect x="{x - 4}" y="40" width="8" height="{h - 40}" fill="{steel[1]}" stroke="{INK}" stroke-width="2.5"/>'
        body += f'<rect x="{x - 2.5}" y="42" width="2.5" height="{h - 44}" fill="{steel[0]}"/>'
    for y in range(60, h, 46):
        body += art.stroke(f"M9,{y} L35,{y + 40} M35,{y} L9,{y + 40}", INK, 4.5) + \
            art.stroke(f"M9,{y} L35,{y + 40} M35,{y} L9,{y + 40}", steel[2], 2)
        body += f'<rect x="3" y="{y - 3}" width="38" height="6" rx="2" fill="{art.base("red")}" stroke="{INK}" stroke-width="2"/>'
    # the lamp housing at (12, 490) from the bottom left
    body += f'<rect x="2" y="16" width="40" height="26" rx="6" fill="{steel[2]}" stroke="{INK}" stroke-width="2.5"/>'
    body += f'<circle cx="12" cy="30" r="8" fill="#fff6d2" stroke="{INK}" stroke-width="2.5"/>'
    body += f'<rect x="24" y="6" width="4" height="12" fill="{steel[1]}" stroke="{INK}" stroke-width="1.5"/>'
    return w, h, body


def stage():
    """The launch platform's front; the rocket's foot (y 166 on the site) is 26 above its bottom."""
    w, h = 260, 80
    st = art.PAL["steel"]
    body = ""
    for x0 in (14, w - 64):
        d = art.poly([(x0 + 8, 6), (x0 + 42, 6), (x0 + 50, 46), (x0, 46)])
        body += shaded(d, "slate", 50, outline=3)
        body += f'<rect x="{x0 + 16}" y="14" width="18" height="6" rx="3" fill="{art.base("gold")}" stroke="{INK}" stroke-width="1.5"/>'
    deck = art.poly([(0, 44), (w, 44), (w - 14, h - 2), (14, h - 2)])
    inner = f'<rect width="{w}" height="{h}" fill="{st[2]}"/><rect y="44" width="{w}" height="10" fill="{st[0]}"/>'
    for x in range(-20, w + 20, 26):
        inner += fill(art.poly([(x, h), (x + 13, h), (x + 25, 56), (x + 12, 56)]), art.base("gold"), 0.9)
    inner += f'<rect y="56" width="{w}" height="3" fill="{INK}" opacity="0.6"/>'
    body += art.clipped(deck, inner) + f'<path d="{deck}" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
    return w, h, body


def smoke_puff():
    s = 96
    puffs = [(48, 52, 30), (30, 60, 20), (66, 60, 22), (40, 36, 20), (60, 38, 18)]
    body = "".join(f'<circle cx="{x}" cy="{y}" r="{r + 3}" fill="{INK}" opacity="0.55"/>' for x, y, r in puffs)
    body += "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#b9b0e6"/>' for x, y, r in puffs)
    body += "".join(f'<circle cx="{x - r * 0.18:.1f}" cy="{y - r * 0.2:.1f}" r="{r * 0.78:.1f}" fill="#efeaff"/>' for x, y, r in puffs)
    return s, s, body


def record_line():
    w, h = 720, 24
    body = f'<rect x="0" y="9" width="{w}" height="6" fill="#ffd23f" opacity="0.35"/>'
    for x in range(6, w, 36):
        body += f'<rect x="{x}" y="10" width="22" height="4" rx="2" fill="#fff3b8"/>'
    body += f'<rect x="0" y="4" width="{w}" height="16" fill="#ffd23f" opacity="0.12"/>'
    return w, h, body


def record_best():
    w, h = 120, 48
    body = shaded("M8,6 H104 L114,24 L104,42 H8 Z", "gold", 60, outline=3.5)
    for k, x in enumerate((32, 58, 84)):
        body += fill(art.star(x, 24, 10 if k == 1 else 8, None), "#ffffff")
        body += art.ink_path(art.star(x, 24, 10 if k == 1 else 8, None), 2)
    return w, h, body


def speed_frame(i, rng_streaks):
    """Streaks that the sprite stretches 25.6 times up (and 2 times across); frame i is shifted down
    by i / 30 of the texture, so stepping through the frames makes the streaks rush past."""
    w, h = 360, 50
    shift = h * i / 30
    body = '<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0"/>' \
           '<stop offset="1" stop-color="#ffffff" stop-opacity="0.8"/></linearGradient></defs>'
    for x, y0, length, width in rng_streaks:
        y = (y0 + shift) % h
        for dy in (-h, 0):
            body += f'<rect x="{x:.1f}" y="{y + dy:.2f}" width="{width:.1f}" height="{length:.2f}" rx="{width / 2:.1f}" fill="url(#s)"/>'
    return w, h, body


def decoration(i):
    """Far-off things drifting past the climbing rocket (drawn dimmer than the near scene)."""
    g = np.random.default_rng(100 + i)
    kinds = ["planet", "moon", "comet", "ringed", "asteroids", "station", "galaxy", "satellite", "planet", "moon",
             "comet", "ufo", "ringed", "galaxy", "asteroids"]
    pals = ["pink", "sky", "gold", "violet", "rock", "steel", "teal", "steel", "mint", "sand", "orange", "lime",
            "blue", "purple", "rock"]
    kind, pal = kinds[i], pals[i]
    s = [96, 64, 128, 120, 100, 110, 128, 80, 72, 56, 112, 90, 104, 116, 88][i]
    c = s / 2
    body = ""
    if kind == "planet":
        body = shaded(circle(c, c, s * 0.4), pal, s, extra=fill(ellipse(c - s * 0.1, c + s * 0.1, s * 0.3, s * 0.08), art.dark(pal), 0.6))
    elif kind == "moon":
        body = shaded(circle(c, c, s * 0.38), pal, s)
        for _ in range(3):
            x, y = c + g.uniform(-s * 0.2, s * 0.2), c + g.uniform(-s * 0.2, s * 0.2)
            body += fill(circle(x, y, s * g.uniform(0.05, 0.1)), art.dark(pal))
    elif kind == "comet":
        body = f'<path d="M{s * 0.78:.1f},{s * 0.22:.1f} L{s * 0.05:.1f},{s * 0.86:.1f} L{s * 0.7:.1f},{s * 0.34:.1f} Z" fill="{art.light(pal)}" opacity="0.6"/>'
        body += shaded(circle(s * 0.76, s * 0.26, s * 0.12), pal, s * 0.3)
    elif kind == "ringed":
        body = I.planet(s, pal, "gold")
    elif kind == "asteroids":
        for _ in range(4):
            x, y, r = g.uniform(s * 0.2, s * 0.8), g.uniform(s * 0.2, s * 0.8), g.uniform(s * 0.08, s * 0.16)
            pts = [(x + r * (1 + 0.3 * g.uniform(-1, 1)) * math.cos(a), y + r * (1 + 0.3 * g.uniform(-1, 1)) * math.sin(a))
                   for a in np.linspace(0, 2 * math.pi, 7)[:-1]]
            body += shaded(art.rounded_poly(pts, r * 0.3), pal, r * 2.5)
    elif kind == "station":
        body = shaded(rrect(s * 0.1, s * 0.42, s * 0.8, s * 0.16, s * 0.06), "steel", s)
        body += shaded(circle(c, c, s * 0.2), "white", s * 0.4)
        for x in (s * 0.14, s * 0.7):
            body += shaded(rrect(x, s * 0.2, s * 0.16, s * 0.6, 3), "blue", s * 0.4)
    elif kind == "galaxy":
        for k in range(3):
            pts = []
            for t in range(30):
                a = t * 0.22 + k * 2.094
                rr = s * 0.03 + t * s * 0.0145
                pts.append((c + rr * math.cos(a), c + rr * math.sin(a) * 0.6))
            body += art.stroke("M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in pts), art.light(pal), s * 0.05, opacity=0.7)
        body += fill(ellipse(c, c, s * 0.09, s * 0.06), "#ffffff", 0.9)
    elif kind == "satellite":
        body = I.satellite(s)
    elif kind == "ufo":
        body = shaded(ellipse(c, c + s * 0.08, s * 0.44, s * 0.14), pal, s)
        body += shaded(f"M{c - s * 0.2:.1f},{c + s * 0.02:.1f} A{s * 0.2:.1f},{s * 0.2:.1f} 0 0 1 {c + s * 0.2:.1f},{c + s * 0.02:.1f} Z", "glass", s * 0.4)
        for k in range(4):
            body += fill(circle(c - s * 0.27 + k * s * 0.18, c + s * 0.1, s * 0.03), "#fff3b8")
    return s, s, f'<g opacity="0.82">{body}</g>'


def roll_frame(i):
    """The spark at the moving end of the timing ring: frame i for a window progress of i / 59; the
    ring still shows 1 - p of its turn, filled clockwise from twelve o'clock."""
    s = 220
    c = s / 2
    a = (1 - i / 59) * 2 * math.pi
    x, y = c + RING_MID * math.sin(a), c - RING_MID * math.cos(a)
    body = glow(x, y, 26, "#ffffff", 0.9, "rg")
    # a short tail back along the part of the ring that is still full
    for k in range(1, 6):
        b = a + k * 0.07
        body += f'<circle cx="{c + RING_MID * math.sin(b):.1f}" cy="{c - RING_MID * math.cos(b):.1f}" r="{7 - k:.1f}" fill="#ffffff" opacity="{0.6 - k * 0.1:.2f}"/>'
    body += fill(art.star(x, y, 12, 4, 4, 0), "#ffffff")
    body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="5" fill="#ffffff"/>'
    return s, s, body


def ring(fill_ring):
    s = 220
    c = s / 2
    band = f"{circle(c, c, RING_OUT)} {circle(c, c, RING_IN)}"
    if fill_ring:
        # white, so that the sprite's colour (the rank colour) shows as it is
        body = f'<path d="{band}" fill="#ffffff" fill-rule="evenodd"/>'
        body += f'<circle cx="{c}" cy="{c}" r="{RING_MID - 6:.1f}" fill="none" stroke="#dcd8f0" stroke-width="6"/>'
        body += f'<circle cx="{c}" cy="{c}" r="{RING_OUT - 4}" fill="none" stroke="#ffffff" stroke-width="2"/>'
    else:
        body = f'<circle cx="{c}" cy="{c}" r="{RING_OUT + 6}" fill="{art.dark("night")}" opacity="0.7"/>'
        body += f'<path d="{band}" fill="{art.base("night")}" fill-rule="evenodd" stroke="{INK}" stroke-width="4"/>'
        body += f'<circle cx="{c}" cy="{c}" r="{RING_IN - 10}" fill="{art.dark("night")}" opacity="0.45"/>'
        for k in range(12):
            b = k * math.pi / 6
            body += f'<circle cx="{c + (RING_IN - 6) * math.sin(b):.1f}" cy="{c - (RING_IN - 6) * math.cos(b):.1f}" r="2.2" fill="#8d93d6"/>'
    return s, s, body


RANKS = {"sad": ("EARLY", ["#d8dcff", "#9aa4e8"]), "good": ("GOOD", ["#fff6b0", "#ffd23f"]),
         "great": ("GREAT", ["#c8fbff", "#3ee0ff"]), "perfect": ("PERFECT", ["#d8ffe8", "#3cff9a"]),
         "crazy": ("CRAZY!", ["#fff0ff", "#ff6ae0"])}


def rank_word(name):
    """Lettering for additive drawing: a glow, a bright rim and a lighter face (no ink)."""
    w, h = 320, 96
    text, (hi, lo) = RANKS[name]
    size = 64 if len(text) <= 5 else 54
    common = (f'x="{w / 2}" y="66" text-anchor="middle" font-family="Comfortaa" font-weight="bold" '
              f'font-size="{size}" stroke-linejoin="round"')
    body = (f'<defs><linearGradient id="f" x1="0" y1="20" x2="0" y2="70" gradientUnits="userSpaceOnUse">'
            f'<stop offset="0" stop-color="{hi}"/><stop offset="1" stop-color="{lo}"/></linearGradient></defs>')
    body += f'<text {common} fill="{lo}" stroke="{lo}" stroke-width="16" opacity="0.35">{text}</text>'
    body += f'<text {common} fill="{lo}" stroke="{lo}" stroke-width="8" opacity="0.8">{text}</text>'
    body += f'<text {common} fill="url(#f)" stroke="{hi}" stroke-width="2">{text}</text>'
    return w, h, body


def boom_frame(i, n=12):
    """The explosion of one part (additive, tinted by the game): a flash, a fireball that swells and
    cools, a ring of sparks, drifting embers."""
    s = 256
    c = s / 2
    t = i / (n - 1)
    g = np.random.default_rng(7)
    body = ""
    r = 30 + 80 * (1 - (1 - t) ** 2)
    a = max(0.0, 1 - t * 1.1)
    body += glow(c, c, r * 1.35, "#ff8c42", 0.8 * a, "b1")
    body += glow(c, c, r, "#ffd23f", 0.95 * a, "b2")
    if t < 0.5:
        body += glow(c, c, r * 0.55, "#ffffff", 1.0 - t * 1.6, "b3")
    ring_r = 20 + 110 * t
    for k in range(14):
        ang = k * 2 * math.pi / 14 + g.uniform(-0.1, 0.1)
        d = ring_r * g.uniform(0.8, 1.05)
        x, y = c + d * math.cos(ang), c + d * math.sin(ang)
        body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{max(0.5, 6 * (1 - t)):.1f}" fill="#fff3b8" opacity="{max(0.0, 1 - t):.2f}"/>'
    for k in range(7):
        ang = g.uniform(0, 2 * math.pi)
        d = (30 + 70 * t) * g.uniform(0.5, 1)
        x, y = c + d * math.cos(ang), c + d * math.sin(ang)
        rr = 14 + 16 * t
        body += glow(x, y, rr, "#ff5a3a", 0.6 * max(0.0, 1 - t), f"e{k}")
    return s, s, body


def release_frame(i, n=8):
    """The puff where a spent stage lets go: smoke pushed out sideways and a few sparks."""
    w, h = 200, 120
    t = i / (n - 1)
    body = ""
    for side in (-1, 1):
        for k in range(4):
            x = w / 2 + side * (14 + 70 * t * (0.5 + 0.18 * k))
            y = h / 2 + (k - 1.5) * 8 + 10 * t
            r = (10 + 8 * k * 0.5) * (0.6 + 0.7 * t)
            op = max(0.0, 1 - t * 0.95)
            body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r + 2.5:.1f}" fill="{INK}" opacity="{op * 0.4:.2f}"/>'
            body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="#efeaff" opacity="{op:.2f}"/>'
    if t < 0.6:
        for k in range(6):
            ang = math.pi * (0.1 + 0.8 * k / 5)
            d = 20 + 80 * t
            x, y = w / 2 + d * math.cos(ang) * (1 if k % 2 else -1), h / 2 + d * math.sin(ang) * 0.4
            body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3" fill="#ffd23f" opacity="{1 - t:.2f}"/>'
    return w, h, body


def press_frame(i, n=8):
    """The ring's answer to a tap: a bright band that bursts outwards and thins away."""
    s = 260
    c = s / 2
    t = i / (n - 1)
    r = RING_MID + 40 * t
    body = f'<circle cx="{c}" cy="{c}" r="{r:.1f}" fill="none" stroke="#ffffff" stroke-width="{24 * (1 - t) + 2:.1f}" opacity="{1 - t:.2f}"/>'
    for k in range(8):
        a = k * math.pi / 4 + 0.4
        d = r + 10 * t
        body += fill(art.star(c + d * math.cos(a), c + d * math.sin(a), 10 * (1 - t) + 2, None, 4, 0), "#fff6c0", 1 - t)
    return s, s, body


def new_record_frame(i, n=10):
    """The burst along the old record line when the rocket passes it (additive)."""
    w, h = 480, 160
    t = i / (n - 1)
    g = np.random.default_rng(11)
    body = f'<rect x="0" y="{h / 2 - 10 * (1 - t):.1f}" width="{w}" height="{20 * (1 - t) + 1:.1f}" fill="#ffd23f" opacity="{0.8 * (1 - t):.2f}"/>'
    body += glow(w / 2, h / 2, 60 + 80 * t, "#fff3b8", 0.9 * (1 - t), "nr")
    for k in range(12):
        x = g.uniform(20, w - 20)
        y = h / 2 + (g.uniform(-1, 1)) * 60 * t
        r = g.uniform(6, 14) * (1 - t * 0.7)
        body += fill(art.star(x, y, r, r * 0.4), g.choice(["#fff3b8", "#ffb3dc", "#c4ecff"]), 1 - t)
    return w, h, body


def pointer_frame(i, n=8):
    """The flight meter's mark on the planet reached: a ring that pulses round the little icon."""
    s = 56
    c = s / 2
    t = i / n
    k = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
    body = f'<circle cx="{c}" cy="{c}" r="{22 + 3 * k:.1f}" fill="none" stroke="{INK}" stroke-width="6"/>'
    body += f'<circle cx="{c}" cy="{c}" r="{22 + 3 * k:.1f}" fill="none" stroke="{art.base("gold")}" stroke-width="3.5"/>'
    for a in (0, 90, 180, 270):
        x, y = c + 26 * math.cos(math.radians(a)), c + 26 * math.sin(math.radians(a))
        body += fill(art.poly(art.rotate_pts([(x - 4, y), (x + 3, y - 4), (x + 3, y + 4)], a + 180, x, y)), art.light("gold"))
    return s, s, body


def stone_frame(c, i, n=12):
    """Stone c turned by i / n of a revolution (the animation turns it; the body does not)."""
    size, pal = stones.STONES[c]
    pts = art.rotate_pts(stones.outline(c), i * 360 / n)
    h = size / 2
    d = art.rounded_poly([(x + h, y + h) for x, y in pts], size * 0.08)
    g = np.random.default_rng(50 + c)
    spots = ""
    for k in range(3):
        a = g.uniform(0, 2 * math.pi) + math.radians(i * 360 / n)
        rr = size * g.uniform(0.08, 0.22)
        spots += fill(circle(h + rr * math.cos(a), h + rr * math.sin(a), size * g.uniform(0.05, 0.09)), art.dark(pal))
    return size, size, shaded(d, pal, size, extra=spots)


def generate(out_dir, params):
    def put(rel, picture):
        w, h, body = picture
        save(out_dir, rel, w, h, body)

    put("launch/tower.svg", tower())
    put("launch/stage.svg", stage())
    put("launch/light.svg", (40, 40, glow(20, 20, 20, "#ffffff", 1.0, "l")))
    put("scene/sky.svg", (8, 640, '<defs><linearGradient id="k" x1="0" y1="0" x2="0" y2="1">'
                                  '<stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
                                  '<stop offset="0.7" stop-color="#ffffff" stop-opacity="0.35"/>'
                                  '<stop offset="1" stop-color="#ffffff" stop-opacity="0.85"/></linearGradient></defs>'
                                  '<rect width="8" height="640" fill="url(#k)"/>'))
    put("effect/smoke/0.svg", smoke_puff())
    put("effect/record/line.svg", record_line())
    put("effect/record/best.svg", record_best())
    g = np.random.default_rng(3)
    streaks = []
    for _ in range(34):
        side = g.choice([-1, 1])
        x = 180 + side * g.uniform(40, 176)        # the middle stays clear for the rocket
        streaks.append((x, g.uniform(0, 50), g.uniform(6, 16), g.uniform(1.2, 2.4)))
    for i in range(30):
        put(f"scene/speed/{i}.svg", speed_frame(i, streaks))
    for i in range(15):
        put(f"scene/decorate/{i}.svg", decoration(i))
    for i in range(60):
        put(f"effect/circle/roll/{i}.svg", roll_frame(i))
    put("ui/gameplay/circle_0.svg", ring(False))
    put("ui/gameplay/circle_1.svg", ring(True))
    for name in RANKS:
        put(f"ui/gameplay/rank/{name}.svg", rank_word(name))
    put("ui/planet/flag_0.svg", (24, 28, f'<g transform="translate(-2,0) scale(0.28)">{I.flag(100, "red")}</g>'))
    for i in range(12):
        put(f"rocket/boom/{i}.svg", boom_frame(i))
    for i in range(8):
        put(f"rocket/release/{i}.svg", release_frame(i))
        put(f"circle/press/{i}.svg", press_frame(i))
        put(f"scene/planet_pointer/{i}.svg", pointer_frame(i))
    for i in range(10):
        put(f"fly/new_record/{i}.svg", new_record_frame(i))
    for c in range(4):
        for i in range(12):
            put(f"scene/stone/{c}/{i}.svg", stone_frame(c, i))
