import itertools
import random
import unittest

import numpy as np

from compiler import pack, settings, sheet


def overlaps(a, b, gap):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw + gap and bx < ax + aw + gap and ay < by + bh + gap and by < ay + ah + gap


class PackingTest(unittest.TestCase):
    def check_layout(self, sizes, pw, ph, placed, padding, border):
        rects = {n: (x, y, sizes[n][0], sizes[n][1]) for n, (x, y) in placed.items()}
        self.assertEqual(set(rects), set(sizes))
        for n, (x, y, w, h) in rects.items():
            self.assertGreaterEqual(x, border, n)
            self.assertGreaterEqual(y, border, n)
            self.assertLessEqual(x + w, pw - border, n)
            self.assertLessEqual(y + h, ph - border, n)
        for (na, a), (nb, b) in itertools.combinations(rects.items(), 2):
            self.assertFalse(overlaps(a, b, padding), f"{na} {a} and {nb} {b} closer than {padding}")

    def test_random_sets_never_overlap_and_keep_padding(self):
        rng = random.Random(7)
        for trial in range(30):
            sizes = {f"f{i}": (rng.randint(1, 90), rng.randint(1, 90)) for i in range(rng.randint(1, 60))}
            padding = rng.choice([0, 2, 3, 4])
            border = rng.choice([0, 1, padding // 2])
            for pot in (True, False):
                with self.subTest(trial=trial, pot=pot):
                    pw, ph, placed = pack.pack(sizes, 1024, 1024, padding, border, pot)
                    self.check_layout(sizes, pw, ph, placed, padding, border)
                    if pot:
                        self.assertEqual(pw & (pw - 1), 0)
                        self.assertEqual(ph & (ph - 1), 0)

    def test_pages_are_small(self):
        # 16 squares of 30 with 2 px padding and a 1 px border fill 128x128 almost exactly.
        pw, ph, _ = pack.pack({f"s{i}": (30, 30) for i in range(16)}, 2048, 2048, 2, 1, True)
        self.assertEqual((pw, ph), (128, 128))
        # A single frame with its border gets the smallest power-of-two page around it.
        self.assertEqual(pack.pack({"a": (100, 20)}, 2048, 2048, 2, 1, True)[:2], (128, 32))
        self.assertEqual(pack.pack({"a": (100, 20)}, 2048, 2048, 2, 1, False)[:2], (102, 22))

    def test_too_big_fails_with_the_frame_named(self):
        with self.assertRaisesRegex(pack.PackError, r"huge\.png.*300x10.*256x256"):
            pack.pack({"huge.png": (300, 10), "small.png": (4, 4)}, 256, 256)
        with self.assertRaisesRegex(pack.PackError, r"do not fit on one page"):
            pack.pack({f"f{i}": (60, 60) for i in range(20)}, 256, 256)


class TrimTest(unittest.TestCase):
    CASES = [
        # picture w, h, opaque rect (x, y, w, h) measured from the top-left, expected offset (y up)
        (64, 64, (8, 28, 24, 24), (-12, -8)),
        (64, 64, (0, 0, 64, 64), (0, 0)),
        (100, 50, (90, 0, 10, 5), (45, 22.5)),
        (7, 9, (0, 8, 1, 1), (-3, -4)),
        (10, 10, (3, 3, 5, 4), (0.5, 0)),
    ]

    def test_offset_and_source_rect_of_off_centre_pictures(self):
        for w, h, (x, y, rw, rh), offset in self.CASES:
            with self.subTest(size=(w, h), rect=(x, y, rw, rh)):
                img = np.zeros((h, w, 4), np.uint8)
                img[y:y + rh, x:x + rw] = (255, 0, 0, 255)
                t = pack.trim_box(img)
                self.assertEqual((t.x, t.y, t.w, t.h, t.source_w, t.source_h), (x, y, rw, rh, w, h))
                self.assertEqual(t.offset, offset)

    def test_faint_pixels_are_kept_and_empty_pictures_keep_one_pixel(self):
        img = np.zeros((20, 20, 4), np.uint8)
        img[2, 17, 3] = 1
        img[15, 4] = (9, 9, 9, 255)
        t = pack.trim_box(img)
        self.assertEqual((t.x, t.y, t.w, t.h), (4, 2, 14, 14))
        t = pack.trim_box(np.zeros((20, 30, 4), np.uint8))
        self.assertEqual((t.w, t.h, t.source_w, t.source_h), (1, 1, 30, 20))
        self.assertEqual(t.offset, (0.5, -0.5))
        self.assertEqual(pack.trim_box(img, enabled=False), pack.Trim(0, 0, 20, 20, 20, 20))


class SheetPageTest(unittest.TestCase):
    def setUp(self):
        self.settings = settings.load_sheet_file(b'{"padding": 4, "extrude": 2}', "sheet.json")

    def test_frames_land_where_the_plist_says_with_extruded_edges(self):
        rng = np.random.default_rng(3)
        frames = {}
        for i in range(6):
            img = np.zeros((30 + i, 20 + 2 * i, 4), np.uint8)
            img[3:25, 2:15 + i] = rng.integers(1, 256, (22, 13 + i, 4), dtype=np.uint8)
            img[3:25, 2:15 + i, 3] = 255
            frames[f"f{i}.png"] = img
        pw, ph, placed = sheet.layout(frames, self.settings)
        page, _mask = sheet.compose(frames, pw, ph, placed, self.settings)
        for f in placed:
            t = f.trim
            src = frames[f.name][t.y:t.y + t.h, t.x:t.x + t.w]
            np.testing.assert_array_equal(page[f.y:f.y + t.h, f.x:f.x + t.w], src)
            # Two rings of extrusion repeat the edge pixels, corners included.
            np.testing.assert_array_equal(page[f.y - 2, f.x:f.x + t.w], src[0])
            np.testing.assert_array_equal(page[f.y + t.h + 1, f.x:f.x + t.w], src[-1])
            np.testing.assert_array_equal(page[f.y:f.y + t.h, f.x - 2], src[:, 0])
            np.testing.assert_array_equal(page[f.y:f.y + t.h, f.x + t.w + 1], src[:, -1])
            np.testing.assert_array_equal(page[f.y - 2, f.x - 2], src[0, 0])

    def test_plist_records_the_layout(self):
        import plistlib

        img = np.zeros((40, 60, 4), np.uint8)
        img[5:15, 40:58] = 255
        tex, data, placed, shown = sheet.build({"ui/a.png": img}, self.settings, "UI.png")
        doc = plistlib.loads(data)
        fr = doc["frames"]["ui/a.png"]
        f = placed[0]
        self.assertEqual(fr["frame"], "{{%d,%d},{18,10}}" % (f.x, f.y))
        self.assertEqual(fr["sourceColorRect"], "{{40,5},{18,10}}")
        self.assertEqual(fr["sourceSize"], "{60,40}")
        self.assertEqual(fr["offset"], "{19,10}")
        self.assertIs(fr["rotated"], False)
        self.assertEqual(doc["metadata"], {"format": 2, "textureFileName": "UI.png",
                                           "realTextureFileName": "UI.png", "size": "{32,16}"})

    def test_bad_sheet_settings_are_refused(self):
        for text, msg in [(b'{"extrude": 2, "padding": 2}', "padding of at least 4"),
                          (b'{"pixel": "RGBA5551"}', "bad value"),
                          (b'{"maxsize": 512}', "unknown setting 'maxsize'"),
                          (b'{"trim": 1}', "bad value")]:
            with self.subTest(text=text):
                with self.assertRaisesRegex(settings.SettingsError, msg):
                    settings.load_sheet_file(text, "sheet.json")


if __name__ == "__main__":
    unittest.main()
