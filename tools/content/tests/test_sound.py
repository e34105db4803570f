import glob
import json
import os
import shutil
import tempfile
import unittest

import numpy as np

from generators import sound, sound_dsp as dsp, sound_effect, sound_music

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content", "Audio")

# Every sound the game plays by name.
EFFECTS = {
    "btn_touch_1", "planet_touch", "gold_touch", "firework_1", "firework_2", "chest_touch", "chest_open",
    "rocket_level_up", "bestRecord", "rocket_fly_ing", "rocket_fly_start", "rocket_disjointed", "rocket_spray_1",
    "rocket_spray_2", "rocket_boom_1", "rocket_boom_2", "people_daddy", "people_help", "people_mammy",
    "people_plase", "rescuerole_1", "rescuerole_2", "turntable_open", "planet_find", "planet_complet",
} | {f"people_boarding_{i}" for i in range(1, 7)}
MUSIC = {"rocket_ready", "colonial_completion", "plant_list_1", "rocket_boom"}
LOOPING_EFFECTS = {"rocket_fly_ing"}


def recipes(kind):
    out = {}
    for path in sorted(glob.glob(os.path.join(CONTENT, kind, "*.gen.json"))):
        with open(path) as f:
            out[os.path.basename(path)[: -len(".gen.json")]] = json.load(f)
    return out


def seam_jump(x):
    """How far the last sample is from the first, against the signal's own typical steps."""
    x = np.atleast_2d(x)
    jump = np.abs(x[:, 0] - x[:, -1]).max()
    steps = np.abs(np.diff(x, axis=1))
    return jump, float(np.percentile(steps, 99.5))


class RecipeListTest(unittest.TestCase):
    def test_every_played_name_has_a_recipe_of_its_kind(self):
        for kind, names in (("Effect", EFFECTS), ("Music", MUSIC)):
            found = recipes(kind)
            self.assertEqual(set(found), names, kind)
            for stem, recipe in found.items():
                self.assertEqual(recipe["generator"], "sound")
                self.assertEqual(recipe["params"]["name"], stem)
                self.assertEqual(recipe["params"]["kind"], kind.lower())


