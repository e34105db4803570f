"""Every planet's look, and the pictures drawn from it: the big planet of the home screen (skin page,
atlas and skeleton), the launch site's ground and the flight meter's little icon.

A look is a surface design (terra, ocean, jungle, desert, ice, lava, gas, crystal, moon, candy, toxic,
metal, canyon, volcano, hive, patchwork, spotted, ridges, zebra, storm), its colours, and whether it has
clouds (the planets whose rows play "yun") or rings. Designs that read alike from a distance share a
family (FAMILIES), and neighbours in the planet list are never of one family. Surface features are
placed from a seed made of the key and always lie inside the rim, so each planet is its own and stays
the same from build to build.

The big planet turns on the home screen, so its shading is round (darker towards the limb, a lit
rim all round) rather than lit from one side: a one-sided light would turn with it.
"""
import hashlib
import json
import math

import numpy as np

from generators import art
from generators.art import INK, circle, ellipse, fill, rrect

R = 216           # the rim: walkers stand at 216 from the centre
BODY = 440        # the body region's side
C = BODY / 2

# key: (archetype, colours base/dark/light/accent/accent2, rings)
_TABLE = [
    ("home", "terra", ("#3f8cf0", "#2a5fc0", "#8fd0ff", "#5fd35a", "#f3cf86"), False),
    ("verda", "jungle", ("#4cc45a", "#2e8a46", "#a8f07a", "#1f6b3a", "#ffd23f"), False),
    ("cindra", "lava", ("#4a2a5e", "#2e1a40", "#7a4a8e", "#ff8c42", "#ffd23f"), False),
    ("aurel", "desert", ("#f3c24a", "#c98a2a", "#fff1a8", "#e07a2a", "#fff8e0"), False),
    ("brisk", "ice", ("#bfeeff", "#7cc6ea", "#ffffff", "#5aa8e0", "#e6fbff"), False),
    ("corvo", "moon", ("#5b5f9e", "#3c4078", "#8d93d6", "#2b2f66", "#b9c0e8"), False),
    ("dunmere", "ocean", ("#2fb0d9", "#1b7fb0", "#8ff0ff", "#f3cf86", "#5fd35a"), False),
    ("elsin", "candy", ("#ff8fcf", "#d4579d", "#ffd0ec", "#ffffff", "#9d6bff"), False),
    ("fennic", "volcano", ("#ff9f4a", "#d06a2a", "#ffd09a", "#b8542a", "#fff0c4"), False),
    ("galva", "gas", ("#d98cff", "#9d5ad1", "#f4d0ff", "#ff70c8", "#ffffff"), True),
    ("hesper", "spotted", ("#ffa54a", "#d0672a", "#ffe0a8", "#ff5a5f", "#fff6d2"), False),
    ("ilvar", "ice", ("#d4c8ff", "#9a8ae0", "#ffffff", "#7d6fd0", "#f0ecff"), False),
    ("jorun", "ridges", ("#2fc3b0", "#1b8a80", "#9af3ec", "#b8774a", "#e0a878"), False),
    ("kestra", "crystal", ("#3fd1c9", "#1f8a9a", "#b0fff6", "#ffffff", "#2b5fb0"), False),
    ("lumen", "hive", ("#fff07a", "#e0b83a", "#fffbd0", "#ffb84a", "#ffffff"), True),
    ("mardis", "canyon", ("#e8644a", "#a83a34", "#ffb08a", "#7a2a30", "#ffd0b0"), False),
    ("nocta", "metal", ("#3a4a8e", "#242f66", "#6a7ad0", "#ffd23f", "#8fe8ff"), False),
    ("orrin", "patchwork", ("#f0903a", "#b8582a", "#ffc58a", "#8a3a2a", "#ffe07a"), False),
    ("pellar", "ocean", ("#8fd8f0", "#4ca8d0", "#ffffff", "#fff6e8", "#ffd0e8"), False),
    ("quessa", "candy", ("#7ae8c0", "#3ab08a", "#d0fff0", "#ffffff", "#ff8fcf"), False),
    ("rhune", "moon", ("#a7a9c9", "#7a7ca6", "#dadcf2", "#5f6190", "#f0f0ff"), False),
    ("solvig", "lava", ("#ffb83a", "#e0702a", "#fff0a0", "#ff4a2a", "#fffbe0"), False),
    ("tarsis", "ridges", ("#c98a5a", "#8a5a3a", "#f0c09a", "#6a4030", "#ffe0c0"), False),
    ("umbra", "storm", ("#6a4aa8", "#432e7a", "#9a7ad8", "#2e1f5a", "#d0b0ff"), True),
    ("vestal", "lava", ("#c0303a", "#7a1f2e", "#ff7a6a", "#ffb03a", "#ffe07a"), False),
    ("wyrda", "toxic", ("#9fe04a", "#5a9a2a", "#e0ff9a", "#d0ff3a", "#3a7a2a"), False),
    ("xantes", "hive", ("#ffd84a", "#d09a2a", "#fff4b0", "#e07a2a", "#ffffff"), True),
    ("yorrel", "terra", ("#4a7af0", "#2e4ac0", "#a0c0ff", "#e0b84a", "#5fd35a"), False),
    ("zephra", "gas", ("#7ad0ff", "#3a90d0", "#d0f0ff", "#ffffff", "#4a6ae0"), True),
    ("ashkel", "moon", ("#8a8090", "#5a5266", "#bab0c0", "#3e3848", "#e0d8e8"), False),
    ("borea", "ice", ("#f0f8ff", "#b0d0f0", "#ffffff", "#8ab8e8", "#d0e8ff"), False),
    ("caldus", "volcano", ("#5a3a2a", "#3a221a", "#8a5a40", "#ff7a2a", "#ffd23f"), False),
    ("delphar", "ocean", ("#1fa8b0", "#137a8a", "#7ae8f0", "#5fd35a", "#ffffff"), False),
    ("emberly", "spotted", ("#8a2a5a", "#5a1a3e", "#c05a8a", "#ff5a8a", "#ffb0d0"), False),
    ("fyrn", "jungle", ("#2e9a5a", "#1a6a3e", "#6ad08a", "#0f4a2e", "#a6e84a"), False),
    ("glacis", "ice", ("#8ad0ff", "#4a90e0", "#e0f4ff", "#2e6ac0", "#ffffff"), False),
    ("halden", "patchwork", ("#3a9ad0", "#2a6aa0", "#9ae0ff", "#d09a3a", "#b8542a"), False),
    ("ixora", "spotted", ("#ff6a7a", "#c83a5a", "#ffc0c8", "#ffd23f", "#ffffff"), False),
    ("jadeon", "crystal", ("#3ac08a", "#1f7a5a", "#a0ffd0", "#ffffff", "#1a5a4a"), False),
    ("kyrie", "storm", ("#c0a8ff", "#7a6ad0", "#ece4ff", "#ff9ad8", "#ffffff"), True),
    ("lorne", "zebra", ("#f0e0b0", "#c0a878", "#fffbe8", "#a08858", "#ffffff"), False),
    ("myrrh", "canyon", ("#e0a04a", "#a86a2a", "#ffd89a", "#8a4a20", "#fff0c8"), False),
    ("nimbus", "gas", ("#e8eeff", "#a8b4e0", "#ffffff", "#c0d0ff", "#8a9ad0"), False),
    ("ostara", "jungle", ("#a6e84a", "#6fb22f", "#e0ffa0", "#ff9ad8", "#ffffff"), False),
    ("prism", "crystal", ("#9d6bff", "#6a43d1", "#e0c8ff", "#62d6f5", "#ff70c8"), False),
    ("quillon", "metal", ("#b9c0e8", "#7a80b0", "#ecf0ff", "#ff5a5f", "#4cc9f0"), False),
    ("rosalt", "spotted", ("#ffc0d8", "#e08aae", "#fff0f6", "#ffffff", "#c06a9a"), False),
    ("sablemoor", "moon", ("#5a4050", "#3a2838", "#8a6a7a", "#2a1a28", "#c0a0b0"), False),
    ("thule", "ice", ("#d8f0f8", "#90c0d8", "#ffffff", "#5a9ac0", "#f0ffff"), False),
    ("ulmen", "patchwork", ("#8aa84a", "#5a7a2e", "#c8e08a", "#3e5a20", "#e0c060"), False),
    ("vireo", "toxic", ("#3ad0a0", "#1f8a6a", "#a0ffe0", "#c8ff5a", "#1a5a4a"), False),
    ("wendal", "ocean", ("#3a6af0", "#2440b0", "#8aa8ff", "#f3cf86", "#a6e84a"), False),
    ("xerith", "canyon", ("#c05a8a", "#803a5e", "#f0a0c8", "#5a2a44", "#ffd0e8"), False),
    ("yllis", "crystal", ("#ffd0f0", "#d08ac0", "#ffffff", "#9ad8ff", "#ff70c8"), False),
    ("zoran", "zebra", ("#ff9a7a", "#d05a5a", "#ffd8b8", "#ffd23f", "#ff5a9a"), True),
    ("aether", "storm", ("#b0e8ff", "#6ab0e0", "#ffffff", "#ffe8a0", "#d0c0ff"), False),
    ("brume", "ice", ("#c0c8d8", "#8a94aa", "#f0f4ff", "#6a7490", "#ffffff"), False),
    ("cinder", "volcano", ("#3a3a4a", "#22222e", "#5a5a70", "#ff6a3a", "#ffb03a"), False),
    ("dravik", "metal", ("#5a5470", "#3a3450", "#8a84a8", "#ff8c42", "#62d6f5"), False),
    ("elysse", "candy", ("#c8b0ff", "#9a7ae0", "#f0e8ff", "#ffffff", "#7ae8c0"), False),
    ("faro", "terra", ("#2e8ae0", "#1f5ab0", "#8ac8ff", "#ff8c42", "#f3cf86"), False),
    ("gethen", "ice", ("#6aa8e0", "#3a6ab0", "#c0e0ff", "#2a4a90", "#ffffff"), False),
    ("hollow", "moon", ("#7a6aa0", "#4e4275", "#a89ad0", "#3a2e5a", "#d0c8f0"), False),
    ("ivalis", "crystal", ("#5ae0e8", "#2a9ab0", "#c0fcff", "#ffffff", "#3a6ad0"), False),
]

