import copy
import json
import os
import plistlib
import shutil
import struct

import completeness
from tests.helpers import TreeCase, svg_rect, write

ATLAS = """
planet.png
size: 64,64
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 64, 64
  orig: 64, 64
  offset: 0, 0
  index: -1
"""

SKELETON = {
    "bones": [{"name": "root"}],
    "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
    "skins": {"default": {"body": {"body": {"width": 64, "height": 64}}}},
    "events": {"top": {}},
    "animations": {"daiji": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 5}]}}},
                   "dianji": {"events": [{"time": 0.2, "name": "top"}]}},
}


def particle(texture="fire.png", **over):
    doc = {k: 1.0 for k in completeness.PARTICLE_KEYS}
    doc.update({"emitterType": 0, "gravityx": 0.0, "gravityy": 0.0, "speed": 1.0, "speedVariance": 0.0,
                "textureFileName": texture})
    doc.update(over)
    return plistlib.dumps(doc)


def bodies(polygon):
    return plistlib.dumps({"bodies": {"0": {"allows_rotation": False, "fixtures": [
        {"density": 1.0, "friction": 0.2, "restitution": 0.1, "fixture_type": "POLYGON",
         "polygons": [["{%g,%g}" % p for p in polygon]]}]}}})


def ogg(rate):
    # the first page with the Vorbis identification header is all the check reads
    ident = b"\x01vorbis" + struct.pack("<IBI", 0, 1, rate) + b"\0" * 13
    return b"OggS" + b"\0" * 23 + bytes([len(ident)]) + ident


def wav(rate):
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return b"RIFF" + struct.pack("<I", 36) + b"WAVEfmt " + struct.pack("<I", 16) + fmt + b"data" + b"\0" * 4


SQUARE = [(-10, -10), (10, -10), (10, 10), (-10, 10)]


