import os
import shutil
import tempfile
import unittest

import numpy as np

from compiler import images
from generators import noise, normalmap, starfield
from tests.helpers import read


class GeneratorCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="gen-test-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class NormalMapTest(GeneratorCase):
    def make(self, **params):
        p = {"size": 64, "seed": 3, "low": 3, "high": 8, "strength": 0.02, "name": "n.png"}
        p.update(params)
        normalmap.generate(self.dir, p)
        img = images.load_png(os.path.join(self.dir, "n.png"))
        return img, img[..., :3].astype(float) / 127.5 - 1.0

    def test_tiles_without_a_seam(self):
        img, n = self.make()
        self.assertEqual(img.shape, (64, 64, 4))
        self.assertTrue((img[..., 3] == 255).all())
        # Steps across the wrap are no larger than steps inside the picture, both ways.
        for axis in (0, 1):
            inside = np.abs(np.diff(n, axis=axis)).max()
            first, last = np.take(n, 0, axis=axis), np.take(n, -1, axis=axis)
            self.assertLessEqual(np.abs(first - last).max(), inside * 1.5 + 2 / 255)

    def test_normals_are_unit_length_facing_out_and_not_flat(self):
        _img, n = self.make()
        self.assertLess(np.abs(np.linalg.norm(n, axis=-1) - 1.0).max(), 0.02)
        self.assertGreater(n[..., 2].min(), 0.5)
        self.assertGreater(np.abs(n[..., :2]).max(), 0.1)

    def test_refuses_sizes_that_cannot_repeat(self):
        with self.assertRaisesRegex(ValueError, "power-of-two"):
            self.make(size=100)


STARS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "content", "TexturePacker", "GameUI.sheet",
                     "scene", "star", "stars.gen.json")


class StarTileTest(GeneratorCase):
    def raster(self, spec, cell=150):
        starfield.generate(self.dir, {"cell": cell, "tiles": [spec]})
        svg = os.path.join(self.dir, spec["name"])
        png = svg[:-4] + ".png"
        images.rasterise_svg(svg, png, 1.0)
        return images.load_png(png)[..., 3].astype(float) / 255.0

    def test_stars_keep_clear_of_the_border(self):
        for span in (1, 2):
            a = self.raster({"name": "dense.svg", "seed": 1, "span": span,
                             "stars": [{"count": 60, "radius": [1.0, 2.5], "halo": 0.5}],
                             "sparkles": {"count": 3}})
            self.assertEqual(a.shape, (150 * span, 150 * span))
            self.assertGreater(int((a > 0).sum()), 300)
            # Any flip of a copy then meets its neighbours on empty pixels: no star is cut.
            for edge in (a[0], a[-1], a[:, 0], a[:, -1]):
                self.assertEqual(float(edge.max()), 0.0, f"span {span}")

    def test_bigger_stars_keep_off_the_lines_flips_mirror_about(self):
        import json
        with open(STARS) as f:
            params = json.load(f)["params"]
        cell = params["cell"]
        for spec in params["tiles"]:
            _, placed = starfield.tile(cell, spec["seed"], spec["span"], spec["stars"], spec.get("sparkles"))
            big = [(x, y) for x, y, _, r in placed if r >= 1.2]
            self.assertGreaterEqual(len(big), 3, spec["name"])
            for x, y in big:
                for v in (x, y):
                    d = v % (cell / 2)
                    self.assertGreaterEqual(min(d, cell / 2 - d), 8.0, f"{spec['name']}: a star at {x:.0f},{y:.0f}")
            # Every flip moves each of them well away from where any of them was.
            size = cell * spec["span"]
            for fx, fy in ((True, False), (False, True), (True, True)):
                for x, y in big:
                    mx, my = (size - x if fx else x), (size - y if fy else y)
                    nearest = min(((mx - px) ** 2 + (my - py) ** 2) ** 0.5 for px, py in big)
                    self.assertGreater(nearest, 10.0, f"{spec['name']} flipped {fx},{fy}")

    @staticmethod
    def layer(tile, cell, copies, seed):
        """A layer as the play scene lays it: copies x copies of the tile on a grid of cells, each
        flipped at random both ways, summed where they overlap."""
        rng = np.random.default_rng(seed)
        size = tile.shape[0]
        out = np.zeros((cell * copies + size, cell * copies + size))
        for i in range(copies):
            for j in range(copies):
                t = tile[:, ::-1] if rng.random() < 0.5 else tile
                t = t[::-1, :] if rng.random() < 0.5 else t
                out[j * cell:j * cell + size, i * cell:i * cell + size] += t
        return out[size:cell * copies, size:cell * copies]  # where every point has all its copies

    def repeated_cells(self, tile, cell=150):
        """The share of cells of a layer that look the same as the cell to their right or above."""
        field = self.layer(tile, cell, 16, seed=3)
        cells = field.shape[0] // cell
        same = total = 0
        for i in range(cells - 1):
            for j in range(cells - 1):
                here = field[j * cell:(j + 1) * cell, i * cell:(i + 1) * cell]
                for other in (field[j * cell:(j + 1) * cell, (i + 1) * cell:(i + 2) * cell],
                              field[(j + 1) * cell:(j + 2) * cell, i * cell:(i + 1) * cell]):
                    total += 1
                    same += np.abs(here - other).max() < 0.05
        return same / total

    def test_a_layer_of_two_cell_tiles_repeats_no_cell(self):
        spec = {"name": "t.svg", "seed": 9, "stars": [{"count": 4, "radius": [1.6, 2.5], "halo": 1.0,
                                                       "edge": 24, "middle": 16}],
                "sparkles": {"count": 2, "edge": 24, "middle": 18}}
        # One cell a copy: a quarter of the cells repeat their neighbour, star for star.
        self.assertGreater(self.repeated_cells(self.raster(dict(spec, span=1))), 0.15)
        # Two cells a copy: four copies make every cell, and (nearly) none repeats.
        self.assertLess(self.repeated_cells(self.raster(dict(spec, span=2))), 0.02)

    def test_same_seed_same_tile(self):
        spec = {"cell": 150, "tiles": [{"name": "a.svg", "seed": 5, "count": 6}]}
        starfield.generate(self.dir, spec)
        first = read(os.path.join(self.dir, "a.svg"))
        starfield.generate(self.dir, spec)
        self.assertEqual(read(os.path.join(self.dir, "a.svg")), first)


