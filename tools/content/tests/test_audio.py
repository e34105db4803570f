import json
import os
import unittest

import numpy as np

from generators import audio as A
from generators import music, sound_effects

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "content")


def db(v):
    return 20 * np.log10(max(v, 1e-12))


class LoopTest(unittest.TestCase):
    def test_folding_gives_the_steady_state_of_an_endless_repeat(self):
        L = 1000
        x = np.zeros(2600)
        x[900:] = np.exp(-np.arange(1700) / 300.0)     # a tail running over two loop ends
        loop = A.fold(x, L)
        endless = np.zeros(L * 8)
        for k in range(6):
            endless[k * L:k * L + len(x)] += x[:min(len(x), len(endless) - k * L)]
        np.testing.assert_allclose(loop, endless[4 * L:5 * L], atol=1e-12)

    def test_a_track_runs_from_its_end_into_its_start_without_a_jump(self):
        t = music.Track(120, 1, seed=1)
        for b in range(4):
            t.add(music.pluck(A.midi(60 + b), 1.5), t.at(0, b + 0.75))   # every note rings past the bar line
        y = t.render()
        steps = np.abs(np.diff(y, axis=0)).max(axis=0)
        wrap = np.abs(y[0] - y[-1])
        self.assertTrue(np.all(wrap <= steps * 1.05), f"jump {wrap} against steps {steps}")
        self.assertLess(np.abs(y).max(), 10 ** (-1 / 20) + 1e-9)


class LevelTest(unittest.TestCase):
    def test_sounds_meet_their_loudness_and_stay_under_the_peak(self):
        rng = np.random.default_rng(1)
        quiet_hum = A.sine(220, 1.0) * 0.01
        spiky = A.sine(220, 1.0) * 0.05
        spiky[1000:1010] = 1.0                         # a click far above the body of the sound
        for x in (quiet_hum, spiky, rng.normal(0, 0.3, 44100)):
            y = A.level(x, -16.0)
            self.assertLessEqual(np.abs(y).max(), 10 ** (-1 / 20) + 1e-9)
            self.assertAlmostEqual(db(A.loudness(y)), -16.0, delta=0.6)

    def test_tails_are_trimmed_and_ends_faded(self):
        x = np.concatenate([A.sine(440, 0.2), np.full(A.ns(1.0), 1e-4)])
        y = A.fade(A.trim_tail(x))
        self.assertLess(len(y), A.ns(0.3))
        self.assertLess(abs(y[0]), 1e-3)
        self.assertLess(abs(y[-1]), 1e-3)


class ShippedSoundsTest(unittest.TestCase):
    def test_every_effect_the_game_plays_has_a_clean_recipe(self):
        with open(os.path.join(CONTENT, "inventory.json"), encoding="utf-8") as f:
            names = {e["name"] for e in json.load(f)["resources"] if e["kind"] == "effect"}
        self.assertEqual(names, set(sound_effects.RECIPES))
        for name in sorted(names):
            with self.subTest(name):
                x, fmt = sound_effects.render(name)
                self.assertIn(fmt, ("ogg", "wav"))
                self.assertLessEqual(np.abs(x).max(), 10 ** (-1 / 20) + 1e-9)
                target = sound_effects.RECIPES[name][1]
                self.assertAlmostEqual(db(A.loudness(x)), target, delta=1.0)
                if name in sound_effects.LOOPS:
                    self.assertLess(abs(x[0] - x[-1]), np.abs(np.diff(x)).max() * 1.05)
                else:
                    self.assertLess(abs(x[0]), 2e-3)
                    self.assertLess(abs(x[-1]), 2e-3)
