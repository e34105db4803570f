"""Satellite page icons: "<key>.svg", 130 x 130 (the folder settings make them textures)."""
from generators import skeletons


def generate(out_dir, params):
    skeletons.write_satellite_icons(out_dir, params)