class CompletenessTest(TreeCase):
    """A tiny game's content built by the compiler, then broken one way at a time."""

    def setUp(self):
        super().setUp()
        self.inventory = {
            "sheets": [{"name": "TexturePacker/UI", "pinned": True}, {"name": "TexturePacker/Boom", "pinned": False}],
            "budgets": {"pinnedTextureBytes": 1 << 20, "packagedBytes": 1 << 22, "musicBytes": 4096},
            "resources": [
                {"name": "ui/panel.png", "kind": "frame", "sheet": "TexturePacker/UI", "size": [30, 30],
                 "nineSlice": [10, 10, 10, 10]},
                {"name": "ui/dot/{i}.png", "kind": "frame", "sheet": "TexturePacker/UI", "size": [16, 16], "count": 2},
                {"name": "people/run", "kind": "animation"},
                {"name": "rocket/fragments/0", "kind": "animation", "sheet": "TexturePacker/Boom"},
                {"name": "land/flag", "kind": "skeleton", "animations": ["daiji"], "events": ["top"]},
                {"name": "Particle/rocket/fire.plist", "kind": "particle"},
                {"name": "PhysicsEditor/scene/stone.plist", "kind": "bodies", "bodies": ["0"]},
                {"name": "Texture/icon.pvr.ccz", "kind": "texture", "size": [8, 8]},
                {"name": "click", "kind": "effect"},
                {"name": "theme", "kind": "music"},
            ],
            "derived": [
                {"table": "PlanetInfo", "kind": "skeleton", "template": "planet/big/{key}",
                 "animations": ["{spineNormal}", "{spineTap}"], "texture": "Spine/planet/big/{key}.png"},
                {"table": "PlanetInfo", "kind": "frame", "template": "ui/little/{key}.png",
                 "sheet": "TexturePacker/UI", "size": [16, 16]},
            ],
        }
        self.put("TexturePacker/UI.sheet/ui/panel.svg", svg_rect(30, 30, 0, 0, 30, 30))
        self.put("TexturePacker/UI.sheet/ui/dot/0.svg", svg_rect(16, 16, 4, 4, 8, 8))
        self.put("TexturePacker/UI.sheet/ui/dot/1.svg", svg_rect(16, 16, 4, 4, 8, 8))
        self.put("TexturePacker/UI.sheet/people/run/0.svg", svg_rect(40, 45, 10, 0, 20, 45))
        self.put("TexturePacker/UI.sheet/ui/little/verda.svg", svg_rect(16, 16, 0, 0, 16, 16))
        self.put("TexturePacker/Boom.sheet/rocket/fragments/0/0.svg", svg_rect(8, 8, 0, 0, 8, 8))
        self.put("Animation/Frame/people/run.json", json.dumps({"delay": 0.1, "frames": ["people/run/0.png"]}))
        self.put("Animation/Frame/rocket/fragments/0.json",
                 json.dumps({"delay": 0.1, "frames": ["rocket/fragments/0/0.png"]}))
        self.put("Animation/Spine/land/flag.atlas", ATLAS)
        self.put("Animation/Spine/land/flag.json", json.dumps(SKELETON))
        self.put("Animation/Spine/land/planet.svg", svg_rect(64, 64, 0, 0, 64, 64))
        self.put("Animation/Spine/planet/big/verda.atlas", ATLAS.replace("planet.png", "../../../../Spine/planet/big/verda.png"))
        self.put("Animation/Spine/planet/big/verda.json", json.dumps(SKELETON))
        self.put("Spine/planet/big/verda.svg", svg_rect(64, 64, 0, 0, 64, 64))
        self.put("Particle/rocket/fire.plist", particle())
        self.put("Particle/rocket/fire.svg", svg_rect(8, 8, 0, 0, 8, 8))
        self.put("PhysicsEditor/scene/stone.plist", bodies(SQUARE))
        self.put("Texture/_build.json", '{"default": {"format": "pvr.ccz"}}')
        self.put("Texture/icon.svg", svg_rect(8, 8, 0, 0, 8, 8))
        self.put("Audio/Effect/click.wav", wav(44100))
        self.put("Audio/Music/theme.ogg", ogg(44100))
        self.put("Data/Static/Pool/PlanetInfo.json", json.dumps(
            {"PlanetInfo": [{"id": 1001, "key": "verda", "spineNormal": ["daiji"], "spineTap": "dianji"}]}))
        self.built()
        self.pristine = (self.out, copy.deepcopy(self.inventory))
        self.copies = 0

    def fresh(self):
        """A copy of the built root and the inventory to break."""
        self.copies += 1
        self.out = os.path.join(self.root, f"copy{self.copies}")
        shutil.copytree(self.pristine[0], self.out)
        self.inventory = copy.deepcopy(self.pristine[1])

    def problems(self, code=None):
        return completeness.check(self.out, self.inventory, code)[0]

    def out_put(self, rel, data):
        write(os.path.join(self.out, rel), data)

    def test_a_complete_root_has_no_problems(self):
        self.assertEqual(self.problems(), [])

    def test_each_fault_is_reported(self):
        planet_row = {"id": 1001, "key": "verda", "spineNormal": ["daiji", "yun"], "spineTap": "dianji"}
        cases = [
            ("a frame at the wrong size",
             lambda: self.inventory["resources"][1].update(size=[20, 20]), "ui/dot/0.png is 16x16"),
            ("a nine-slice frame stored trimmed",
             lambda: self.inventory["resources"][0].update(name="ui/dot/0.png"), "nine-slice frame ui/dot/0.png is trimmed"),
            ("cap insets that leave no centre",
             lambda: self.inventory["resources"][0].update(nineSlice=[10, 10, 20, 10]), "too small for its cap insets"),
            ("an animation frame no loaded sheet holds",
             lambda: self.out_put("Animation/Frame/people/run.json",
                                  json.dumps({"delay": 0.1, "frames": ["rocket/fragments/0/0.png"]})),
             "frame rocket/fragments/0/0.png is in none of the sheets"),
            ("a fragment frame outside its batch texture",
             lambda: self.out_put("Animation/Frame/rocket/fragments/0.json",
                                  json.dumps({"delay": 0.1, "frames": ["people/run/0.png"]})),
             "(TexturePacker/Boom)"),
            ("an animation nobody listed with a missing frame",
             lambda: self.out_put("Animation/Frame/extra.json", json.dumps({"delay": 0.1, "frames": ["x.png"]})),
             "Animation/Frame/extra.json: frame x.png"),
            ("an animation without delay",
             lambda: self.out_put("Animation/Frame/people/run.json", json.dumps({"frames": ["people/run/0.png"]})),
             "\"delay\" must be a positive"),
            ("a skeleton attachment without its region",
             lambda: self.out_put("Animation/Spine/land/flag.atlas", ATLAS.replace("\nbody\n", "\nbody2\n")),
             "no atlas region body"),
            ("a skeleton page texture missing",
             lambda: os.remove(os.path.join(self.out, "Animation/Spine/land/planet.png")), "planet.png: texture missing"),
            ("an animation a planet row plays that the skeleton lacks",
             lambda: self.out_put("Data/Static/Pool/PlanetInfo.json", json.dumps({"PlanetInfo": [planet_row]})),
             "planet/big/verda.json: no animation yun"),
            ("a planet atlas whose page is not the preloaded skin",
             lambda: self.out_put("Animation/Spine/planet/big/verda.atlas", ATLAS.replace("planet.png", "../../land/planet.png")),
             "its page should be Spine/planet/big/verda.png"),
            ("an event that no animation keys",
             lambda: self.out_put("Animation/Spine/land/flag.json",
                                  json.dumps(dict(SKELETON, animations={"daiji": {}}))), "event top is never keyed"),
            ("a particle texture resolved beside the configuration",
             lambda: self.out_put("Particle/rocket/fire.plist", particle("Other/fire2.png")),
             "Particle/rocket/fire2.png: texture missing"),
            ("a particle configuration without its mode keys",
             lambda: self.out_put("Particle/rocket/fire.plist", particle(emitterType=1)), "no maxRadius"),
            ("a concave body polygon",
             lambda: self.out_put("PhysicsEditor/scene/stone.plist",
                                  bodies([(-10, -10), (10, -10), (0, 0), (10, 10), (-10, 10)])), "not convex"),
            ("a body polygon of nine vertices",
             lambda: self.out_put("PhysicsEditor/scene/stone.plist",
                                  bodies([(10 * __import__("math").cos(k * 0.698), 10 * __import__("math").sin(k * 0.698))
                                          for k in range(9)])), "9 vertices"),
            ("a sound at the wrong rate", lambda: self.out_put("Audio/Effect/click.wav", wav(22050)), "22050 Hz"),
            ("a missing effect", lambda: os.remove(os.path.join(self.out, "Audio/Effect/click.wav")),
             "Audio/Effect/click: sound missing"),
            ("music over its budget", lambda: self.out_put("Audio/Music/theme.ogg", ogg(44100) + b"\0" * 5000),
             "over the 4 KiB a track may take"),
            ("a per-row frame missing",
             lambda: self.out_put("Data/Static/Pool/PlanetInfo.json", json.dumps(
                 {"PlanetInfo": [dict(planet_row, key="cindra", spineNormal=["daiji"])]})),
             "TexturePacker/UI: no frame ui/little/cindra.png"),
            ("a texture at the wrong size",
             lambda: self.inventory["resources"][7].update(size=[16, 16]), "Texture/icon.pvr.ccz: 8x8"),
            ("pinned sheets over their memory budget",
             lambda: self.inventory["budgets"].update(pinnedTextureBytes=16), "pinned sheets take"),
            ("a sheet whose texture is gone",
             lambda: os.remove(os.path.join(self.out, "TexturePacker/Boom.png")), "TexturePacker/Boom.png: texture missing"),
        ]
        for what, breaks, expected in cases:
            with self.subTest(what):
                self.fresh()
                breaks()
                found = self.problems()
                self.assertTrue(any(expected in p for p in found), f"{expected!r} not in {found}")

    def test_pending_entries_are_reported_apart_until_they_exist(self):
        self.inventory["resources"].append({"name": "fanfare", "kind": "effect", "pending": "the sound developer's"})
        problems, pending = completeness.check(self.out, self.inventory)
        self.assertEqual(problems, [])
        self.assertEqual(pending, ["pending (the sound developer's): Audio/Effect/fanfare: sound missing "
                                   "(.mp3, .m4a, .wav or .ogg)"])
        self.out_put("Audio/Effect/fanfare.wav", wav(44100))
        problems, pending = completeness.check(self.out, self.inventory)
        self.assertEqual(problems, [])
        self.assertEqual(pending, ['fanfare: exists now; take its "pending" mark out of the inventory'])

    def test_names_in_the_game_code_must_exist(self):
        code = os.path.join(self.root, "CodeRoot")
        write(os.path.join(code, "Planet", "View.cpp"),
              'auto a = "ui/dot/0.png"; auto b = "ui/gone.png"; auto c = "Texture/icon.pvr.ccz";\n'
              'auto d = "Texture/none.pvr.ccz"; auto e = "scene/star/" + std::to_string(k) + ".png";\n')
        found = self.problems(code)
        self.assertEqual(sorted(p.split(": ", 1)[1] for p in found),
                         ["names Texture/none.pvr.ccz, which the resource root lacks",
                          "names the sprite frame ui/gone.png, which no sheet holds"])


class InventorySourceTest(TreeCase):
    """The inventory as committed: readable, consistent, and its readable form names everything in it."""

    CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "content")

    def test_inventory_and_its_readable_form_agree(self):
        with open(os.path.join(self.CONTENT, "inventory.json"), encoding="utf-8") as f:
            inv = json.load(f)
        with open(os.path.join(self.CONTENT, "INVENTORY.md"), encoding="utf-8") as f:
            md = f.read()
        sheets = {s["name"] for s in inv["sheets"]}
        kinds = {"frame", "animation", "skeleton", "particle", "bodies", "texture", "effect", "music"}
        seen = set()
        for e in inv["resources"] + inv["derived"]:
            name = e.get("name") or e["template"]
            with self.subTest(name):
                self.assertIn(e["kind"], kinds)
                self.assertNotIn((e["kind"], name), seen, "listed twice")
                seen.add((e["kind"], name))
                if e["kind"] == "frame" or "sheet" in e:
                    self.assertIn(e["sheet"], sheets)
                shown = name.replace("{i}", f"0..{e['count'] - 1}") if "count" in e else name
                self.assertIn(f"`{shown}`", md)
