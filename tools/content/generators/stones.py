"""The flight's four stones: their sizes and outlines, shared by the pictures and the body file, so the
bodies follow what is drawn."""
import math
import plistlib

import numpy as np

# size (pixels, the frame's side) and palette of stone c
STONES = [(64, "rock"), (80, "rock"), (96, "brown"), (72, "slate")]
LUMP = (0.39, 0.45)      # the outline's radii, as shares of the size


def outline(c):
    """Nine points of stone c round its centre (picture pixels, before rounding the corners)."""
    size = STONES[c][0]
    g = np.random.default_rng(40 + c)
    pts = []
    for k in range(9):
        a = 2 * math.pi * k / 9
        r = size * g.uniform(*LUMP)
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


def body_polygon(c):
    """A regular octagon round the stone's outline: the frames turn the stone while the body, drawn
    without rotation, keeps one shape, so the body is the round hull of every turn."""
    r = STONES[c][0] * LUMP[1] / math.cos(math.pi / 8)
    return [(r * math.cos(a), r * math.sin(a)) for a in (2 * math.pi * (k + 0.5) / 8 for k in range(8))]


def body_file():
    bodies = {}
    for c in range(len(STONES)):
        pts = ["{%s,%s}" % (f"{x:.2f}".rstrip("0").rstrip("."), f"{y:.2f}".rstrip("0").rstrip(".")) for x, y in body_polygon(c)]
        bodies[str(c)] = {"allows_rotation": False, "fixtures": [
            {"density": 0.8, "friction": 0.4, "restitution": 0.3, "fixture_type": "POLYGON", "polygons": [pts]}]}
    return plistlib.dumps({"bodies": bodies}, fmt=plistlib.FMT_XML, sort_keys=True)


def generate(out_dir, params):
    """The body file "stone.plist" (bodies "0" to "3")."""
    import os
    with open(os.path.join(out_dir, "stone.plist"), "wb") as f:
        f.write(body_file())
