"""The flight meter's planet icons: "<key>.svg" for every planet and "none.svg" for one not found."""
from generators import art, planets
from generators.art import INK


def generate(out_dir, params):
    for key in planets.KEYS:
        art.save(out_dir, key + ".svg", planets.little_svg(planets.look(key)))
    body = (f'<circle cx="20" cy="20" r="13.6" fill="{art.dark("night")}" stroke="{INK}" stroke-width="2.5"/>'
            f'<circle cx="20" cy="20" r="10" fill="none" stroke="{art.base("slate")}" stroke-width="2" stroke-dasharray="3 3"/>'
            f'<text x="20" y="25.5" text-anchor="middle" font-family="Comfortaa" font-weight="bold" font-size="15" '
            f'fill="{art.light("slate")}">?</text>')
    art.save(out_dir, "none.svg", art.doc(40, 40, body))
