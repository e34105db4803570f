"""The test skeleton "test/hero": a little astronaut with a pennant, for the runtime's tests and the
gallery.

Writes hero.png (one page), hero.atlas (the text atlas of engine/skeleton/FORMAT.md) and hero.json
(bones in a chain body -> armR -> handR, region attachments, a pennant mesh weighted between two
bones, an additive glow, the animations "idle" and "wave" and the events "hello" and "step").
"""
import json
import os

import numpy as np
from PIL import Image

from generators import svgkit

INK = svgkit.INK
PAD = 2
PAGE_W = 256

PARTS = {
    "pole": (6, 112, f'<rect x="0.5" y="0.5" width="5" height="111" rx="2" fill="#c8cfe0" stroke="{INK}"/>'),
    "flag": (44, 30, f'<path d="M1,1 H43 L34,15 L43,29 H1 Z" fill="#ff6b8b" stroke="{INK}" stroke-width="2"/>'
                     '<path d="M2,11 H38 M2,19 H38" stroke="#ffe08a" stroke-width="3"/>'),
    "arm": (14, 38, f'<rect x="1" y="1" width="12" height="36" rx="6" fill="#e8ecf6" stroke="{INK}" stroke-width="2"/>'),
    "body": (52, 60, f'<rect x="1" y="1" width="50" height="58" rx="14" fill="#f4f6fb" stroke="{INK}" stroke-width="2"/>'
                     '<rect x="16" y="18" width="20" height="14" rx="3" fill="#5fd0c8" stroke="#1b1840"/>'
                     '<circle cx="21" cy="25" r="2" fill="#ff6b8b"/><circle cx="31" cy="25" r="2" fill="#ffe08a"/>'),
    "head": (46, 46, f'<circle cx="23" cy="23" r="21.5" fill="#f4f6fb" stroke="{INK}" stroke-width="2"/>'
                     f'<rect x="9" y="13" width="28" height="18" rx="9" fill="#3a3f8f" stroke="{INK}" stroke-width="2"/>'
                     '<ellipse cx="18" cy="19" rx="5" ry="3" fill="#9fb4ff"/>'),
    "hand_open": (18, 18, f'<circle cx="9" cy="9" r="7.5" fill="#ffd45a" stroke="{INK}" stroke-width="2"/>'
                          '<path d="M9,2 V6 M3,5 L6,7 M15,5 L12,7" stroke="#1b1840" stroke-width="1.5"/>'),
    "hand_fist": (15, 15, f'<rect x="1" y="1" width="13" height="13" rx="4" fill="#ffb23d" stroke="{INK}" stroke-width="2"/>'),
    "glow": (48, 48, '<defs><radialGradient id="g"><stop offset="0" stop-color="#fff6c0" stop-opacity="1"/>'
                     '<stop offset="1" stop-color="#fff6c0" stop-opacity="0"/></radialGradient></defs>'
                     '<circle cx="24" cy="24" r="24" fill="url(#g)"/>'),
}


def pack(sizes):
    """Shelf packing, tallest first; returns positions and the page height (a power of two)."""
    order = sorted(sizes, key=lambda n: -sizes[n][1])
    x, y, shelf = PAD, PAD, 0
    placed = {}
    for name in order:
        w, h = sizes[name]
        if x + w + PAD > PAGE_W:
            x, y, shelf = PAD, y + shelf + PAD, 0
        placed[name] = (x, y)
        x += w + PAD
        shelf = max(shelf, h)
    height = 1
    while height < y + shelf + PAD:
        height *= 2
    return placed, height


