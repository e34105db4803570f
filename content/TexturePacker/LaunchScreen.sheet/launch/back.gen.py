"""The start-up picture: the title over a rocket climbing from the home planet, on deep space.

720 x 1600: the middle 1280 rows are the design area that every phone shows; the 160 rows above and
below only show on taller screens. The progress bar sits 100 units below the centre (rows 870..930),
so nothing busy is drawn there.
"""
import math
import os

import numpy as np

from generators import nebula, noise, palette, svgkit

W, H = 720, 1600
PLANET = (360.0, 2010.0, 820.0)  # centre x, y and radius: its top shows from row 1190


def backdrop(seed):
    y = np.linspace(0.0, 1.0, H)[:, None, None]
    stops = [(0.0, palette.SPACE_DEEP), (0.45, palette.SPACE), (0.8, palette.SPACE_VIOLET), (1.0, (36, 40, 96))]
    rgb = np.zeros((H, 1, 3))
    for (y0, c0), (y1, c1) in zip(stops, stops[1:]):
        t = ((y - y0) / (y1 - y0)).clip(0, 1)
        inside = (y >= y0) & (y <= y1)
        rgb = np.where(inside, np.array(c0) + (np.array(c1) - np.array(c0)) * noise.smoothstep(0, 1, t), rgb)
    rgb = np.broadcast_to(rgb, (H, W, 3)).copy()
    # The same soft layered clouds as the play scene's back lights: violet across the upper right,
    # a fainter blue band low on the left, a teal haze over the planet.
    clouds = nebula.cloud_density(W, H, seed, (0.72, 0.36), (0.34, 0.13), 58)
    low = nebula.cloud_density(W, H, seed + 5, (0.2, 0.6), (0.3, 0.1), -40) * 0.7
    rgb = nebula.layered(rgb, low, palette.NEBULA["blue"], brightness=1.05)
    rgb = nebula.layered(rgb, clouds, palette.NEBULA["violet"], brightness=1.2)
    haze = np.exp(-noise.radial(H, W, 360, 1200, 700, 160) ** 2)
    rgb += haze[..., None] * np.array([20.0, 90.0, 110.0])
    out = np.empty((H, W, 4), np.uint8)
    out[..., :3] = noise.to_uint8(rgb, seed)
    out[..., 3] = 255
    return out


def limb_y(x):
    cx, cy, r = PLANET
    return cy - math.sqrt(max(r * r - (x - cx) ** 2, 0.0))


