"""Star tiles for the play scene's two turning star layers.

A layer lays one tile on a square grid of `cell` pixels (150) with each copy flipped at random, both
ways. A tile of exactly one cell would show: every cell is one of only four pictures, and a bright
star's copies line up in rows and columns. So a tile is `span` cells wide (2 by default): every point
of a layer is covered by span x span overlapping copies, each flipped its own way, and a cell's stars
come from span x span different quarters of the picture. Nothing about the whole picture repeats from
cell to cell any more.

Rules every tile keeps:
- every star, halo included, keeps clear of the tile's border, so no star is ever cut by its copy's
  edge; bright ones keep further in (`edge`), so that none sits at a copy's edge where its neighbours
  would line up with it;
- stars of several sizes, and the bigger ones `middle` pixels or more off every line at a multiple of
  half a cell (the tile's middle lines among them). A copy mirrors a star about its centre: one off
  those lines moves when its copy is flipped (the four flipped pictures all look different), and never
  lands on the mirrored star of a neighbouring copy (which would make close pairs and rows);
- each kind of star dealt out over the tile's cells in turn, so that every cell of a layer gets its
  share of them.

params: cell (px, default 150), tiles: [{"name": "0.svg", "seed": 1, "span": 2,
  "stars": [{"count": 16, "radius": [min, max], "halo": share with a glow, "edge": px, "middle": px,
             "opacity": [min, max]}, ...],
  "sparkles": {"count": 1, "radius": [min, max], "edge": px, "middle": px}}]
"""
import os

import numpy as np

from generators import svgkit

COLOURS = ["#fff8e8", "#fff8e8", "#fff8e8", "#bfe6ff", "#ffe39a", "#ffc2e0"]
HALO = 4.5  # a glowing star's halo radius, in star radii
SPARKLE_HALO = 1.6


class TileError(ValueError):
    pass


class Tile:
    """Places stars one at a time, each where it keeps its distances, and remembers them."""

    def __init__(self, size, cell, rng):
        self.size = size
        self.cell = cell
        self.rng = rng
        self.placed = []  # (x, y, reach, radius)

    def off_lines(self, v, middle):
        """Whether v keeps `middle` from every multiple of half a cell."""
        half = self.cell / 2.0
        d = v % half
        return min(d, half - d) >= middle

    def spot(self, reach, edge, middle, area):
        """A free place for a star inside the cell `area` (column, row) of the tile, or None."""
        margin = max(reach + 1.0, edge)
        if margin * 2 >= self.size:
            raise TileError(f"a star of reach {reach:.1f} with edge {edge} does not fit a {self.size} px tile")
        if middle * 2 >= self.cell / 2.0:
            raise TileError(f"middle {middle} leaves no room in a cell of {self.cell} px")
        col, row = area
        lo_x, hi_x = max(margin, col * self.cell), min(self.size - margin, (col + 1) * self.cell)
        lo_y, hi_y = max(margin, row * self.cell), min(self.size - margin, (row + 1) * self.cell)
        for _ in range(400):
            x, y = self.rng.uniform(lo_x, hi_x), self.rng.uniform(lo_y, hi_y)
            if middle and not (self.off_lines(x, middle) and self.off_lines(y, middle)):
                continue
            if all((x - px) ** 2 + (y - py) ** 2 > (reach + pr + 4) ** 2 for px, py, pr, _ in self.placed):
                return x, y
        return None


def tile(cell, seed, span, stars, sparkles):
    size = cell * span
    rng = np.random.default_rng(seed)
    t = Tile(size, cell, rng)
    areas = [(c, r) for r in range(span) for c in range(span)]
    parts = ['<defs><radialGradient id="h"><stop offset="0" stop-color="#fff8e8" stop-opacity="0.5"/>'
             '<stop offset="0.4" stop-color="#fff8e8" stop-opacity="0.16"/>'
             '<stop offset="1" stop-color="#fff8e8" stop-opacity="0"/></radialGradient></defs>']

    def dealt(count):
        """The cells of the tile in turn, starting at a random one."""
        first = int(rng.integers(len(areas)))
        order = [areas[(first + k) % len(areas)] for k in range(len(areas))]
        return [order[k % len(order)] for k in range(count)]

    # Big ones first, while there is room for them.
    for kind in sorted(stars, key=lambda k: -k.get("radius", (0.8, 1.6))[1]):
        lo, hi = kind.get("radius", (0.8, 1.6))
        o_lo, o_hi = kind.get("opacity", (1.0, 1.0))
        for area in dealt(int(kind.get("count", 6))):
            r = rng.uniform(lo, hi)
            glow = rng.random() < float(kind.get("halo", 0.0))
            reach = r * HALO if glow else r + 1
            p = t.spot(reach, float(kind.get("edge", 2)), float(kind.get("middle", 0)), area)
            if p is None:
                continue
            x, y = p
            t.placed.append((x, y, reach, r))
            if glow:
                parts.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r * HALO:.2f}" fill="url(#h)"/>')
            colour = COLOURS[rng.integers(len(COLOURS))]
            parts.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r:.2f}" fill="{colour}" '
                         f'fill-opacity="{rng.uniform(o_lo, o_hi):.2f}"/>')
    if sparkles:
        lo, hi = sparkles.get("radius", (4.0, 6.0))
        for area in dealt(int(sparkles.get("count", 0))):
            r = rng.uniform(lo, hi)
            reach = r * SPARKLE_HALO
            p = t.spot(reach, float(sparkles.get("edge", 2)), float(sparkles.get("middle", 0)), area)
            if p is None:
                continue
            x, y = p
            t.placed.append((x, y, reach, r))
            parts.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{reach:.2f}" fill="url(#h)"/>')
            parts.append(f'<path d="{svgkit.sparkle_path(x, y, r, 0.16)}" fill="#fff8e8"/>')
    return svgkit.svg_doc(size, size, "".join(parts)), t.placed


def generate(out_dir, params):
    cell = int(params.get("cell", params.get("size", 150)))
    for spec in params["tiles"]:
        span = int(spec.get("span", 2))
        if span < 1:
            raise TileError(f"{spec['name']}: span must be at least 1")
        stars = spec.get("stars")
        if stars is None:  # the one-kind form: count, radius and halo at the tile's own level
            stars = [{k: spec[k] for k in ("count", "radius", "halo") if k in spec}]
            sparkles = {"count": int(spec.get("sparkles", 0))} if spec.get("sparkles") else None
        else:
            sparkles = spec.get("sparkles")
        svg, _ = tile(cell, int(spec.get("seed", 1)), span, stars, sparkles)
        with open(os.path.join(out_dir, spec["name"]), "w") as f:
            f.write(svg)
