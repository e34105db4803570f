import os
import plistlib
import time
import unittest

import numpy as np

from compiler import images, pvr
from tests.helpers import TreeCase, read, svg_rect, write, write_png

GEN_STARS = '''
import os
import numpy as np
from PIL import Image

def generate(out_dir, params):
    for i in range(params.get("count", 2)):
        img = np.zeros((8, 8, 4), np.uint8)
        img[i, i] = (255, 255, 255, 255)
        Image.fromarray(img, "RGBA").save(os.path.join(out_dir, f"{i}.png"))
'''


class IncrementalTest(TreeCase):
    def make_tree(self):
        self.put("UI/Main.sheet/sheet.json", '{"format": "pvr.ccz"}')
        self.put("UI/Main.sheet/btn/ok.svg", svg_rect(40, 40, 5, 5, 30, 30))
        self.put("UI/Main.sheet/btn/no.svg", svg_rect(40, 40, 0, 0, 10, 10, "#00ff00"))
        self.put("UI/Main.sheet/star/stars.gen.py", GEN_STARS)
        self.put("Texture/_build.json", '{"default": {"format": "pvr.ccz"}, "files": {"flat*": {"pixel": "RGB565"}}}')
        self.put("Texture/sky.svg", svg_rect(16, 32, 0, 0, 16, 32, "#102040"))
        self.put("Texture/flat.svg", svg_rect(8, 8, 0, 0, 8, 8))
        self.put("Data/table.json", '{"a": 1}')

    def test_first_build_makes_everything_and_second_nothing(self):
        self.make_tree()
        self.assertEqual(self.built(), ["Data/table.json", "Texture/flat.svg", "Texture/sky.svg",
                                        "UI/Main.sheet", "UI/Main.sheet/star/stars.gen.py"])
        self.assertEqual(self.outputs(), ["Data/table.json", "Texture/flat.pvr.ccz", "Texture/sky.pvr.ccz",
                                          "UI/Main.plist", "UI/Main.pvr.ccz"])
        frames = plistlib.loads(read(os.path.join(self.out, "UI/Main.plist")))["frames"]
        self.assertEqual(sorted(frames), ["btn/no.png", "btn/ok.png", "star/0.png", "star/1.png"])
        self.assertTrue(os.path.exists(os.path.join(self.contact, "UI/Main.png")))
        self.assertEqual(pvr.read_pvr_ccz(read(os.path.join(self.out, "Texture/flat.pvr.ccz")))[0]
                         ["pixel"], "RGB565")
        self.assertEqual(self.built(), [])

    def test_changing_one_source_rebuilds_only_its_outputs(self):
        self.make_tree()
        self.built()
        mtimes = {o: os.stat(os.path.join(self.out, o)).st_mtime_ns for o in self.outputs()}
        time.sleep(0.01)
        self.put("UI/Main.sheet/btn/ok.svg", svg_rect(40, 40, 5, 5, 30, 20))
        self.assertEqual(self.built(), ["UI/Main.sheet"])
        for o, t in mtimes.items():
            changed = os.stat(os.path.join(self.out, o)).st_mtime_ns != t
            self.assertEqual(changed, o.startswith("UI/Main."), o)
        # Only a timestamp changes: the content is the same, so nothing is rebuilt.
        os.utime(os.path.join(self.src, "Texture/sky.svg"))
        self.assertEqual(self.built(), [])
        # A setting changes: only the sources it applies to.
        self.put("Texture/_build.json", '{"default": {"format": "pvr.ccz"}, "files": {"flat*": {"pixel": "RGBA4444"}}}')
        self.assertEqual(self.built(), ["Texture/flat.svg"])
        # A generator's recipe changes: it runs again and its sheet is rebuilt.
        self.put("UI/Main.sheet/_build.json", '{"files": {"star/stars.gen.py": {"params": {"count": 3}}}}')
        self.assertEqual(self.built(), ["UI/Main.sheet", "UI/Main.sheet/star/stars.gen.py"])
        frames = plistlib.loads(read(os.path.join(self.out, "UI/Main.plist")))["frames"]
        self.assertIn("star/2.png", frames)

    def test_removed_sources_take_their_outputs_along(self):
        self.make_tree()
        self.built()
        os.remove(os.path.join(self.src, "Data/table.json"))
        os.remove(os.path.join(self.src, "Texture/sky.svg"))
        self.assertEqual(self.built(), [])
        self.assertEqual(self.outputs(), ["Texture/flat.pvr.ccz", "UI/Main.plist", "UI/Main.pvr.ccz"])
        self.assertFalse(os.path.exists(os.path.join(self.out, "Data")))
        # A texture that changes format leaves no old file behind.
        self.put("Texture/_build.json", '{"default": {"format": "png"}}')
        self.assertEqual(self.built(), ["Texture/flat.svg"])
        self.assertIn("Texture/flat.png", self.outputs())
        self.assertNotIn("Texture/flat.pvr.ccz", self.outputs())
        # A whole sheet goes: its page, list and contact sheet go too.
        for name in ("sheet.json", "btn/ok.svg", "btn/no.svg", "star/stars.gen.py"):
            os.remove(os.path.join(self.src, "UI/Main.sheet", name))
        self.built()
        self.assertEqual(self.outputs(), ["Texture/flat.png"])
        self.assertFalse(os.path.exists(os.path.join(self.contact, "UI/Main.png")))

    def test_a_deleted_output_is_made_again(self):
        self.make_tree()
        self.built()
        os.remove(os.path.join(self.out, "Texture/sky.pvr.ccz"))
        self.assertEqual(self.built(), ["Texture/sky.svg"])


