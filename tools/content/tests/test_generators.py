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


class StarTileTest(GeneratorCase):
    def test_stars_keep_clear_of_the_border(self):
        starfield.generate(self.dir, {"size": 150, "tiles": [
            {"name": "dense.svg", "seed": 1, "count": 60, "radius": [1.0, 2.5], "halo": 0.5, "sparkles": 3}]})
        raster = os.path.join(self.dir, "dense.png")
        images.rasterise_svg(os.path.join(self.dir, "dense.svg"), raster, 1.0)
        a = images.load_png(raster)[..., 3]
        self.assertEqual(a.shape, (150, 150))
        self.assertGreater(int((a > 0).sum()), 300)
        # Any flip of a tile then meets its neighbour on empty pixels.
        for edge in (a[0], a[-1], a[:, 0], a[:, -1]):
            self.assertEqual(int(edge.max()), 0)

    def test_same_seed_same_tile(self):
        spec = {"size": 150, "tiles": [{"name": "a.svg", "seed": 5, "count": 6}]}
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