def stars(rng):
    parts = ['<defs><radialGradient id="halo"><stop offset="0" stop-color="#fff8e8" stop-opacity="0.45"/>'
             '<stop offset="1" stop-color="#fff8e8" stop-opacity="0"/></radialGradient></defs>']
    colours = ["#fff8e8", "#fff8e8", "#bfe6ff", "#ffe39a"]
    placed = 0
    while placed < 170:
        x, y = rng.uniform(6, W - 6), rng.uniform(6, 1250)
        if y > limb_y(x) - 20 or (200 < x < 520 and 860 < y < 940):
            continue
        r = rng.choice([0.9, 1.2, 1.5, 1.9, 2.4], p=[0.3, 0.3, 0.2, 0.13, 0.07])
        c = colours[rng.integers(len(colours))]
        if r > 1.8:
            parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 4:.1f}" fill="url(#halo)"/>')
        parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{c}"/>')
        placed += 1
    for x, y, r in [(612, 360, 13), (86, 470, 10), (650, 760, 9), (470, 1030, 8), (40, 700, 7), (560, 250, 7)]:
        parts.append(f'<path d="{svgkit.sparkle_path(x, y, r * 2.2, 0.08)}" fill="#fff8e8" opacity="0.25"/>')
        parts.append(f'<path d="{svgkit.sparkle_path(x, y, r)}" fill="#fff8e8"/>')
    return "".join(parts)


def ringed_planet(cx, cy, r):
    ink = svgkit.INK
    return f"""
<defs><clipPath id="rp"><circle cx="{cx}" cy="{cy}" r="{r}"/></clipPath></defs>
<ellipse cx="{cx}" cy="{cy}" rx="{r * 1.75}" ry="{r * 0.42}" transform="rotate(-18 {cx} {cy})" fill="none" stroke="{ink}" stroke-width="13"/>
<ellipse cx="{cx}" cy="{cy}" rx="{r * 1.75}" ry="{r * 0.42}" transform="rotate(-18 {cx} {cy})" fill="none" stroke="#ffc93c" stroke-width="6"/>
<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ff70a6" stroke="{ink}" stroke-width="5"/>
<g clip-path="url(#rp)">
  <circle cx="{cx + r * 0.35}" cy="{cy + r * 0.35}" r="{r}" fill="#e0479e"/>
  <circle cx="{cx - r * 0.12}" cy="{cy - r * 0.12}" r="{r * 0.86}" fill="#ff70a6"/>
  <path d="M{cx - r},{cy - r * 0.2} Q{cx},{cy - r * 0.45} {cx + r},{cy - r * 0.1}" fill="none" stroke="#ff9cc4" stroke-width="{r * 0.16}"/>
  <path d="M{cx - r},{cy + r * 0.3} Q{cx},{cy + r * 0.05} {cx + r},{cy + r * 0.4}" fill="none" stroke="#e0479e" stroke-width="{r * 0.14}"/>
  <circle cx="{cx - r * 0.45}" cy="{cy - r * 0.5}" r="{r * 0.14}" fill="#ffd1e4"/>
</g>
<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{ink}" stroke-width="5"/>
<path d="M{cx - r * 1.66},{cy + r * 0.14} A{r * 1.75},{r * 0.42} -18 0 0 {cx + r * 1.66},{cy - r * 0.95}" transform="rotate(0)" fill="none" stroke="{ink}" stroke-width="13"/>
<path d="M{cx - r * 1.66},{cy + r * 0.14} A{r * 1.75},{r * 0.42} -18 0 0 {cx + r * 1.66},{cy - r * 0.95}" fill="none" stroke="#ffc93c" stroke-width="6"/>
"""


def moon(cx, cy, r):
    ink = svgkit.INK
    return f"""
<defs><clipPath id="mn"><circle cx="{cx}" cy="{cy}" r="{r}"/></clipPath></defs>
<circle cx="{cx}" cy="{cy}" r="{r}" fill="#c9c4f0"/>
<g clip-path="url(#mn)">
  <circle cx="{cx + r * 0.4}" cy="{cy + r * 0.4}" r="{r}" fill="#9d95d8"/>
  <circle cx="{cx - r * 0.1}" cy="{cy - r * 0.1}" r="{r * 0.85}" fill="#c9c4f0"/>
  <circle cx="{cx + r * 0.25}" cy="{cy - r * 0.2}" r="{r * 0.22}" fill="#9d95d8"/>
  <circle cx="{cx - r * 0.35}" cy="{cy + r * 0.3}" r="{r * 0.16}" fill="#9d95d8"/>
</g>
<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{ink}" stroke-width="4"/>
"""


def home_planet(rng):
    cx, cy, r = PLANET
    ink = svgkit.INK
    parts = [f"""
<defs>
  <radialGradient id="atmo" gradientUnits="userSpaceOnUse" cx="{cx}" cy="{cy}" r="{r + 70}">
    <stop offset="{r / (r + 70):.4f}" stop-color="#7fe8ff" stop-opacity="0.5"/>
    <stop offset="1" stop-color="#7fe8ff" stop-opacity="0"/>
  </radialGradient>
  <clipPath id="hp"><circle cx="{cx}" cy="{cy}" r="{r}"/></clipPath>
</defs>
<circle cx="{cx}" cy="{cy}" r="{r + 70}" fill="url(#atmo)"/>
<circle cx="{cx}" cy="{cy}" r="{r}" fill="#3ddc97"/>
<g clip-path="url(#hp)">
  <circle cx="{cx + 150}" cy="{cy + 120}" r="{r}" fill="#25b07f"/>
  <circle cx="{cx - 30}" cy="{cy - 10}" r="{r - 14}" fill="#3ddc97"/>
  <circle cx="{cx}" cy="{cy}" r="{r - 70}" fill="none" stroke="#31c489" stroke-width="26"/>
  <circle cx="{cx}" cy="{cy}" r="{r - 150}" fill="none" stroke="#2fbb84" stroke-width="40"/>
  <path d="M{cx - r},{cy} A{r},{r} 0 0 1 {cx - r * 0.35},{cy - r * 0.94}" fill="none" stroke="#a6f7d4" stroke-width="10" stroke-linecap="round" transform="translate(14,14)"/>"""]
    # Craters, flattened towards the limb; lit on the lower right rim.
    for x, depth, rr in [(150, 60, 26), (250, 120, 34), (560, 70, 22), (660, 150, 30), (420, 190, 24), (60, 170, 20)]:
        y = limb_y(x) + depth
        a = math.degrees(math.asin((x - cx) / r))
        parts.append(f'<g transform="rotate({a:.1f} {x} {y:.1f})">'
                     f'<ellipse cx="{x}" cy="{y:.1f}" rx="{rr}" ry="{rr * 0.42:.1f}" fill="#25a878"/>'
                     f'<ellipse cx="{x + rr * 0.12:.1f}" cy="{y + rr * 0.1:.1f}" rx="{rr * 0.82:.1f}" ry="{rr * 0.3:.1f}" fill="#1e9268"/>'
                     f'<path d="M{x - rr * 0.8:.1f},{y + rr * 0.22:.1f} Q{x},{y + rr * 0.6:.1f} {x + rr * 0.9:.1f},{y:.1f}" '
                     f'fill="none" stroke="#8ff0c6" stroke-width="4" stroke-linecap="round"/></g>')
    parts.append("</g>")
    parts.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{ink}" stroke-width="6"/>')
    # The settlers' little domed houses standing on the limb.
    for x, s, col, shade in [(468, 1.0, "#fff6e0", "#d9cfee"), (536, 0.78, "#ffd23f", "#f29a1e"),
                             (604, 0.9, "#4cc9f0", "#2b8fd6")]:
        y = limb_y(x)
        a = math.degrees(math.asin((x - cx) / r))
        d = 40 * s
        parts.append(f"""<g transform="translate({x} {y:.1f}) rotate({a:.2f}) translate(0 6)">
  <line x1="{d * 0.35:.1f}" y1="{-d * 0.8:.1f}" x2="{d * 0.55:.1f}" y2="{-d * 1.35:.1f}" stroke="{ink}" stroke-width="4" stroke-linecap="round"/>
  <circle cx="{d * 0.55:.1f}" cy="{-d * 1.35:.1f}" r="{d * 0.12 + 2:.1f}" fill="#ff5a5f" stroke="{ink}" stroke-width="3"/>
  <path d="M{-d:.1f},0 A{d:.1f},{d:.1f} 0 0 1 {d:.1f},0 Z" fill="{col}"/>
  <path d="M{d * 0.3:.1f},{-d * 0.95:.1f} A{d:.1f},{d:.1f} 0 0 1 {d:.1f},0 L{d * 0.5:.1f},0 C{d * 0.6:.1f},{-d * 0.4:.1f} {d * 0.5:.1f},{-d * 0.75:.1f} {d * 0.3:.1f},{-d * 0.95:.1f} Z" fill="{shade}"/>
  <path d="M{-d * 0.7:.1f},{-d * 0.45:.1f} A{d * 0.75:.1f},{d * 0.75:.1f} 0 0 1 {-d * 0.25:.1f},{-d * 0.8:.1f}" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>
  <rect x="{-d * 0.2:.1f}" y="{-d * 0.5:.1f}" width="{d * 0.4:.1f}" height="{d * 0.5 + 2:.1f}" rx="{d * 0.2:.1f}" fill="{ink}"/>
  <circle cx="{-d * 0.55:.1f}" cy="{-d * 0.3:.1f}" r="{d * 0.13:.1f}" fill="#ffe39a" stroke="{ink}" stroke-width="3"/>
  <path d="M{-d - 2:.1f},2 A{d + 2:.1f},{d + 2:.1f} 0 0 1 {d + 2:.1f},2 Z" fill="none" stroke="{ink}" stroke-width="5" stroke-linejoin="round"/>
</g>""")
    return "".join(parts)


def trail(rng):
    pts = [(262, 812, 15), (236, 826, 17), (206, 840, 19), (176, 858, 21), (150, 884, 24), (128, 918, 26),
           (110, 958, 28), (98, 1004, 31), (90, 1054, 33), (86, 1106, 36), (84, 1160, 39), (84, 1214, 42)]
    puffs = []
    for x, y, r in pts:
        puffs.append((x + rng.uniform(-3, 3), y + rng.uniform(-3, 3), r))
        puffs.append((x + r * 0.55 + rng.uniform(-2, 2), y + r * 0.2, r * 0.7))
    return svgkit.smoke(puffs)


def generate(out_dir, params):
    seed = int(params.get("seed", 11))
    rng = np.random.default_rng(seed)
    base = backdrop(seed)
    art = "".join([
        stars(rng),
        ringed_planet(112, 222, 40),
        moon(628, 196, 21),
        home_planet(rng),
        trail(rng),
        f'<g transform="translate(420 618) rotate(40) scale(0.8)">{svgkit.rocket("hero", 0.9)}</g>',
        svgkit.lettering("Orvane", 360, 430, 156),
    ])
    pic = svgkit.over(base, svgkit.render(svgkit.svg_doc(W, H, art)))
    noise.save_png(os.path.join(out_dir, "back.png"), pic)