class ContentTest(TreeCase):
    def test_svg_frames_are_rasterised_at_their_scale(self):
        self.put("S.sheet/sheet.json", '{"trim": false}')
        self.put("S.sheet/_build.json", '{"files": {"big.svg": {"scale": 2}}}')
        self.put("S.sheet/big.svg", svg_rect(30, 10, 0, 0, 30, 10))
        self.put("S.sheet/small.svg", svg_rect(30, 10, 0, 0, 30, 10))
        self.built(workers=1)
        frames = plistlib.loads(read(os.path.join(self.out, "S.plist")))["frames"]
        self.assertEqual(frames["big.png"]["sourceSize"], "{60,20}")
        self.assertEqual(frames["small.png"]["sourceSize"], "{30,10}")

    def test_files_for_the_tools_stay_out_of_the_package(self):
        self.put("_build.json", '{"files": {"inventory.json": {"package": false}}}')
        self.put("inventory.json", "{}")
        self.put("Data/inventory.json", "{}")
        self.built()
        self.assertEqual(self.outputs(), ["Data/inventory.json"])

    def test_frames_may_be_kept_untrimmed(self):
        # nine-slice frames must stay whole: the nine-slice sprite takes the stored rectangle as the picture
        self.put("S.sheet/_build.json", '{"files": {"nine/*": {"trim": false}}}')
        self.put("S.sheet/nine/panel.svg", svg_rect(30, 30, 5, 5, 20, 20))
        self.put("S.sheet/icon.svg", svg_rect(30, 30, 5, 5, 20, 20))
        self.built(workers=1)
        frames = plistlib.loads(read(os.path.join(self.out, "S.plist")))["frames"]
        self.assertEqual(frames["nine/panel.png"]["sourceColorRect"], "{{0,0},{30,30}}")
        self.assertEqual(frames["icon.png"]["sourceColorRect"], "{{5,5},{20,20}}")

    def test_png_pages_keep_straight_alpha(self):
        img = np.zeros((4, 4, 4), np.uint8)
        img[1:3, 1:3] = (200, 100, 50, 128)
        write_png(os.path.join(self.src, "P.sheet/a.png"), img)
        self.put("P.sheet/sheet.json", '{"extrude": 0}')
        self.built()
        page = images.load_png(os.path.join(self.out, "P.png"))
        self.assertEqual(tuple(page[1, 1]), (200, 100, 50, 128))

    def test_plain_files_are_copied_unchanged(self):
        payload = bytes(range(256)) * 3
        self.put("Audio/Effect/click.wav", payload)
        png = np.full((3, 3, 4), 77, np.uint8)
        write_png(os.path.join(self.src, "Icon/x.png"), png)
        self.built()
        self.assertEqual(read(os.path.join(self.out, "Audio/Effect/click.wav")), payload)
        self.assertEqual(read(os.path.join(self.out, "Icon/x.png")),
                         read(os.path.join(self.src, "Icon/x.png")))

    def test_clear_errors(self):
        cases = [
            ("frames don't fit", {"A.sheet/sheet.json": '{"maxSize": 64}',
                                  "A.sheet/wide.svg": svg_rect(100, 10, 0, 0, 100, 10)},
             "A.sheet: frame wide.png (100x10) does not fit the maximum page 64x64"),
            ("two sources, one frame", {"A.sheet/x.svg": svg_rect(4, 4, 0, 0, 4, 4),
                                        "A.sheet/x.png": None},
             "A.sheet: frame x.png comes from both"),
            ("typo in settings", {"T/_build.json": '{"default": {"fromat": "png"}}'},
             "T/_build.json default: unknown setting 'fromat'"),
            ("stray file in a sheet", {"A.sheet/notes.txt": "hello"}, "A.sheet/notes.txt: only .svg and .png"),
            ("broken SVG", {"B/bad.svg": "<svg"}, "B/bad.svg: rsvg-convert failed"),
            ("generator fault", {"G/x.gen.py": "def generate(out_dir, params):\n    raise RuntimeError('boom')\n"},
             "G/x.gen.py: generator or build failed"),
            ("unknown recipe", {"G/x.gen.json": '{"generator": "nothing_here"}'}, "G/x.gen.json: no generator"),
        ]
        import contextlib
        import io

        for title, files, message in cases:
            with self.subTest(title):
                self.tearDown()
                self.setUp()
                for rel, data in files.items():
                    if data is None:
                        write_png(os.path.join(self.src, rel), np.full((4, 4, 4), 255, np.uint8))
                    else:
                        self.put(rel, data)
                err = io.StringIO()
                with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
                    rc, _b = self.build()
                self.assertEqual(rc, 1)
                self.assertIn(message, err.getvalue())