def skeleton():
    bones = [
        {"name": "root"},
        {"name": "body", "parent": "root", "y": 48},
        {"name": "head", "parent": "body", "y": 50},
        {"name": "armL", "parent": "body", "x": -27, "y": 20},
        {"name": "armR", "parent": "body", "x": 27, "y": 20},
        {"name": "handR", "parent": "armR", "y": -34},
        {"name": "pole", "parent": "root", "x": -60},
        {"name": "flagTip", "parent": "pole", "x": 44, "y": 92},
    ]
    index = {b["name"]: i for i, b in enumerate(bones)}
    slots = [
        {"name": "pole", "bone": "pole", "attachment": "pole"},
        {"name": "flag", "bone": "pole", "attachment": "flag"},
        {"name": "armL", "bone": "armL", "attachment": "arm"},
        {"name": "body", "bone": "body", "attachment": "body"},
        {"name": "head", "bone": "head", "attachment": "head"},
        {"name": "armR", "bone": "armR", "attachment": "arm"},
        {"name": "hand", "bone": "handR", "attachment": "hand_open"},
        {"name": "glow", "bone": "handR", "attachment": "glow", "color": "ffffff00", "blend": "additive"},
    ]
    # The pennant: three columns of two vertices; the pole holds the left one, the tip bone the right
    # one, the middle is shared half and half. Pole space: x from 3 to 47, y from 78 to 108.
    tip = (44.0, 92.0)
    vertices = []
    uvs = []
    for col, (u, x) in enumerate([(0.0, 3.0), (0.5, 25.0), (1.0, 47.0)]):
        for v, y in [(1.0, 78.0), (0.0, 108.0)]:
            uvs += [u, v]
            local_tip = [x - tip[0], y - tip[1]]
            if col == 0:
                vertices += [1, index["pole"], x, y, 1]
            elif col == 2:
                vertices += [1, index["flagTip"], local_tip[0], local_tip[1], 1]
            else:
                vertices += [2, index["pole"], x, y, 0.5, index["flagTip"], local_tip[0], local_tip[1], 0.5]
    skin = {
        "pole": {"pole": {"y": 56, "width": 6, "height": 112}},
        "flag": {"flag": {"type": "mesh", "uvs": uvs, "triangles": [0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5],
                          "vertices": vertices, "hull": 6, "width": 44, "height": 30}},
        "armL": {"arm": {"y": -15, "width": 14, "height": 38}},
        "armR": {"arm": {"y": -15, "width": 14, "height": 38}},
        "body": {"body": {"width": 52, "height": 60}},
        "head": {"head": {"width": 46, "height": 46}},
        "hand": {"hand_open": {"width": 18, "height": 18}, "hand_fist": {"width": 15, "height": 15}},
        "glow": {"glow": {"width": 48, "height": 48}},
    }
    ease = [0.42, 0, 0.58, 1]
    animations = {
        "idle": {
            "bones": {
                "body": {"translate": [{"time": 0, "y": 0, "curve": ease}, {"time": 0.8, "y": 4, "curve": ease},
                                       {"time": 1.6, "y": 0}]},
                "head": {"rotate": [{"time": 0, "angle": 0, "curve": ease}, {"time": 0.8, "angle": 8, "curve": ease},
                                    {"time": 1.6, "angle": 0}]},
                "armL": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.8, "angle": -10}, {"time": 1.6, "angle": 0}]},
                "flagTip": {"translate": [{"time": 0, "y": 0, "curve": ease}, {"time": 0.4, "y": -8, "curve": ease},
                                          {"time": 0.8, "y": 4, "curve": ease}, {"time": 1.6, "y": 0}]},
            },
            "events": [{"time": 0.8, "name": "step"}],
        },
        "wave": {
            "bones": {
                "armR": {"rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.25, 1]},
                                    {"time": 0.3, "angle": 150}, {"time": 0.6, "angle": 115},
                                    {"time": 0.9, "angle": 150, "curve": "stepped"}, {"time": 1.0, "angle": 140},
                                    {"time": 1.4, "angle": 0}]},
                "head": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.4, "angle": -10}, {"time": 1.4, "angle": 0}]},
            },
            "slots": {
                "hand": {"attachment": [{"time": 0, "name": "hand_open"}, {"time": 0.5, "name": "hand_fist"},
                                        {"time": 1.0, "name": "hand_open"}]},
                "glow": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 0.45, "color": "ffffffff"},
                                   {"time": 0.9, "color": "ffffff00"}]},
            },
            "events": [{"time": 0.45, "name": "hello"}],
        },
    }
    return {
        "skeleton": {"width": 180, "height": 200},
        "bones": bones,
        "slots": slots,
        "skins": {"default": skin},
        "events": {"hello": {"int": 1, "string": "hi"}, "step": {}},
        "animations": animations,
    }


def generate(out_dir, params):
    sizes = {name: (w, h) for name, (w, h, _) in PARTS.items()}
    placed, height = pack(sizes)
    page = np.zeros((height, PAGE_W, 4), dtype=np.uint8)
    lines = ["", "hero.png", f"size: {PAGE_W}, {height}", "format: RGBA8888", "filter: Linear, Linear",
             "repeat: none"]
    for name in sorted(PARTS):
        w, h, body = PARTS[name]
        x, y = placed[name]
        art = svgkit.render(svgkit.svg_doc(w, h, body))[:h, :w]
        page[y:y + art.shape[0], x:x + art.shape[1]] = art
        lines += [name, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                  "  offset: 0, 0", "  index: -1"]
    Image.fromarray(page, "RGBA").save(os.path.join(out_dir, "hero.png"))
    with open(os.path.join(out_dir, "hero.atlas"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(out_dir, "hero.json"), "w") as f:
        json.dump(skeleton(), f, indent=1)
        f.write("\n")
