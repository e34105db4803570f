"""Skin pages of the big planets: "<key>.png" for the planets of one part of the list.

params: part, parts (the list is split so that the parts build side by side).
"""
import os

import numpy as np
from PIL import Image

from generators import planets, svgkit


def page(lk):
    W, H, pos = planets.layout(lk)
    out = np.zeros((H, W, 4), np.uint8)
    pictures = {"body": planets.body_svg(lk), "glow": planets.glow_svg(lk)}
    if lk["clouds"]:
        pictures["clouds"] = planets.clouds_svg(lk)
    if lk["rings"]:
        pictures.update(planets.ring_svgs(lk))
    for name, (x, y, w, h) in pos.items():
        img = svgkit.render(pictures[name])
        assert img.shape[:2] == (h, w), (name, img.shape, (w, h))
        out[y:y + h, x:x + w] = img
    return out


def generate(out_dir, params):
    part, parts = params.get("part", 0), params.get("parts", 1)
    for i, key in enumerate(planets.KEYS):
        if i % parts == part:
            Image.fromarray(page(planets.look(key)), "RGBA").save(os.path.join(out_dir, key + ".png"), compress_level=1)
