"""Atlases and skeletons of the big planets: "<key>.atlas" and "<key>.json" for every planet.

The atlas page is the skin texture the home screen loads ahead, "Spine/planet/big/<key>.pvr.ccz",
named relative to the atlas's own folder (Animation/Spine/planet/big/).
"""
import os

from generators import planets


def generate(out_dir, params):
    for key in planets.KEYS:
        lk = planets.look(key)
        page = f"../../../../Spine/planet/big/{key}.pvr.ccz"
        with open(os.path.join(out_dir, key + ".atlas"), "w", encoding="utf-8") as f:
            f.write(planets.atlas_text(lk, page))
        with open(os.path.join(out_dir, key + ".json"), "w", encoding="utf-8") as f:
            f.write(planets.skeleton_json(lk))
