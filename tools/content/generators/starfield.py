"""Star tiles: sparse stars on transparency that can be laid edge to edge in any flip.

Every star, halo included, keeps clear of the tile's border, so neighbouring tiles never need to
continue each other's stars and flipping a tile can't break one in half.

params: size (px, default 150), tiles: [{"name": "0.svg", "seed": 1, "count": 6,
"radius": [min, max], "halo": share of stars with a glow, "sparkles": count}].
"""
import os

import numpy as np

from generators import svgkit

COLOURS = ["#fff8e8", "#fff8e8", "#fff8e8", "#bfe6ff", "#ffe39a", "#ffc2e0"]


def tile(size, seed, count, radius, halo, sparkles):
    rng = np.random.default_rng(seed)
    parts = ['<defs><radialGradient id="h"><stop offset="0" stop-color="#fff8e8" stop-opacity="0.5"/>'
             '<stop offset="0.4" stop-color="#fff8e8" stop-opacity="0.16"/>'
             '<stop offset="1" stop-color="#fff8e8" stop-opacity="0"/></radialGradient></defs>']
    placed = []

    def spot(reach):
        for _ in range(200):
            x, y = rng.uniform(reach + 1, size - reach - 1, 2)
            if all((x - px) ** 2 + (y - py) ** 2 > (reach + pr + 6) ** 2 for px, py, pr in placed):
                return x, y
        return None

    for _ in range(count):
        r = rng.uniform(*radius)
        glow = rng.random() < halo
        reach = r * 4.5 if glow else r + 1
        p = spot(reach)
        if p is None:
            continue
        x, y = p
        placed.append((x, y, reach))
        if glow:
            parts.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r * 4.5:.2f}" fill="url(#h)"/>')
        parts.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r:.2f}" fill="{COLOURS[rng.integers(len(COLOURS))]}"/>')
    for _ in range(sparkles):
        r = rng.uniform(radius[1] * 2.2, radius[1] * 3.2)
        p = spot(r * 1.6)
        if p is None:
            continue
        x, y = p
        placed.append((x, y, r * 1.6))
        parts.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r * 1.6:.2f}" fill="url(#h)"/>')
        parts.append(f'<path d="{svgkit.sparkle_path(x, y, r, 0.16)}" fill="#fff8e8"/>')
    return svgkit.svg_doc(size, size, "".join(parts))


def generate(out_dir, params):
    size = int(params.get("size", 150))
    for t in params["tiles"]:
        svg = tile(size, int(t.get("seed", 1)), int(t.get("count", 6)), tuple(t.get("radius", (0.8, 1.6))),
                   float(t.get("halo", 0.2)), int(t.get("sparkles", 0)))
        with open(os.path.join(out_dir, t["name"]), "w") as f:
            f.write(svg)