KEYS = [t[0] for t in _TABLE]
# the planets whose rows play the clouds animation on track 1 (every third one)
CLOUDED = {KEYS[i] for i in range(3, len(KEYS), 3)}


def look(key):
    i = KEYS.index(key)
    _k, kind, cols, rings = _TABLE[i]
    return {"key": key, "index": i, "kind": kind, "base": cols[0], "dark": cols[1], "light": cols[2],
            "accent": cols[3], "accent2": cols[4], "rings": rings, "clouds": key in CLOUDED,
            "seed": int(hashlib.sha256(key.encode()).hexdigest()[:8], 16)}


def rng(lk, salt=0):
    return np.random.default_rng(lk["seed"] + salt * 7919)


# ------------------------------------------------------------------ shape helpers


def blob(cx, cy, r, rg, lobes=7, wobble=0.28):
    """A soft irregular blob (continents, patches, clouds)."""
    n = lobes * 3
    phase = rg.uniform(0, 2 * math.pi, 3)
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        rr = r * (1 + wobble * (0.6 * math.sin(3 * a + phase[0]) + 0.4 * math.sin(5 * a + phase[1])
                                + 0.25 * math.sin(2 * a + phase[2])))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts):
    """A closed Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(pts)
    d = f"M{pts[0][0]:.1f},{pts[0][1]:.1f}"
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{c1[0]:.1f},{c1[1]:.1f} {c2[0]:.1f},{c2[1]:.1f} {p2[0]:.1f},{p2[1]:.1f}"
    return d + " Z"


def smooth_open(pts):
    """An open Catmull-Rom curve through the points (cracks, rivers)."""
    ext = [pts[0]] + list(pts) + [pts[-1]]
    d = f"M{pts[0][0]:.1f},{pts[0][1]:.1f}"
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{c1[0]:.1f},{c1[1]:.1f} {c2[0]:.1f},{c2[1]:.1f} {p2[0]:.1f},{p2[1]:.1f}"
    return d


def wander(rg, steps, reach, x0, y0):
    """A crack's points: each step turns a little from the last, so the line flows."""
    heading = rg.uniform(0, 2 * math.pi)
    pts = [(x0, y0)]
    for _ in range(steps):
        heading += rg.uniform(-0.7, 0.7)
        x0 += reach * math.cos(heading)
        y0 += reach * math.sin(heading)
        pts.append((x0, y0))
    return pts


def in_disc(rg, r_max, r_min=0.0):
    a = rg.uniform(0, 2 * math.pi)
    rr = math.sqrt(rg.uniform((r_min / r_max) ** 2, 1.0)) * r_max
    return C + rr * math.cos(a), C + rr * math.sin(a)