class NoiseTest(unittest.TestCase):
    def test_periodic_noise_wraps_and_respects_its_band(self):
        f = noise.periodic_noise(64, 96, beta=2.0, seed=2, low_cut=4, high_cut=10)
        self.assertAlmostEqual(float(f.min()), 0.0)
        self.assertAlmostEqual(float(f.max()), 1.0)
        spec = np.abs(np.fft.fft2(f - f.mean()))
        fy = np.abs(np.fft.fftfreq(64) * 64)[:, None]
        fx = np.abs(np.fft.fftfreq(96) * 96)[None, :]
        r = np.sqrt(fx ** 2 + fy ** 2)
        self.assertLess(spec[(r < 3.9) | (r > 10.1)].max(), 1e-6 * spec.max())


if __name__ == "__main__":
    unittest.main()


class PlanetLooksTest(GeneratorCase):
    """The 64 planets: many designs, neighbours never alike, every detail inside the rim."""

    def test_many_designs_and_neighbours_never_alike(self):
        from generators import planets
        kinds = [planets.look(k)["kind"] for k in planets.KEYS]
        self.assertEqual(len(kinds), 64)
        self.assertGreaterEqual(len(set(kinds)), 16)
        for i in range(len(kinds) - 1):
            self.assertNotEqual(planets.family(kinds[i]), planets.family(kinds[i + 1]),
                                f"planets {i} and {i + 1}: {kinds[i]} next to {kinds[i + 1]}")
        # Every design draws something of its own: two planets of one colour set differ by kind.
        lk = dict(planets.look(planets.KEYS[1]))
        drawn = set()
        for kind in set(kinds):
            lk["kind"] = kind
            surface = planets.surface(lk)
            self.assertGreater(len(surface), 200, kind)
            drawn.add(surface)
        self.assertEqual(len(drawn), len(set(kinds)))

    def test_every_detail_stays_inside_the_rim(self):
        from generators import planets
        zoom = 0.25
        for key in planets.KEYS:
            svg = os.path.join(self.dir, key + ".svg")
            with open(svg, "w") as f:
                f.write(planets.body_svg(planets.look(key)))
            png = os.path.join(self.dir, key + ".png")
            images.rasterise_svg(svg, png, zoom)
            a = images.load_png(png)[..., 3]
            size = a.shape[0]
            yy, xx = np.mgrid[0:size, 0:size] + 0.5
            c = planets.C * zoom
            # The ink rim is 7 wide at R; nothing lies beyond its outer edge (and antialiasing).
            outside = np.hypot(xx - c, yy - c) > (planets.R + 4) * zoom + 1.0
            self.assertEqual(int(a[outside].max()), 0, key)
