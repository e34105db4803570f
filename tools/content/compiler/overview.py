"""Contact sheets of the built resource root beyond the sprite sheets: every frame animation at its
first frame, and every skeleton in its setup pose (bones and region attachments; slot colours and
additive slots honoured; meshes are not drawn).

Written after a build that changed anything: build/contact-sheets/Animations.png and Skeletons.png.
"""
import json
import math
import os
import plistlib
import posixpath
import re

import numpy as np
from PIL import Image

from . import contact, images, pixels, pvr

PINNED = ("TexturePacker/GameUI", "TexturePacker/GameRes-0", "TexturePacker/GameRes-1", "TexturePacker/GameRes-2",
          "TexturePacker/RocketBoom")


def _nums(text):
    return [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", text)]


def load_texture(path):
    """Premultiplied RGBA of a .pvr.ccz or .png texture."""
    if path.endswith(".pvr.ccz"):
        with open(path, "rb") as f:
            return pvr.read_pvr_ccz(f.read())[1]
    return pixels.premultiply(images.load_png(path))


class Sheets:
    """Frames of the root's sheets by name, loaded on demand."""

    def __init__(self, root):
        self.root = root
        self.loaded = {}

    def sheet(self, name):
        if name not in self.loaded:
            plist = os.path.join(self.root, name + ".plist")
            if not os.path.exists(plist):
                self.loaded[name] = None
            else:
                with open(plist, "rb") as f:
                    doc = plistlib.load(f)
                tex = os.path.join(self.root, posixpath.dirname(name), doc["metadata"]["textureFileName"])
                self.loaded[name] = (doc["frames"], load_texture(tex))
        return self.loaded[name]

    def frame(self, fname, sheets):
        for s in sheets:
            got = self.sheet(s)
            if got and fname in got[0]:
                f, page = got[0][fname], got[1]
                x, y, w, h = map(int, _nums(f["frame"]))
                sw, sh = map(int, _nums(f["sourceSize"]))
                cx, cy, cw, ch = map(int, _nums(f["sourceColorRect"]))
                out = np.zeros((sh, sw, 4), np.uint8)
                out[cy:cy + ch, cx:cx + cw] = page[y:y + h, x:x + w]
                return out
        return None


def animations_sheet(root, out_path):
    adir = os.path.join(root, "Animation", "Frame")
    if not os.path.isdir(adir):
        return 0
    sheets = Sheets(root)
    tiles = []
    for dirpath, _dirs, files in os.walk(adir):
        for f in sorted(files):
            if not f.endswith(".json"):
                continue
            rel = os.path.relpath(os.path.join(dirpath, f), adir).replace(os.sep, "/")[:-5]
            with open(os.path.join(dirpath, f), encoding="utf-8") as fh:
                doc = json.load(fh)
            tex = doc.get("texture")
            own = [tex] if isinstance(tex, str) else list(tex or [])
            names = [posixpath.normpath("Animation/Frame/" + t) for t in own] + list(PINNED)
            frames = doc.get("frames") or []
            first = sheets.frame(frames[0], names) if frames else None
            if first is None:
                first = np.zeros((16, 16, 4), np.uint8)
            label = f"{rel}  {len(frames)} x {doc.get('delay', 0):g} s"
            tiles.append((label, first))
    tiles.sort(key=lambda t: t[0])
    with open(out_path, "wb") as f:
        f.write(contact.render(f"Frame animations at their first frame  {len(tiles)} animations", tiles))
    return len(tiles)


def parse_atlas(text):
    pages, regions = [], {}
    page, region, expect_page = None, None, True
    for line in text.splitlines():
        s = line.strip()
        if not s:
            expect_page, region = True, None
            continue
        if ":" not in s:
            if expect_page:
                page = {"name": s}
                pages.append(page)
                expect_page = False
            else:
                region = {"page": len(pages) - 1}
                regions[s] = region
            continue
        key, value = (p.strip() for p in s.split(":", 1))
        if region is None:
            page[key] = value
        else:
            region[key] = value
    return pages, regions


def _affine(x=0.0, y=0.0, rot=0.0, sx=1.0, sy=1.0):
    a = math.radians(rot)
    c, s = math.cos(a), math.sin(a)
    return np.array([[c * sx, -s * sy, x], [s * sx, c * sy, y], [0, 0, 1]])


def skeleton_pose(root, name, size=360):
    """The setup pose of Animation/Spine/<name> drawn into a size x size picture (premultiplied)."""
    base = os.path.join(root, "Animation", "Spine", name)
    with open(base + ".atlas", encoding="utf-8") as f:
        pages, regions = parse_atlas(f.read())
    with open(base + ".json", encoding="utf-8") as f:
        sk = json.load(f)
    textures = [load_texture(os.path.normpath(os.path.join(os.path.dirname(base), p["name"]))) for p in pages]
    world = {}
    for b in sk["bones"]:
        local = _affine(b.get("x", 0), b.get("y", 0), b.get("rotation", 0), b.get("scaleX", 1), b.get("scaleY", 1))
        world[b["name"]] = world[b["parent"]] @ local if "parent" in b else local
    skins = sk.get("skins", {})
    default = skins.get("default", {}) if isinstance(skins, dict) else next(
        (s.get("attachments", {}) for s in skins if s.get("name") == "default"), {})
    drawn = []
    for slot in sk.get("slots", []):
        att_name = slot.get("attachment")
        att = default.get(slot["name"], {}).get(att_name) if att_name else None
        reg = regions.get((att or {}).get("path") or att_name) if att else None
        if not att or att.get("type", "region") != "region" or not reg:
            continue
        x0, y0 = map(int, _nums(reg["xy"]))
        rw, rh = map(int, _nums(reg["size"]))
        aw, ah = att.get("width", rw), att.get("height", rh)
        m = world[slot["bone"]] @ _affine(att.get("x", 0), att.get("y", 0), att.get("rotation", 0),
                                          att.get("scaleX", 1) * aw / rw, att.get("scaleY", 1) * ah / rh)
        drawn.append((slot, textures[reg["page"]][y0:y0 + rh, x0:x0 + rw], rw, rh, m))
    # fit every attachment's corners into the picture
    corners = [m @ np.array([u, v, 1]) for _s, _i, rw, rh, m in drawn
               for u, v in ((-rw / 2, -rh / 2), (rw / 2, -rh / 2), (-rw / 2, rh / 2), (rw / 2, rh / 2))]
    xs = [c[0] for c in corners] or [0]
    ys = [c[1] for c in corners] or [0]
    k = 0.94 * size / max(max(xs) - min(xs), max(ys) - min(ys), 1)
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    canvas = np.zeros((size, size, 4), np.float64)
    for slot, img, rw, rh, m in drawn:
        # picture pixel (u, v) (v down) -> attachment space (u - rw/2, rh/2 - v) -> world -> canvas
        to_canvas = np.array([[k, 0, size / 2 - k * cx], [0, -k, size / 2 + k * cy], [0, 0, 1]]) @ m @ np.array(
            [[1, 0, -rw / 2], [0, -1, rh / 2], [0, 0, 1]])
        inv = np.linalg.inv(to_canvas)
        src = Image.fromarray(img, "RGBA")
        warped = np.asarray(src.transform((size, size), Image.AFFINE, tuple(inv[:2].flatten()), Image.BILINEAR),
                            np.float64) / 255
        colour = slot.get("color", "ffffffff")
        tint = np.array([int(colour[i:i + 2], 16) / 255 for i in (0, 2, 4, 6)]) if len(colour) == 8 else np.ones(4)
        warped = warped * np.array([tint[0] * tint[3], tint[1] * tint[3], tint[2] * tint[3], tint[3]])
        if slot.get("blend") == "additive":
            canvas[..., :3] += warped[..., :3]
        else:
            canvas = warped + canvas * (1 - warped[..., 3:4])
    return np.clip(np.round(canvas * 255), 0, 255).astype(np.uint8), sorted(sk.get("animations", {}))


def skeletons_sheet(root, out_path):
    sdir = os.path.join(root, "Animation", "Spine")
    if not os.path.isdir(sdir):
        return 0
    tiles = []
    for dirpath, _dirs, files in os.walk(sdir):
        for f in sorted(files):
            if f.endswith(".atlas"):
                name = os.path.relpath(os.path.join(dirpath, f), sdir).replace(os.sep, "/")[:-6]
                try:
                    pose, anims = skeleton_pose(root, name, 240)
                except (OSError, ValueError, KeyError) as e:
                    pose, anims = np.zeros((16, 16, 4), np.uint8), [f"unreadable: {e}"]
                tiles.append((f"{name}  {', '.join(anims)}", pose))
    tiles.sort(key=lambda t: t[0])
    with open(out_path, "wb") as f:
        f.write(contact.render(f"Skeletons in their setup pose  {len(tiles)} skeletons", tiles))
    return len(tiles)
