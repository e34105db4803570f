"""The home planet's information boxes, the star page, the landing star plate and the planet ruler.

Positions the screens give inside these pictures are measured from the picture's bottom left (y up);
SVG rows run down, so a point at height y sits on row h - y.
"""
from generators import art, icons as I
from generators.art import INK, circle, rrect, shaded


def plate(w, h, y0=0, r=20, face=None, opacity=0.88):
    face = face or art.base("night")
    body = f'<path d="{rrect(2, y0 + 2, w - 4, h - y0 - 4, r)}" fill="{face}" opacity="{opacity}" stroke="{INK}" stroke-width="3"/>'
    body += f'<path d="M{r:.1f},{y0 + 8:.1f} H{w - r:.1f}" stroke="#ffffff" stroke-opacity="0.16" stroke-width="3" stroke-linecap="round"/>'
    return body


def badge(cx, cy, r, pal="sky"):
    """The round plate behind the planet's number ("07", "HOME")."""
    return shaded(circle(cx, cy, r), pal, r * 2, shade=0.06)


def generate(out_dir, params):
    def save(rel, w, h, body):
        art.save(out_dir, rel, art.doc(w, h, body))

    # box_0: a planet found but not colonised. label (22.5, 122), name (125, 122), text (125, 90),
    # bar and count (125, 58)
    w, h = 250, 150
    body = plate(w, h) + badge(22.5 + 2, h - 122, 19, "violet")
    body += f'<path d="{rrect(20, h - 58 - 17, 210, 34, 17)}" fill="{art.dark("night")}" stroke="{INK}" stroke-width="2"/>'
    save("ui/planet/box_0.svg", w, h, body)
    # box_1: colonised: stars at x 50/100/150, y 148 on a tab above the plate; star button at (210, 145)
    w, h = 250, 170
    tab = f'<path d="{rrect(24, 2, 152, 46, 20)}" fill="{art.base("night")}" opacity="0.88" stroke="{INK}" stroke-width="3"/>'
    body = tab + plate(w, h, y0=h - 126 - 4) + badge(22.5 + 2, h - 102, 17, "gold")
    body += f'<circle cx="210" cy="{h - 145}" r="22" fill="{art.dark("night")}" stroke="{INK}" stroke-width="3"/>'
    save("ui/planet/box_1.svg", w, h, body)
    # box_2: the home planet (and the landing's people box): label (29.5, 88), name (64, 88), number (64, 56)
    w, h = 260, 120
    body = plate(w, h) + badge(29.5, h - 88, 21, "orange")
    save("ui/planet/box_2.svg", w, h, body)

    # the colonise bar (a progress bar without a back: the unfilled part shows this picture grey)
    w, h = 210, 30
    body = f'<path d="{rrect(1, 1, w - 2, h - 2, (h - 2) / 2)}" fill="{art.dark("mint")}" stroke="{INK}" stroke-width="2"/>'
    body += f'<path d="{rrect(3, 3, w - 6, h * 0.58, h * 0.29)}" fill="{art.base("mint")}"/>'
    body += art.clipped(rrect(3, 3, w - 6, h - 6, (h - 6) / 2), "".join(
        f'<path d="M{x},{h} L{x + 10},0 H{x + 20} L{x + 10},{h} Z" fill="#ffffff" opacity="0.16"/>' for x in range(-10, w, 22)))
    body += f'<path d="M14,8 H{w - 14}" stroke="{art.light("mint")}" stroke-width="3" stroke-linecap="round"/>'
    save("ui/planet/obj_2.svg", w, h, body)

    # the ruler marks (anchored middle-left; labels start at x 44)
    for i, pal in enumerate(("slate", "sky")):
        save(f"ui/planet/bar_{i}.svg", 36, 18, f'<path d="{rrect(1.5, 4, 33, 10, 5)}" fill="{art.base(pal)}" stroke="{INK}" stroke-width="2"/>')
        save(f"ui/planet/point_{i}.svg", 16, 10, f'<path d="{rrect(1.5, 2, 13, 6, 3)}" fill="{art.base(pal)}" stroke="{INK}" stroke-width="1.5"/>')

    # star button on box_1 and the star icons
    for i in range(2):
        pal = "gold" if i == 0 else "orange"
        body = shaded(circle(24, 24, 21), "night" if i == 0 else "navy", 44)
        body += f'<g transform="translate(8,7)">{I.star_icon(32, True)}</g>'
        save(f"ui/planet/star/btn_bg_{i}.svg", 48, 48, body)
        del pal
    for i in range(2):
        save(f"ui/planet/star/star_icon_{i}.svg", 40, 40, f'<g transform="translate(2,2)">{I.star_icon(36, bool(i))}</g>')
        save(f"ui/planet/star/star_min_icon_{i}.svg", 28, 28, f'<g transform="translate(1,1)">{I.star_icon(26, bool(i))}</g>')
        person = I.person(26, "white" if i else "steel", "orange" if i else "slate")
        save(f"ui/planet/star/people_icon_{i}.svg", 28, 28, f'<g transform="translate(1,1)" opacity="{1 if i else 0.75}">{person}</g>')

    # star page: headings at y 118, rows at y 85, 51, 17
    # opaque: it opens over the information box, whose labels must not show through
    w, h = 470, 150
    body = plate(w, h, r=18, opacity=1.0)
    for y in (85, 51, 17):
        body += f'<path d="{rrect(8, h - y - 15, w - 16, 30, 12)}" fill="{art.dark("night")}" opacity="0.7"/>'
    save("ui/planet/star/layer_bg.svg", w, h, body)

    # landing star plates: star (30, 27), bar (140, 12), counter (135, 33), reward (330, 27)
    w, h = 470, 56
    for i, (face, rim) in enumerate(((art.base("night"), art.light("slate")), ("#8a5a12", art.base("gold")))):
        body = f'<path d="{rrect(2, 2, w - 4, h - 4, 18)}" fill="{face}" opacity="0.92" stroke="{INK}" stroke-width="3"/>'
        body += f'<path d="M18,8 H{w - 18}" stroke="{rim}" stroke-opacity="0.6" stroke-width="3" stroke-linecap="round"/>'
        body += f'<circle cx="30" cy="{h - 27}" r="17" fill="{art.dark("night")}" stroke="{INK}" stroke-width="2"/>'
        save(f"ui/planet/star/star_reward_bg_{i}.svg", w, h, body)
    for i in range(2):
        w, h = 160, 18
        if i == 0:
            body = f'<path d="{rrect(1, 1, w - 2, h - 2, 8)}" fill="{art.dark("night")}" stroke="{INK}" stroke-width="2"/>'
        else:
            body = f'<path d="{rrect(1, 1, w - 2, h - 2, 8)}" fill="{art.dark("gold")}" stroke="{INK}" stroke-width="2"/>'
            body += f'<path d="{rrect(3, 3, w - 6, 8, 4)}" fill="{art.base("gold")}"/>'
            body += f'<path d="M10,6 H{w - 10}" stroke="{art.light("gold")}" stroke-width="2" stroke-linecap="round"/>'
        save(f"ui/planet/star/star_reward_pro_{i}.svg", w, h, body)