class FontTest(TreeCase):
    FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

    def fonts(self, **entry):
        import json

        e = {"source": self.FONT, "target": "fonts/DejaVuSans.ttf", "licence": "Bitstream Vera",
             "package": "fonts-dejavu-core"}
        e.update(entry)
        self.put("fonts/fonts.json", json.dumps({"fonts": [e]}))

    def test_listed_fonts_are_copied(self):
        self.put("LICENSES", "fonts/DejaVuSans.ttf  fonts-dejavu-core  Bitstream Vera licence\n")
        self.fonts()
        self.built()
        self.assertEqual(self.outputs(), ["LICENSES", "fonts/DejaVuSans.ttf"])
        self.assertEqual(read(os.path.join(self.out, "fonts/DejaVuSans.ttf")),
                         read(self.FONT))

    def test_font_entries_are_checked(self):
        import contextlib
        import io

        for entry, licences, message in [
            ({}, "", "LICENSES must list fonts/DejaVuSans.ttf"),
            ({"source": "/etc/passwd"}, "fonts/DejaVuSans.ttf fonts-dejavu-core", "copied from /usr/share/fonts/ only"),
            ({"target": "../../evil.ttf"}, "", "leaves the resource root"),
            ({"source": "/usr/share/fonts/none.ttf", "package": "fonts-none"}, "", "install the Debian package fonts-none"),
        ]:
            with self.subTest(entry=entry):
                self.put("LICENSES", licences)
                self.fonts(**entry)
                err = io.StringIO()
                with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
                    rc, _b = self.build()
                self.assertEqual(rc, 1)
                self.assertIn(message, err.getvalue())


if __name__ == "__main__":
    unittest.main()


class GeneratorModulesTest(TreeCase):
    def test_a_generator_runs_again_when_a_source_it_reads_changes(self):
        gen = ("import os\n"
               "def generate(out_dir, params):\n"
               "    here = os.path.dirname(os.path.abspath(__file__))\n"
               "    with open(os.path.join(here, 'words.txt')) as f, open(os.path.join(out_dir, 'out.txt'), 'w') as o:\n"
               "        o.write(f.read().upper())\n")
        self.put("T/up.gen.py", gen)
        self.put("T/words.txt", "one")
        self.put("T/other.txt", "x")
        self.put("T/_build.json", '{"files": {"up.gen.py": {"reads": ["*.txt"]}, "other.txt": {"package": false}}}')
        self.assertIn("T/up.gen.py", self.built())
        self.assertEqual(read(os.path.join(self.out, "T/out.txt")), b"ONE")
        self.put("T/words.txt", "two")
        self.assertIn("T/up.gen.py", self.built())
        self.assertEqual(read(os.path.join(self.out, "T/out.txt")), b"TWO")
        # A file it does not read leaves it alone.
        self.put("T/_build.json", '{"files": {"up.gen.py": {"reads": ["words.txt"]}, "other.txt": {"package": false}}}')
        self.built()
        self.put("T/other.txt", "y")
        self.assertNotIn("T/up.gen.py", self.built())

    def test_a_generator_depends_on_the_modules_it_imports_and_no_others(self):
        from compiler import driver, jobs
        root = os.path.join(self.root, "compiler-root")
        mods = {"sky.py": "from generators import paint, maths as m\n", "paint.py": "import generators.ink\n",
                "ink.py": "", "maths.py": "", "unused.py": "from generators import paint\n"}
        for name, text in mods.items():
            write(os.path.join(root, "generators", name), text)
        self.put("A/sky.gen.json", '{"generator": "sky"}')
        self.put("B/own.gen.py", "from generators.maths import x\ndef generate(out_dir, params): pass\n")
        saved = jobs.COMPILER_ROOT
        jobs.COMPILER_ROOT = root
        try:
            a = driver.generator_modules("A/sky.gen.json", os.path.join(self.src, "A/sky.gen.json"))
            b = driver.generator_modules("B/own.gen.py", os.path.join(self.src, "B/own.gen.py"))
        finally:
            jobs.COMPILER_ROOT = saved
        self.assertEqual([r for r, _p in a], ["generators/ink.py", "generators/maths.py", "generators/paint.py",
                                              "generators/sky.py"])
        self.assertEqual([r for r, _p in b], ["generators/maths.py"])