def crater(cx, cy, r, lk, rim=None):
    rim = rim or lk["light"]
    return (fill(circle(cx, cy, r), lk["dark"]) +
            f'<path d="{circle(cx, cy, r)}" fill="none" stroke="{rim}" stroke-width="{max(2, r * 0.18):.1f}" '
            f'stroke-dasharray="{r * 1.6:.1f} {r * 4.7:.1f}" stroke-dashoffset="{r * 3.6:.1f}" stroke-linecap="round"/>' +
            f'<path d="{circle(cx, cy, r)}" fill="none" stroke="{INK}" stroke-opacity="0.35" stroke-width="{max(1.5, r * 0.08):.1f}"/>')


def wave_line(y, amp, wave, phase):
    return "M" + " L".join(f"{BODY * k / 24:.1f},{y + amp * math.sin(k / 24 * wave * 2 * math.pi + phase):.1f}"
                           for k in range(25))


def band_path(y, amp, wave, phase, thick, x0=0.0, x1=BODY):
    """A wavy band across the disc from row y (gas giants, dunes)."""
    top, bot = [], []
    steps = 24
    for k in range(steps + 1):
        x = x0 + (x1 - x0) * k / steps
        off = amp * math.sin(x / BODY * wave * 2 * math.pi + phase)
        top.append((x, y + off))
        bot.append((x, y + off + thick * (1 + 0.25 * math.sin(x / BODY * 3 * math.pi + phase * 2))))
    d = "M" + " L".join(f"{x:.1f},{yy:.1f}" for x, yy in top)
    d += " L" + " L".join(f"{x:.1f},{yy:.1f}" for x, yy in reversed(bot)) + " Z"
    return d


# ------------------------------------------------------------------ surfaces


