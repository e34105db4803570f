"""The launch site's ground of every planet: "<key>.svg" (the folder's settings make them textures)."""
from generators import art, planets


def generate(out_dir, params):
    for key in planets.KEYS:
        art.save(out_dir, key + ".svg", planets.land_svg(planets.look(key)))
