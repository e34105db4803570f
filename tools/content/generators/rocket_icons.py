"""Collection icons of the rockets: "<key>.svg" (130 x 130; the folder's settings make them textures)."""
from generators import art, rockets


def generate(out_dir, params):
    for key in rockets.ORDER:
        art.save(out_dir, key + ".svg", rockets.icon_svg(key))