def surface(lk):
    """What lies on the disc (drawn over the base colour, clipped to the disc)."""
    kind = lk["kind"]
    g = rng(lk)
    out = []
    if kind in ("terra", "ocean", "jungle"):
        water = kind != "jungle"
        if water:
            for _ in range(5):
                x, y = in_disc(g, R * 0.9)
                out.append(fill(blob(x, y, g.uniform(30, 60), g), lk["light"], 0.35))
        land = 5 if kind == "terra" else 7 if kind == "ocean" else 9
        for _ in range(land):
            x, y = in_disc(g, R * 0.85)
            r = g.uniform(38, 72) if kind == "terra" else g.uniform(14, 30) if kind == "ocean" else g.uniform(30, 64)
            col = lk["accent"] if kind != "jungle" else lk["dark"]
            d = blob(x, y, r, g, lobes=6, wobble=0.32)
            if kind != "jungle":
                out.append(f'<path d="{d}" fill="{lk["accent2"]}" transform="translate(0,0) scale(1)" '
                           f'stroke="{lk["accent2"]}" stroke-width="10" stroke-linejoin="round"/>')
            out.append(fill(d, col))
            out.append(fill(blob(x - r * 0.15, y - r * 0.15, r * 0.5, g), "#ffffff", 0.14))
        if kind == "jungle":
            for _ in range(3):
                out.append(art.stroke(wave_line(g.uniform(60, 380), 18, 1.5, g.uniform(0, 6)), lk["light"], 7, opacity=0.5))
            for _ in range(14):
                x, y = in_disc(g, R * 0.92)
                out.append(fill(circle(x, y, g.uniform(5, 11)), lk["accent2"], 0.8))
        if kind == "terra":
            out.append(fill(ellipse(C, C - R * 1.02, R * 0.8, R * 0.28), "#ffffff", 0.95))
            out.append(fill(ellipse(C, C + R * 1.04, R * 0.7, R * 0.24), "#ffffff", 0.9))
    elif kind == "desert":
        for k in range(7):
            y = 30 + k * 58 + g.uniform(-8, 8)
            out.append(fill(band_path(y, g.uniform(8, 16), g.uniform(1.5, 3), g.uniform(0, 6), g.uniform(10, 22)),
                            lk["dark"] if k % 2 else lk["light"], 0.45))
        for _ in range(6):
            x, y = in_disc(g, R * 0.8)
            out.append(crater(x, y, g.uniform(10, 26), lk))
        for _ in range(3):
            x, y = in_disc(g, R * 0.75)
            out.append(fill(blob(x, y, g.uniform(16, 30), g), lk["accent"], 0.55))
    elif kind == "ice":
        for _ in range(5):
            x, y = in_disc(g, R * 0.85)
            out.append(fill(blob(x, y, g.uniform(30, 70), g), lk["light"], 0.7))
        for _ in range(9):
            x0, y0 = in_disc(g, R * 0.9)
            d = smooth_open(wander(g, 3, g.uniform(22, 36), x0, y0))
            out.append(art.stroke(d, lk["accent"], 4.5, opacity=0.75))
            out.append(art.stroke(d, "#ffffff", 1.5, opacity=0.8))
    elif kind == "lava":
        for _ in range(6):
            x, y = in_disc(g, R * 0.85)
            out.append(fill(blob(x, y, g.uniform(22, 48), g), lk["light"], 0.35))
        for _ in range(8):
            x0, y0 = in_disc(g, R * 0.85)
            d = smooth_open(wander(g, 4, g.uniform(28, 44), x0, y0))
            out.append(art.stroke(d, lk["dark"], 14, opacity=0.6))
            out.append(art.stroke(d, lk["accent"], 8, opacity=0.95))
            out.append(art.stroke(d, lk["accent2"], 3))
        for _ in range(4):
            x, y = in_disc(g, R * 0.7)
            r = g.uniform(14, 26)
            out.append(fill(blob(x, y, r, g), lk["accent"]) + fill(blob(x, y, r * 0.55, g), lk["accent2"]))
    elif kind == "gas":
        y = -10
        k = 0
        while y < BODY + 20:
            thick = g.uniform(22, 52)
            col = [lk["light"], lk["dark"], lk["accent"], lk["base"]][k % 4]
            out.append(fill(band_path(y, g.uniform(4, 12), g.uniform(1, 2.5), g.uniform(0, 6), thick), col,
                            0.75 if col != lk["accent"] else 0.5))
            y += thick + g.uniform(6, 20)
            k += 1
        x, yy = C + g.uniform(-90, 90), C + g.uniform(40, 120)
        out.append(fill(ellipse(x, yy, 46, 26), lk["dark"]) + fill(ellipse(x - 4, yy - 3, 34, 17), lk["accent"]) +
                   fill(ellipse(x - 8, yy - 6, 16, 7), lk["accent2"], 0.7))
    elif kind == "crystal":
        for _ in range(12):
            x, y = in_disc(g, R * 0.86)
            h, w, a = g.uniform(26, 62), g.uniform(12, 24), g.uniform(0, 360)
            pts = art.rotate_pts([(x, y - h), (x + w, y - h * 0.2), (x + w * 0.6, y + h * 0.3),
                                  (x - w * 0.6, y + h * 0.3), (x - w, y - h * 0.2)], a, x, y)
            out.append(fill(art.poly(pts), lk["dark"]))
            half = art.rotate_pts([(x, y - h), (x + w, y - h * 0.2), (x, y + h * 0.3 * 0.9)], a, x, y)
            out.append(fill(art.poly(half), lk["light"], 0.9))
            out.append(f'<path d="{art.poly(pts)}" fill="none" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round" stroke-opacity="0.6"/>')
        for _ in range(16):
            x, y = in_disc(g, R * 0.95)
            out.append(fill(art.star(x, y, g.uniform(4, 9), None, 4, 0), lk["accent"], 0.9))
    elif kind == "moon":
        sizes = [g.uniform(36, 60)] + [g.uniform(10, 34) for _ in range(13)]
        if lk["key"] == "hollow":
            sizes[0] = 92
        for r in sizes:
            x, y = in_disc(g, R * 0.88 - r * 0.4)
            out.append(crater(x, y, r, lk))
    elif kind == "candy":
        for k in range(9):
            a0 = k * 40 + g.uniform(-5, 5)
            pts = []
            for s in range(16):
                rr = 18 + s * 16
                a = math.radians(a0 + s * 14)
                pts.append((C + rr * math.cos(a), C + rr * math.sin(a)))
            d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in pts)
            out.append(art.stroke(d, lk["accent"] if k % 2 else lk["light"], 16, opacity=0.7))
        for _ in range(12):
            x, y = in_disc(g, R * 0.9)
            out.append(fill(circle(x, y, g.uniform(5, 10)), lk["accent2"], 0.85))
    elif kind == "toxic":
        for _ in range(7):
            x, y = in_disc(g, R * 0.85)
            r = g.uniform(22, 48)
            out.append(fill(blob(x, y, r, g), lk["dark"], 0.8) + fill(blob(x, y, r * 0.7, g), lk["accent"], 0.9))
        for _ in range(20):
            x, y = in_disc(g, R * 0.95)
            r = g.uniform(4, 11)
            out.append(fill(circle(x, y, r), lk["light"], 0.8) +
                       f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="none" stroke="{INK}" stroke-opacity="0.4" stroke-width="1.5"/>')
    elif kind == "metal":
        for k in range(7):
            y = 40 + k * 56
            out.append(art.stroke(f"M0,{y:.1f} H{BODY}", lk["dark"], 6))
            out.append(art.stroke(f"M0,{y + 4:.1f} H{BODY}", lk["light"], 2, opacity=0.5))
        for _ in range(9):
            x, y = in_disc(g, R * 0.8)
            w, h = g.uniform(30, 60), g.uniform(18, 34)
            out.append(f'<path d="{rrect(x - w / 2, y - h / 2, w, h, 6)}" fill="{lk["dark"]}" stroke="{INK}" '
                       f'stroke-opacity="0.5" stroke-width="2"/>')
        for _ in range(30):
            x, y = in_disc(g, R * 0.92)
            col = lk["accent"] if g.uniform() < 0.5 else lk["accent2"]
            out.append(fill(circle(x, y, g.uniform(2.5, 5)), col))
    elif kind in EXTRA_SURFACES:
        out.append(EXTRA_SURFACES[kind](lk, g))
    return "".join(out)


# ------------------------------------------------------------------ more surfaces


def _canyon(lk, g):
    """Rock cut by branching canyons: a dark trench with a lit far wall and a shadowed floor."""
    out = []
    for x, y in (in_disc(g, R * 0.9) for _ in range(18)):
        out.append(fill(blob(x, y, g.uniform(4, 10), g, lobes=4, wobble=0.2), lk["dark"], 0.5))
    for k in range(3):
        x0, y0 = in_disc(g, R * 0.5)
        trunk = wander(g, 6, g.uniform(30, 42), x0, y0)
        lines = [trunk] + [wander(g, 3, g.uniform(18, 26), *trunk[int(g.integers(1, len(trunk)))]) for _ in range(2)]
        for j, pts in enumerate(lines):
            d = smooth_open(pts)
            w = 20 if j == 0 else 11
            out.append(art.stroke(d, lk["light"], w + 6, opacity=0.55))
            out.append(f'<path d="{d}" fill="none" stroke="{lk["accent"]}" stroke-width="{w}" stroke-linecap="round" '
                       f'stroke-linejoin="round" transform="translate(2,3)"/>')
            out.append(art.stroke(d, INK, w * 0.45, opacity=0.45))
    return "".join(out)


def _volcano(lk, g):
    """A few broad cones with glowing craters and lava running down their sides."""
    out = []
    placed = []
    for _ in range(60):
        if len(placed) == 4:
            break
        r = g.uniform(56, 78) if not placed else g.uniform(30, 52)
        x, y = in_disc(g, R * 0.86 - r * 0.6)
        if any((x - px) ** 2 + (y - py) ** 2 < (r + pr + 6) ** 2 for px, py, pr in placed):
            continue
        placed.append((x, y, r))
    for x, y, r in placed:
        out.append(fill(circle(x + r * 0.1, y + r * 0.12, r * 1.02), INK, 0.3))
        out.append(fill(circle(x, y, r), lk["dark"]))
        out.append(fill(circle(x - r * 0.16, y - r * 0.16, r * 0.78), lk["light"], 0.55))
        out.append(fill(circle(x - r * 0.05, y - r * 0.05, r * 0.55), lk["base"], 0.7))
        for _ in range(5):
            a = g.uniform(0, 2 * math.pi)
            bend = g.uniform(-0.35, 0.35)
            flow = smooth_open([(x + r * 0.24 * math.cos(a), y + r * 0.24 * math.sin(a)),
                                (x + r * 0.6 * math.cos(a + bend), y + r * 0.6 * math.sin(a + bend)),
                                (x + r * 0.92 * math.cos(a - bend * 0.5), y + r * 0.92 * math.sin(a - bend * 0.5))])
            out.append(art.stroke(flow, INK, max(5.0, r * 0.13), opacity=0.35))
            out.append(art.stroke(flow, lk["accent"], max(3.5, r * 0.08)))
        out.append(fill(circle(x, y, r * 0.3), INK, 0.7))
        out.append(fill(circle(x, y, r * 0.23), lk["accent"]))
        out.append(fill(circle(x - r * 0.05, y - r * 0.05, r * 0.12), lk["accent2"]))
    for x, y in (in_disc(g, R * 0.95) for _ in range(24)):
        out.append(fill(circle(x, y, g.uniform(1.5, 3.5)), lk["dark"], 0.7))
    return "".join(out)


def _hive(lk, g):
    """A honeycomb of hexagonal cells, some filled and glowing."""
    out = []
    side = 22.0
    w, h = math.sqrt(3) * side, 1.5 * side
    rows, cols = int(BODY / h) + 2, int(BODY / w) + 2
    for row in range(rows):
        for col in range(cols):
            cx = col * w + (w / 2 if row % 2 else 0)
            cy = row * h
            if (cx - C) ** 2 + (cy - C) ** 2 > (R + side) ** 2:
                continue
            pts = [(cx + side * 0.86 * math.cos(math.radians(60 * k + 30)),
                    cy + side * 0.86 * math.sin(math.radians(60 * k + 30))) for k in range(6)]
            roll = g.uniform()
            colour = lk["accent"] if roll < 0.22 else lk["dark"] if roll < 0.55 else lk["light"]
            out.append(f'<path d="{art.poly(pts)}" fill="{colour}" fill-opacity="{0.95 if roll < 0.22 else 0.6}" '
                       f'stroke="{INK}" stroke-opacity="0.45" stroke-width="2.5" stroke-linejoin="round"/>')
            if roll < 0.1:
                out.append(fill(circle(cx, cy, side * 0.3), lk["accent2"], 0.9))
    return "".join(out)


def _patchwork(lk, g):
    """Fields of a farmed world: a bent grid of plots in four colours, hedges between them."""
    out = []
    n = 8
    step = BODY / n
    corner = [[(i * step + g.uniform(-step * 0.25, step * 0.25) * (0 < i < n),
                j * step + g.uniform(-step * 0.25, step * 0.25) * (0 < j < n)) for j in range(n + 1)]
              for i in range(n + 1)]
    colours = (lk["base"], lk["light"], lk["dark"], lk["accent"])
    for i in range(n):
        for j in range(n):
            pts = [corner[i][j], corner[i + 1][j], corner[i + 1][j + 1], corner[i][j + 1]]
            out.append(f'<path d="{art.poly(pts)}" fill="{colours[int(g.integers(len(colours)))]}" '
                       f'fill-opacity="0.85" stroke="{lk["accent2"]}" stroke-width="4" stroke-linejoin="round"/>')
            if g.uniform() < 0.3:
                cx = sum(p[0] for p in pts) / 4
                cy = sum(p[1] for p in pts) / 4
                for _ in range(3):
                    out.append(fill(circle(cx + g.uniform(-12, 12), cy + g.uniform(-12, 12), g.uniform(3, 5)),
                                    lk["dark"], 0.9))
    return "".join(out)


def _spotted(lk, g):
    """Big round spots, like a toadstool's cap, with a few small ones between."""
    out = []
    placed = []
    for _ in range(200):
        if len(placed) == 11:
            break
        r = g.uniform(16, 40)
        x, y = in_disc(g, R * 0.95)
        if any((x - px) ** 2 + (y - py) ** 2 < (r + pr + 10) ** 2 for px, py, pr in placed):
            continue
        placed.append((x, y, r))
    for x, y, r in placed:
        out.append(fill(circle(x + 2, y + 3, r), INK, 0.25))
        out.append(fill(circle(x, y, r), lk["accent"]))
        out.append(fill(circle(x - r * 0.25, y - r * 0.25, r * 0.35), "#ffffff", 0.35))
    for x, y in (in_disc(g, R * 0.92) for _ in range(16)):
        out.append(fill(circle(x, y, g.uniform(3, 6)), lk["accent"], 0.85))
    return "".join(out)


def _ridges(lk, g):
    """Mountain ranges: rows of big peaks along gentle curves, lit on the left, snow on the tallest."""
    out = []
    for k in range(3):
        y0 = C - R * 0.55 + k * R * 0.55 + g.uniform(-20, 20) + 30
        x = C - R * 1.05
        bend, phase = g.uniform(15, 35), g.uniform(0, 2 * math.pi)
        while x < C + R * 1.05:
            w = g.uniform(34, 60)
            h = w * g.uniform(0.7, 1.2)
            base_y = y0 + bend * math.sin(x / BODY * 2 * math.pi + phase)
            top = (x + w * g.uniform(0.4, 0.6), base_y - h)
            out.append(fill(art.poly([(x, base_y), top, (x + w, base_y)]), lk["dark"]))
            out.append(fill(art.poly([(x, base_y), top, (top[0] - w * 0.05, base_y)]), lk["light"], 0.85))
            if h > 40:
                out.append(fill(art.poly([(top[0] - w * 0.14, top[1] + h * 0.28), (top[0], top[1]),
                                          (top[0] + w * 0.14, top[1] + h * 0.28),
                                          (top[0], top[1] + h * 0.2)]), "#ffffff", 0.92))
            out.append(f'<path d="{art.poly([(x, base_y), top, (x + w, base_y)], close=False)}" fill="none" '
                       f'stroke="{INK}" stroke-opacity="0.45" stroke-width="2.5" stroke-linejoin="round"/>')
            x += w * g.uniform(0.5, 0.8)
    return "".join(out)


def _zebra(lk, g):
    """Broad slanting stripes that wave as they cross the disc."""
    out = []
    angle = g.uniform(28, 55) * (1 if g.uniform() < 0.5 else -1)
    y = -BODY * 0.4
    k = 0
    while y < BODY * 1.4:
        thick = g.uniform(18, 40)
        band = band_path(y, g.uniform(8, 18), g.uniform(1.5, 3), g.uniform(0, 6), thick, -BODY * 0.4, BODY * 1.4)
        colour = (lk["dark"], lk["accent"], lk["light"])[k % 3]
        out.append(f'<path d="{band}" fill="{colour}" fill-opacity="0.85" transform="rotate({angle:.1f} {C} {C})"/>')
        y += thick + g.uniform(14, 30)
        k += 1
    return "".join(out)


def _storm(lk, g):
    """A world of weather: big cyclones of white cloud turning, thin streaks between them."""
    out = []
    for _ in range(6):
        out.append(art.stroke(wave_line(g.uniform(40, 400), 10, 1.2, g.uniform(0, 6)), lk["light"], 6, opacity=0.45))
    placed = []
    for _ in range(100):
        if len(placed) == 4:
            break
        r = g.uniform(62, 86) if not placed else g.uniform(32, 56)
        x, y = in_disc(g, R * 0.9 - r * 0.6)
        if any((x - px) ** 2 + (y - py) ** 2 < (r + pr) ** 2 for px, py, pr in placed):
            continue
        placed.append((x, y, r))
    for x, y, r in placed:
        turn = 1 if g.uniform() < 0.5 else -1
        out.append(fill(circle(x, y, r * 0.95), lk["dark"], 0.35))
        for arm in range(3):
            pts = []
            for s_ in range(16):
                t = s_ / 15
                a = arm * 2 * math.pi / 3 + turn * t * 3.6
                rr = r * (0.14 + 0.86 * t)
                pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
            out.append(art.stroke(smooth_open(pts), INK, max(5.0, r * 0.2), opacity=0.25))
            out.append(art.stroke(smooth_open(pts), "#ffffff", max(3.0, r * 0.12), opacity=0.95))
        out.append(fill(circle(x, y, r * 0.13), lk["accent"]))
    return "".join(out)


EXTRA_SURFACES = {"canyon": _canyon, "volcano": _volcano, "hive": _hive, "patchwork": _patchwork,
                  "spotted": _spotted, "ridges": _ridges, "zebra": _zebra, "storm": _storm}

# Designs that read alike from a distance; neighbours in the planet list are never of one family.
FAMILIES = {"gas": "stripes", "desert": "stripes", "zebra": "stripes", "terra": "water", "ocean": "water",
            "jungle": "blotches", "toxic": "blotches", "moon": "craters", "volcano": "craters",
            "ice": "cracks", "lava": "cracks", "canyon": "cracks", "candy": "swirls", "storm": "swirls"}


def family(kind):
    return FAMILIES.get(kind, kind)


def limb(lk, r=R, cx=C, cy=C, uid="l"):
    """Round shading: darker towards the limb and a lit rim all round (rotation-proof)."""
    return (f'<defs><radialGradient id="{uid}" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0.62" stop-color="{INK}" stop-opacity="0"/>'
            f'<stop offset="0.93" stop-color="{INK}" stop-opacity="0.34"/>'
            f'<stop offset="1" stop-color="{INK}" stop-opacity="0.5"/></radialGradient></defs>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#{uid})"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r - 9:.1f}" fill="none" stroke="{lk["light"]}" stroke-width="5" stroke-opacity="0.55"/>')


def body_svg(lk):
    d = circle(C, C, R)
    inner = fill(f"M0,0 H{BODY} V{BODY} H0 Z", lk["base"]) + surface(lk) + limb(lk, uid=f"limb{lk['index']}")
    body = art.clipped(d, inner)
    body += f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="7"/>'
    return art.doc(BODY, BODY, body)


def clouds_svg(lk):
    """White cloud streaks inside the disc; the skeleton turns them over the surface."""
    g = rng(lk, 3)
    parts = []
    for _ in range(9):
        x, y = in_disc(g, R * 0.82)
        w = g.uniform(40, 90)
        h = w * g.uniform(0.28, 0.45)
        cl = "".join(fill(ellipse(x + dx, y + dy, w * s, h * s), "#ffffff", 0.9)
                     for dx, dy, s in ((0, 0, 0.6), (-w * 0.35, h * 0.2, 0.42), (w * 0.38, h * 0.15, 0.45)))
        parts.append(f'<g opacity="0.85">{cl}</g>')
    body = art.clipped(circle(C, C, R - 6), "".join(parts))
    return art.doc(BODY, BODY, body)


GLOW = 128       # the glow region's side; the skeleton draws it 4 times larger
GLOW_SCALE = 4.0


def glow_svg(lk):
    """A soft halo round the planet in its light colour (drawn small, shown large)."""
    col = lk["light"]
    rin = R / GLOW_SCALE
    body = (f'<defs><radialGradient id="g" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0" stop-color="{col}" stop-opacity="0"/>'
            f'<stop offset="{rin / (GLOW / 2) * 0.92:.3f}" stop-color="{col}" stop-opacity="0.0"/>'
            f'<stop offset="{rin / (GLOW / 2):.3f}" stop-color="{col}" stop-opacity="0.55"/>'
            f'<stop offset="1" stop-color="{col}" stop-opacity="0"/></radialGradient></defs>'
            f'<circle cx="{GLOW / 2}" cy="{GLOW / 2}" r="{GLOW / 2}" fill="url(#g)"/>')
    return art.doc(GLOW, GLOW, body)


RING_RX, RING_RY, RING_T = 306, 64, 34     # the ring's ellipse and its thickness
RING_W = 2 * (RING_RX + RING_T // 2) + 2
RING_H = RING_RY + RING_T                  # each half: the arc and the round ends at the middle line


def ring_svgs(lk):
    """The back half (over the top) and the front half (under the bottom) of a tilted ring; the
    skeleton draws the planet between them."""
    out = {}
    cx = RING_W / 2
    for half, cy, sweep in (("ring_back", RING_RY + RING_T / 2, 1), ("ring_front", RING_T / 2, 0)):
        def arc(a, b):
            return f"M{cx - a:.1f},{cy:.1f} A{a:.1f},{b:.1f} 0 0 {sweep} {cx + a:.1f},{cy:.1f}"
        body = art.stroke(arc(RING_RX, RING_RY), INK, RING_T, cap="round")
        body += art.stroke(arc(RING_RX, RING_RY), lk["accent"], RING_T - 8, cap="round")
        body += art.stroke(arc(RING_RX - 7, RING_RY - 3), lk["light"], 5, cap="round", opacity=0.85)
        body += art.stroke(arc(RING_RX + 8, RING_RY + 3), lk["dark"], 5, cap="round", opacity=0.85)
        out[half] = art.doc(RING_W, RING_H, body)
    return out


# ------------------------------------------------------------------ the skeleton


def regions(lk):
    """The regions of the planet's skin page with their sizes; the page is packed by `layout`."""
    out = [("body", BODY, BODY), ("glow", GLOW, GLOW)]
    if lk["clouds"]:
        out.append(("clouds", BODY, BODY))
    if lk["rings"]:
        out.append(("ring_back", RING_W, RING_H))
        out.append(("ring_front", RING_W, RING_H))
    return out


def layout(lk):
    """(page w, page h, {region: (x, y, w, h)}): a fixed shelf layout, the same for every build."""
    regs = regions(lk)
    pos, x, y, row_h = {}, 0, 0, 0
    W = 1024
    for name, w, h in regs:
        if x + w > W:
            x, y, row_h = 0, y + row_h + 2, 0
        pos[name] = (x, y, w, h)
        x += w + 2
        row_h = max(row_h, h)
    H = 1 << (y + row_h - 1).bit_length()
    return W, max(H, 64), pos


def atlas_text(lk, page_name):
    W, H, pos = layout(lk)
    lines = ["", page_name, f"size: {W},{H}", "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for name, (x, y, w, h) in pos.items():
        lines += [name, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                  "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def skeleton_json(lk):
    """Bones: root > planet (the tap squash) > surface, clouds; glow and rings on the planet bone.
    Animations: daiji (idle: the halo breathes), yun (clouds drift round), dianji (tap: squash and
    flash)."""
    tilt = -14 + (lk["seed"] % 28)
    bones = [{"name": "root"}, {"name": "planet", "parent": "root"}, {"name": "glow", "parent": "planet"},
             {"name": "clouds", "parent": "planet"}, {"name": "ring", "parent": "planet", "rotation": tilt}]
    slots = [{"name": "glow", "bone": "glow", "attachment": "glow", "blend": "additive"}]
    if lk["rings"]:
        slots.append({"name": "ring_back", "bone": "ring", "attachment": "ring_back"})
    slots.append({"name": "body", "bone": "planet", "attachment": "body"})
    if lk["clouds"]:
        slots.append({"name": "clouds", "bone": "clouds", "attachment": "clouds"})
    if lk["rings"]:
        slots.append({"name": "ring_front", "bone": "ring", "attachment": "ring_front"})
    atts = {"glow": {"glow": {"width": GLOW, "height": GLOW, "scaleX": GLOW_SCALE, "scaleY": GLOW_SCALE}},
            "body": {"body": {"width": BODY, "height": BODY}}}
    if lk["rings"]:
        # each half's middle line (the arc's ends) lies on the ring bone's x axis
        shift = RING_H / 2 - RING_T / 2
        atts["ring_back"] = {"ring_back": {"width": RING_W, "height": RING_H, "y": shift}}
        atts["ring_front"] = {"ring_front": {"width": RING_W, "height": RING_H, "y": -shift}}
    if lk["clouds"]:
        atts["clouds"] = {"clouds": {"width": BODY, "height": BODY}}
    anims = {
        "daiji": {"bones": {"glow": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": [0.4, 0, 0.6, 1]},
                                               {"time": 1.6, "x": 1.05, "y": 1.05, "curve": [0.4, 0, 0.6, 1]},
                                               {"time": 3.2, "x": 1, "y": 1}]}},
                  "slots": {"glow": {"color": [{"time": 0, "color": "ffffffcc", "curve": [0.4, 0, 0.6, 1]},
                                               {"time": 1.6, "color": "ffffffff", "curve": [0.4, 0, 0.6, 1]},
                                               {"time": 3.2, "color": "ffffffcc"}]}}},
        "dianji": {"bones": {"planet": {"scale": [{"time": 0, "x": 1, "y": 1},
                                                  {"time": 0.08, "x": 1.07, "y": 0.93, "curve": [0.3, 0, 0.7, 1]},
                                                  {"time": 0.2, "x": 0.96, "y": 1.04, "curve": [0.3, 0, 0.7, 1]},
                                                  {"time": 0.32, "x": 1.02, "y": 0.98, "curve": [0.3, 0, 0.7, 1]},
                                                  {"time": 0.45, "x": 1, "y": 1}]},
                             "glow": {"scale": [{"time": 0, "x": 1.12, "y": 1.12}, {"time": 0.45, "x": 1, "y": 1}]}}},
    }
    if lk["clouds"]:
        turn = 1 if lk["seed"] % 2 else -1
        anims["yun"] = {"bones": {"clouds": {"rotate": [{"time": 0, "angle": 0}, {"time": 20, "angle": 120 * turn},
                                                        {"time": 40, "angle": 240 * turn},
                                                        {"time": 60, "angle": 360 * turn}]}}}
    else:
        anims["yun"] = {}
    doc = {"skeleton": {"width": BODY, "height": BODY}, "bones": bones, "slots": slots,
           "skins": {"default": atts}, "animations": anims}
    return json.dumps(doc, separators=(",", ":"))


# ------------------------------------------------------------------ small pictures


def little_svg(lk, s=40):
    """The flight meter's icon: the same planet, simplified to read at 40 pixels."""
    c, r = s / 2, s * 0.34
    g = rng(lk, 5)
    inner = fill(f"M0,0 H{s} V{s} H0 Z", lk["base"])
    kind = lk["kind"]
    if kind in ("terra", "ocean", "jungle", "toxic"):
        col = lk["dark"] if kind == "jungle" else lk["accent"]
        for _ in range(3):
            x, y = c + g.uniform(-r * 0.6, r * 0.6), c + g.uniform(-r * 0.6, r * 0.6)
            inner += fill(blob(x, y, r * g.uniform(0.25, 0.4), g), col)
    elif kind in ("gas", "desert"):
        for k in range(4):
            inner += fill(f"M0,{c - r + k * r * 0.55:.1f} H{s} V{c - r + k * r * 0.55 + r * 0.22:.1f} H0 Z",
                          lk["light"] if k % 2 else lk["dark"], 0.8)
    elif kind in ("moon",):
        for _ in range(3):
            x, y = c + g.uniform(-r * 0.5, r * 0.5), c + g.uniform(-r * 0.5, r * 0.5)
            inner += fill(circle(x, y, r * g.uniform(0.15, 0.28)), lk["dark"])
    elif kind in ("lava",):
        inner += art.stroke(f"M{c - r:.1f},{c:.1f} L{c - 2:.1f},{c - 3:.1f} L{c + 3:.1f},{c + 4:.1f} L{c + r:.1f},{c - 2:.1f}",
                            lk["accent"], 2.5)
    elif kind in ("ice",):
        inner += fill(blob(c - 3, c - 3, r * 0.5, g), lk["light"])
    elif kind in ("crystal", "candy", "metal"):
        inner += fill(art.star(c + 2, c - 2, r * 0.45, r * 0.2, 4, 0), lk["light"])
    elif kind in ("canyon", "ridges"):
        col = lk["accent"] if kind == "canyon" else lk["dark"]
        inner += art.stroke(f"M{c - r:.1f},{c + 2:.1f} L{c - 4:.1f},{c - 4:.1f} L{c + 1:.1f},{c + 3:.1f} "
                            f"L{c + 6:.1f},{c - 5:.1f} L{c + r:.1f},{c + 1:.1f}", col, 2.5)
    elif kind in ("volcano", "spotted"):
        for _ in range(3):
            x, y = c + g.uniform(-r * 0.55, r * 0.55), c + g.uniform(-r * 0.55, r * 0.55)
            inner += fill(circle(x, y, r * g.uniform(0.16, 0.26)), lk["accent"])
    elif kind in ("hive", "patchwork"):
        inner += fill(f"M{c - r:.1f},{c - r:.1f} H{c:.1f} V{c:.1f} H{c - r:.1f} Z", lk["dark"], 0.8)
        inner += fill(f"M{c:.1f},{c:.1f} H{c + r:.1f} V{c + r:.1f} H{c:.1f} Z", lk["accent"], 0.8)
    elif kind == "zebra":
        for k in range(-2, 3):
            inner += art.stroke(f"M{c + k * 6 - r:.1f},{c + r:.1f} L{c + k * 6 + r:.1f},{c - r:.1f}", lk["dark"], 2.5)
    elif kind == "storm":
        inner += art.stroke(f"M{c - r * 0.5:.1f},{c:.1f} A{r * 0.5:.1f},{r * 0.5:.1f} 0 1 1 {c:.1f},{c + r * 0.5:.1f}",
                            "#ffffff", 2.5)
    inner += f'<circle cx="{c - r * 0.3:.1f}" cy="{c - r * 0.35:.1f}" r="{r * 0.2:.1f}" fill="#ffffff" opacity="0.5"/>'
    body = ""
    ring_back = ring_front = ""
    if lk["rings"]:
        ring_back = art.stroke(f"M{c - r * 1.5:.1f},{c:.1f} A{r * 1.5:.1f},{r * 0.45:.1f} 0 0 1 {c + r * 1.5:.1f},{c:.1f}", INK, 4.5) + \
            art.stroke(f"M{c - r * 1.5:.1f},{c:.1f} A{r * 1.5:.1f},{r * 0.45:.1f} 0 0 1 {c + r * 1.5:.1f},{c:.1f}", lk["accent"], 2)
        ring_front = art.stroke(f"M{c - r * 1.5:.1f},{c:.1f} A{r * 1.5:.1f},{r * 0.45:.1f} 0 0 0 {c + r * 1.5:.1f},{c:.1f}", INK, 4.5) + \
            art.stroke(f"M{c - r * 1.5:.1f},{c:.1f} A{r * 1.5:.1f},{r * 0.45:.1f} 0 0 0 {c + r * 1.5:.1f},{c:.1f}", lk["accent"], 2)
    body += ring_back + art.clipped(circle(c, c, r), inner)
    body += f'<circle cx="{c}" cy="{c}" r="{r:.1f}" fill="none" stroke="{INK}" stroke-width="2.5"/>' + ring_front
    return art.doc(s, s, body)


LAND_W, LAND_H = 768, 220
GROUND_R, GROUND_CY = 2048, -1920   # the ground circle the launch site's people walk on (y up)


def land_svg(lk):
    """The launch site's ground: the top of the planet's curve, its surface colours and a few details.
    The surface is at y 128 in the middle and about 92 at the edges (y up from the picture's bottom)."""
    g = rng(lk, 9)
    W, H = LAND_W, LAND_H

    def row(x, inset=0.0):
        dx = x - W / 2
        y_up = GROUND_CY + math.sqrt((GROUND_R - inset) ** 2 - dx * dx)
        return H - y_up

    top = " L".join(f"{x:.1f},{row(x):.1f}" for x in range(0, W + 1, 16))
    ground = f"M0,{H} L{top} L{W},{H} Z"
    inner = fill(f"M0,0 H{W} V{H} H0 Z", lk["base"])
    # layered strata following the curve
    for k, col in enumerate((lk["light"], lk["dark"], lk["accent"] if lk["kind"] not in ("gas", "metal") else lk["dark"])):
        depth = 22 + k * 34
        band = " L".join(f"{x:.1f},{row(x, depth):.1f}" for x in range(0, W + 1, 16))
        inner += f'<path d="M0,{H} L{band} L{W},{H} Z" fill="{col}" opacity="{0.45 if k != 1 else 0.35}"/>'
    kind = lk["kind"]
    for _ in range(10):
        x = g.uniform(20, W - 20)
        y = row(x) + g.uniform(24, 100)
        r = g.uniform(8, 20)
        if kind in ("moon", "desert"):
            inner += f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{r * 1.6:.1f}" ry="{r * 0.55:.1f}" fill="{lk["dark"]}" opacity="0.8"/>'
        elif kind in ("crystal",):
            inner += fill(art.poly([(x, y - r * 1.6), (x + r * 0.5, y), (x - r * 0.5, y)]), lk["light"], 0.9)
        elif kind in ("lava",):
            inner += f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{r * 1.8:.1f}" ry="{r * 0.5:.1f}" fill="{lk["accent"]}" opacity="0.9"/>'
        else:
            inner += f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{r * 1.4:.1f}" ry="{r * 0.5:.1f}" fill="{lk["light"]}" opacity="0.45"/>'
    body = art.clipped(ground, inner)
    # the rim: a lit edge with the ink line over it
    rim = "M" + " L".join(f"{x:.1f},{row(x):.1f}" for x in range(0, W + 1, 16))
    body += art.stroke(rim, lk["light"], 10, opacity=0.8)
    body += art.stroke(rim, INK, 5)
    # surface details that stand on the rim (rocks, tufts, crystals), kept clear of the pad in the middle
    for _ in range(9):
        x = g.uniform(30, W - 30)
        if abs(x - W / 2) < 170:
            continue
        y = row(x) + 2
        r = g.uniform(7, 15)
        if kind in ("jungle", "terra", "toxic"):
            d = f"M{x - r:.1f},{y:.1f} Q{x - r * 0.6:.1f},{y - r * 1.8:.1f} {x:.1f},{y - r * 2.2:.1f} Q{x + r * 0.6:.1f},{y - r * 1.8:.1f} {x + r:.1f},{y:.1f} Z"
            body += art.shaded(d, (lk["light"], lk["accent"] if kind != "jungle" else lk["dark"], lk["dark"]), r * 2, outline=3)
        elif kind == "crystal":
            d = art.poly([(x, y - r * 2.4), (x + r * 0.7, y - r * 0.5), (x + r * 0.4, y), (x - r * 0.4, y), (x - r * 0.7, y - r * 0.5)])
            body += art.shaded(d, (lk["accent"], lk["light"], lk["dark"]), r * 2, outline=3)
        else:
            d = blob(x, y - r * 0.45, r, g, lobes=4, wobble=0.15)
            body += art.shaded(d, (lk["light"], lk["base"], lk["dark"]), r * 2, outline=3)
    return art.doc(W, H, body)
