"""A small builder for skeletal animations: pictures as parts on bones, packed onto one skin page, with
the text atlas and the skeleton JSON the engine reads (engine/skeleton: bones, slots, a default skin
of region attachments, events, animations with bone and slot timelines).

A skeleton is described once (`Skeleton`) and both halves are made from that description: the skin
page (pixels, by `page_rgba`) and the atlas and JSON (by `atlas_text` and `json_text`), so the
texture generator and the atlas generator agree without sharing files.
"""
import json
import re

import numpy as np

from generators import svgkit


def svg_size(svg):
    m = re.search(r'<svg[^>]*width="([\d.]+)"[^>]*height="([\d.]+)"', svg)
    return int(round(float(m.group(1)))), int(round(float(m.group(2))))


class Skeleton:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.bones = [{"name": "root"}]
        self.slots = []
        self.pictures = {}        # region name -> svg document
        self.attachments = {}     # slot -> {attachment name: attachment}
        self.events = {}
        self.animations = {}

    def bone(self, name, parent="root", x=0.0, y=0.0, rotation=0.0, scale=(1.0, 1.0)):
        b = {"name": name, "parent": parent}
        for k, v, d in (("x", x, 0), ("y", y, 0), ("rotation", rotation, 0), ("scaleX", scale[0], 1), ("scaleY", scale[1], 1)):
            if v != d:
                b[k] = round(v, 3)
        self.bones.append(b)
        return name

    def part(self, slot, bone, svg, x=0.0, y=0.0, rotation=0.0, scale=1.0, blend=None, region=None, shown=True,
             colour=None):
        """A picture on a bone: a slot of that name showing a region attachment centred at (x, y) in the
        bone's space (y up). Several parts may share one slot (shown=False for the ones swapped in)."""
        region = region or slot
        if region not in self.pictures:
            self.pictures[region] = svg
        w, h = svg_size(self.pictures[region])
        att = {"width": w, "height": h}
        for k, v, d in (("x", x, 0), ("y", y, 0), ("rotation", rotation, 0)):
            if v != d:
                att[k] = round(v, 3)
        if scale != 1.0:
            att["scaleX"] = att["scaleY"] = scale
        if not any(s["name"] == slot for s in self.slots):
            s = {"name": slot, "bone": bone}
            if shown:
                s["attachment"] = region
            if blend:
                s["blend"] = blend
            if colour:
                s["color"] = colour
            self.slots.append(s)
        elif shown:
            next(s for s in self.slots if s["name"] == slot)["attachment"] = region
        self.attachments.setdefault(slot, {})[region] = att

    def event(self, name):
        self.events[name] = {}

    def animation(self, name, bones=None, slots=None, events=None):
        a = {}
        if bones:
            a["bones"] = bones
        if slots:
            a["slots"] = slots
        if events:
            a["events"] = events
        self.animations[name] = a

    # --- the page

    def layout(self, max_w=1024):
        """Shelf packing in a fixed order: (page w, page h, {region: (x, y, w, h)})."""
        sizes = {r: svg_size(s) for r, s in self.pictures.items()}
        order = sorted(sizes, key=lambda r: (-sizes[r][1], r))
        pos, x, y, row = {}, 0, 0, 0
        widest = max(w for w, _ in sizes.values())
        area = sum(w * h for w, h in sizes.values())
        W = max(256, 1 << (widest - 1).bit_length())
        while W < max_w and area > W * W // 2:
            W *= 2
        for r in order:
            w, h = sizes[r]
            if x + w > W:
                x, y, row = 0, y + row + 2, 0
            pos[r] = (x, y, w, h)
            x += w + 2
            row = max(row, h)
        H = 1 << max(6, (y + row - 1).bit_length())
        return W, H, pos

    def page_rgba(self):
        W, H, pos = self.layout()
        page = np.zeros((H, W, 4), np.uint8)
        for r, (x, y, w, h) in pos.items():
            img = svgkit.render(self.pictures[r])
            page[y:y + h, x:x + w] = img[:h, :w]
        return page

    def atlas_text(self, page_name):
        W, H, pos = self.layout()
        lines = ["", page_name, f"size: {W},{H}", "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
        for r in sorted(pos):
            x, y, w, h = pos[r]
            lines += [r, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                      "  offset: 0, 0", "  index: -1"]
        return "\n".join(lines) + "\n"

    def json_text(self):
        doc = {"skeleton": {"width": self.width, "height": self.height}, "bones": self.bones, "slots": self.slots,
               "skins": {"default": self.attachments}}
        if self.events:
            doc["events"] = self.events
        doc["animations"] = self.animations
        return json.dumps(doc, separators=(",", ":"))


def keys(times_values, kind, curve="ease"):
    """Timeline keys from [(time, value)], value a number (rotate), a pair (translate, scale) or a
    colour string; every key but the last eases in and out."""
    out = []
    for i, (t, v) in enumerate(times_values):
        k = {"time": round(t, 4)}
        if kind == "rotate":
            k["angle"] = round(v, 3)
        elif kind == "color":
            k["color"] = v
        elif kind == "attachment":
            k["name"] = v
        else:
            k["x"], k["y"] = round(v[0], 4), round(v[1], 4)
        if i < len(times_values) - 1 and kind != "attachment":
            if curve == "ease":
                k["curve"] = [0.4, 0, 0.6, 1]
            elif curve == "stepped":
                k["curve"] = "stepped"
        out.append(k)
    return out
