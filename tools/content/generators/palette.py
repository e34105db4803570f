"""The game's colours, shared by every generator so that generated pictures match the drawn ones.

Light comes from the top left; outlines are INK. Values are sRGB 0..255.
"""


def hex_rgb(h: str):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


INK = hex_rgb("#1e1a4d")
SPACE_DEEP = hex_rgb("#070a24")
SPACE = hex_rgb("#0d1238")
SPACE_VIOLET = hex_rgb("#21184f")
STAR_WHITE = hex_rgb("#fff8e8")
STAR_BLUE = hex_rgb("#bfe6ff")
STAR_GOLD = hex_rgb("#ffe39a")

# Nebula light colours, one family per back light.
NEBULA = {
    "violet": [hex_rgb("#5b3bd1"), hex_rgb("#9d4edd"), hex_rgb("#ff70c8")],
    "teal": [hex_rgb("#1f6fb8"), hex_rgb("#2fc3c9"), hex_rgb("#8ff5d8")],
    "rose": [hex_rgb("#a4307f"), hex_rgb("#ff5f8f"), hex_rgb("#ffb36b")],
    "blue": [hex_rgb("#2d3fb8"), hex_rgb("#4c8df0"), hex_rgb("#b88cff")],
}