class BuiltSoundsTest(unittest.TestCase):
    """Renders every recipe once through the generator and checks the decoded files."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="sound-test-")
        cls.files = {}
        for kind in ("Effect", "Music"):
            for stem, recipe in recipes(kind).items():
                out = os.path.join(cls.dir, kind)
                os.makedirs(out, exist_ok=True)
                sound.generate(out, dict(recipe["params"]))
                path = os.path.join(out, stem + ".ogg")
                x, rate = dsp.decode_ogg(path)
                cls.files[(kind, stem)] = (path, x, rate, recipe["params"])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_format_size_and_peaks(self):
        for (kind, stem), (path, x, rate, _p) in self.files.items():
            with self.subTest(stem):
                self.assertEqual(rate, 44100)
                self.assertEqual(np.atleast_2d(x).shape[0], 1 if kind == "Effect" else 2)
                size = os.path.getsize(path)
                self.assertLess(size, (1 << 20) if kind == "Music" else 96 * 1024)
                # Decoding may overshoot the encoded -1 dBFS a little, never up to full scale.
                self.assertLess(np.abs(x).max(), 0.97)
                self.assertGreater(np.abs(x).max(), 10 ** (-8 / 20))

    def test_effects_are_click_free_and_equally_loud(self):
        levels = {}
        for (kind, stem), (_path, x, _rate, _p) in self.files.items():
            if kind != "Effect":
                continue
            levels[stem] = dsp.db(dsp.short_term_rms(x))
            if stem in LOOPING_EFFECTS:
                continue
            with self.subTest(stem):
                # Starts and ends at silence: the first and last few samples are near zero.
                self.assertLess(np.abs(x[:4]).max(), 0.02)
                self.assertLess(np.abs(x[-4:]).max(), 0.02)
        spread = max(levels.values()) - min(levels.values())
        self.assertLess(spread, 4.0, levels)

    def test_loops_are_seamless_and_exactly_one_period(self):
        for (kind, stem), (_path, x, _rate, p) in self.files.items():
            if kind == "Effect" and stem not in LOOPING_EFFECTS:
                continue
            with self.subTest(stem):
                n = np.atleast_2d(x).shape[1]
                if kind == "Music":
                    self.assertEqual(n, dsp.samples(p["bars"] * p.get("beats", 4) * 60.0 / p["tempo"]))
                else:
                    self.assertEqual(n, dsp.samples(p["length"]))
                jump, typical = seam_jump(x)
                self.assertLessEqual(jump, 1.5 * typical + 0.01)


class SynthesisTest(unittest.TestCase):
    def test_same_recipe_writes_the_same_bytes(self):
        recipe = {"name": "t", "kind": "effect", "seed": 4, "reverb": {"time": 0.3},
                  "layers": [{"wave": "noise", "dur": 0.1, "decay": 0.03}, {"wave": "voice", "dur": 0.1}]}
        outs = []
        for _ in range(2):
            d = tempfile.mkdtemp(prefix="sound-test-")
            self.addCleanup(shutil.rmtree, d, True)
            sound.generate(d, dict(recipe))
            with open(os.path.join(d, "t.ogg"), "rb") as f:
                outs.append(f.read())
        self.assertEqual(outs[0], outs[1])

    def test_levelling_meets_the_target_for_steady_and_spiky_sounds(self):
        n = dsp.samples(0.5)
        steady = dsp.tone(np.full(n, 330.0), "sine") * 0.1
        spiky = dsp.noise(n, np.random.default_rng(3)) * dsp.envelope(n, 0.0005, 0.01)
        for name, x in (("steady", steady), ("spiky", spiky)):
            with self.subTest(name):
                y = dsp.level(x, -9.0)
                self.assertLessEqual(np.abs(y).max(), dsp.CEILING + 1e-9)
                self.assertAlmostEqual(dsp.db(dsp.short_term_rms(y)), -9.0, delta=1.0 if name == "spiky" else 0.2)

    def test_note_tails_and_reverb_wrap_round_the_loop(self):
        # One bell struck on the very last step: its ring (and its reverb) must go on at the start.
        for wet in ({}, {"reverb": {"time": 1.0, "mix": 0.5}}):
            with self.subTest(wet=bool(wet)):
                recipe = dict({"tempo": 120, "bars": 1, "chords": ["C"],
                               "tracks": [{"instrument": "bell", "octave": 5, "send": 1.0,
                                           "melody": [". . . . . . . . . . . . . . . C6"]}]}, **wet)
                x = sound_music.render(recipe)
                self.assertEqual(x.shape, (2, dsp.samples(2.0)))
                self.assertGreater(np.abs(x[:, : dsp.samples(0.1)]).max(), 0.1 * np.abs(x).max())
                jump, typical = seam_jump(x)
                self.assertLessEqual(jump, 1.5 * typical)

    def test_looping_effect_folds_its_overrun_into_the_start(self):
        x = sound_effect.render({"loop": True, "length": 0.5, "seed": 2,
                                 "layers": [{"wave": "noise", "colour": "brown", "filter": {"cutoff": 500}}]})
        self.assertEqual(len(x), dsp.samples(0.5))
        jump, typical = seam_jump(x)
        self.assertLessEqual(jump, 1.5 * typical)

    def test_bad_recipes_fail_with_a_clear_error(self):
        cases = [
            ({"kind": "effect", "layers": [{"wave": "sine"}]}, "name"),
            ({"name": "x", "kind": "speech", "layers": []}, "kind"),
            ({"name": "x", "kind": "effect", "layers": []}, "layers"),
            ({"name": "x", "kind": "effect", "layers": [{"wave": "voice", "vowels": [[0, "q"]]}]}, "vowel"),
            ({"name": "x", "kind": "effect", "layers": [{"wave": "buzz"}]}, "wave"),
            ({"name": "x", "kind": "music", "chords": ["Cx"], "tracks": []}, "chord"),
            ({"name": "x", "kind": "music", "tracks": [{"instrument": "banjo"}]}, "instrument"),
        ]
        d = tempfile.mkdtemp(prefix="sound-test-")
        self.addCleanup(shutil.rmtree, d, True)
        for params, word in cases:
            with self.subTest(word):
                with self.assertRaisesRegex(ValueError, word):
                    sound.generate(d, params)
                self.assertEqual(os.listdir(d), [])


if __name__ == "__main__":
    unittest.main()
