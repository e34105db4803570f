"""Button icons, small icons and the plates of the counters, at the sizes their screens give them.

Sizes come from the screens: icons centred on 136 x 136 buttons are 96, on 90 x 90 buttons 60, on
50 x 50 buttons 36; cost and reward icons follow the labels next to them (see content/INVENTORY.md).
"""
from generators import art, icons as I
from generators.art import INK, circle, rrect, shaded


def sq(s, body):
    return art.doc(s, s, body)


def scaled(s, inner, k=0.86):
    """An icon drawn at k of its box, centred, so its outline never touches the frame's edge."""
    off = s * (1 - k) / 2
    return f'<g transform="translate({off:.2f},{off:.2f})">{inner(s * k)}</g>'


def counter_plate(w, h, icon, plus):
    """A dark pill for a number with its icon at the left end (and a buy badge at the right end)."""
    r = h / 2
    body = f'<path d="{rrect(h * 0.45, 3, w - h * 0.45 - (6 if plus else 1), h - 6, (h - 6) / 2)}" fill="{art.dark("night")}" ' \
           f'opacity="0.86" stroke="{INK}" stroke-width="2.5"/>'
    body += f'<path d="M{h * 0.9:.1f},7.5 H{w - (h if plus else 14):.1f}" stroke="#ffffff" stroke-opacity="0.14" ' \
            f'stroke-width="3" stroke-linecap="round"/>'
    body += f'<g transform="translate(0,0)">{icon(h)}</g>'
    if plus:
        s = h * 0.78
        body += f'<g transform="translate({w - s - 1:.1f},{(h - s) / 2:.1f})">{shaded(circle(s / 2, s / 2, s * 0.46), "green", s)}' \
                f'<path d="M{s * 0.3:.1f},{s / 2:.1f} H{s * 0.7:.1f} M{s / 2:.1f},{s * 0.3:.1f} V{s * 0.7:.1f}" ' \
                f'stroke="#ffffff" stroke-width="{s * 0.14:.1f}" stroke-linecap="round"/></g>'
    del r
    return art.doc(w, h, body)


def close_button(s):
    body = shaded(circle(s / 2, s / 2, s * 0.44), "red", s)
    d = f"M{s * 0.34:.1f},{s * 0.34:.1f} L{s * 0.66:.1f},{s * 0.66:.1f} M{s * 0.66:.1f},{s * 0.34:.1f} L{s * 0.34:.1f},{s * 0.66:.1f}"
    body += art.stroke(d, INK, s * 0.17) + art.stroke(d, "#ffffff", s * 0.09)
    return body


def back_button(w, h):
    """The launch panel's tall button: the picture above, the price strip below (labels at y 21)."""
    r = 20
    body = f'<path d="{rrect(0, 0, w, h, r)}" fill="{INK}"/>'
    body += f'<path d="{rrect(3, 3, w - 6, h - 6, r - 3)}" fill="{art.dark("sky")}"/>'
    body += f'<path d="{rrect(3, 3, w - 6, h - 14, r - 3)}" fill="{art.base("sky")}"/>'
    body += art.clipped(rrect(3, 3, w - 6, h - 14, r - 3),
                        f'<path d="{rrect(3, 3, w - 6, h - 14, r - 3)}" fill="none" stroke="{art.light("sky")}" stroke-width="6"/>')
    body += f'<path d="{rrect(9, 7, w - 18, 6, 3)}" fill="#ffffff" opacity="0.55"/>'
    # price strip: its middle is 21 above the bottom edge
    body += f'<path d="{rrect(6, h - 39, w - 12, 34, 12)}" fill="{art.dark("night")}" opacity="0.8"/>'
    return art.doc(w, h, body)


def generate(out_dir, params):
    def save(rel, svg):
        art.save(out_dir, rel, svg)

    def icon(rel, s, draw, k=0.9):
        save(rel, sq(s, scaled(s, draw, k)))

    # buttons
    save("button/close/0.svg", sq(64, close_button(64)))
    save("button/back/0.svg", back_button(136, 124))
    big = {"planet": lambda s: I.planet(s, "violet", "gold"), "rocket": lambda s: I.rocket(s, "red", 0),
           "launchable": launchable, "land": I.landing}
    for n, f in big.items():
        icon(f"button/icon/{n}.svg", 96, f)
    mid = {"satellite": I.satellite, "2x": I.badge_2x, "rescue_0": lambda s: I.rescue(s, 0),
           "rescue_1": lambda s: I.rescue(s, 1), "rocket_switch": rocket_switch, "seats_add": seats_add}
    for n, f in mid.items():
        icon(f"button/icon/{n}.svg", 60, f)
    small = {"option": I.gear, "leader_people": I.trophy, "dailyReward": I.calendar,
             "leader_fly": lambda s: I.trophy(s, "rocket")}
    for n, f in small.items():
        icon(f"button/icon/{n}.svg", 36, f, 0.94)
    tall = {"people_add": people_add, "rocket_upgrade": rocket_upgrade, "buy_rocket": buy_rocket}
    for n, f in tall.items():
        save(f"button/icon/{n}.svg", art.doc(72, 64, f'<g transform="translate(4,0)">{f(64)}</g>'))
    save("button/icon/ads.svg", art.doc(52, 40, f'<g transform="translate(2,-4) scale(0.48)">{I.video(100)}</g>'))
    icon("button/icon/audio1.svg", 80, lambda s: I.speaker(s, True))
    icon("button/icon/audio0.svg", 80, lambda s: I.speaker(s, False))
    icon("button/icon/music_1.svg", 80, lambda s: I.note(s, True))
    icon("button/icon/music_0.svg", 80, lambda s: I.note(s, False))
    icon("button/icon/buy_diamond.svg", 56, buy_diamond)
    icon("button/icon/replace.svg", 56, I.swap_arrows)
    icon("button/icon/chain.svg", 56, I.chain)
    icon("button/icon/coin_1.svg", 44, I.coin)
    icon("button/icon/rescue_2.svg", 44, lambda s: I.rescue(s, 2))

    # counters and plates
    save("ui/gameplay/gold_back.svg", counter_plate(172, 43, I.coin, True))
    save("ui/gameplay/diamond_back.svg", counter_plate(172, 43, I.diamond, True))
    save("ui/planet/people_back.svg", counter_plate(196, 43, lambda s: I.person(s), False))
    save("ui/gameplay/state_back_0.svg", status_plate(260, 66))
    save("ui/gameplay/seats_add_0.svg", art.doc(90, 120, f'<g transform="translate(-5,8) scale(1.0)">{I.seat(100, "sky")}</g>'))
    icon("ui/gameplay/seats_max.svg", 32, I.seat, 0.95)
    icon("ui/gameplay/free_shield.svg", 80, I.shield)
    icon("ui/global/net_weak.svg", 80, lambda s: I.wifi(s, 1))
    icon("ui/global/net_die.svg", 80, lambda s: I.wifi(s, 0, True))
    icon("ui/icon/neterror.svg", 80, I.cloud_alert)

    for n, s, f in [("coin_0", 56, I.coin), ("coin_1", 44, I.coin), ("coin_2", 32, I.coin),
                    ("diamond_0", 56, I.diamond), ("diamond_1", 44, I.diamond), ("diamond_2", 32, I.diamond),
                    ("people_0", 56, I.person), ("people_1", 48, I.person), ("people_2", 32, I.person),
                    ("Jigsaw_0", 32, I.jigsaw), ("Jigsaw_1", 28, I.jigsaw), ("accepted", 48, I.check),
                    ("add", 40, I.plus), ("comment", 80, I.comment), ("pieces_ads", 28, I.pieces_ads),
                    ("rescue_1", 56, lambda s: I.rescue(s, 1))]:
        icon(f"ui/icon/{n}.svg", s, f, 0.94)
    save("ui/icon/rocket_0.svg", art.doc(56, 40, f'<g transform="translate(28,20) rotate(45) translate(-24,-24)">{I.rocket(48)}</g>'))
    icon("ui/red_point.svg", 24, I.red_dot, 0.96)

    # pager
    for i, pal in enumerate(("slate", "gold")):
        d = art.rounded_poly([(4, 3), (21, 18), (4, 33)], 3)
        save(f"ui/page/point_{i}.svg", art.doc(24, 36, shaded(d, pal, 24)))
        save(f"ui/page/select_{i}.svg", sq(20, shaded(circle(10, 10, 8 if i else 6.5), pal, 18)))
    save("ui/page/using_0.svg", sq(36, shaded(circle(18, 18, 15), "slate", 32) +
                                   f'<circle cx="18" cy="18" r="7" fill="none" stroke="{art.light("slate")}" stroke-width="3"/>'))
    icon("ui/page/using_1.svg", 36, I.check, 0.95)

    # placeholders and cards
    save("ui/rocket/shadow.svg", sq(120, silhouette(I.rocket(120, "red", 0))))
    save("ui/satellite/shadow.svg", sq(120, silhouette(f'<g transform="translate(10,10)">{I.satellite(100)}</g>')))
    save("ui/satellite/state_back.svg", reward_card(200, 224))
    save("ui/satellite/chain_0.svg", art.doc(48, 40, f'<g transform="translate(4,-4)">{I.chain(40, "gold")}</g>'))
    icon("ui/satellite/chain_1.svg", 36, I.chain, 0.95)
    for i, pal in enumerate(("night", "gold", "violet")):
        save(f"ui/progress/collect/{i}.svg", bar(150, 16, pal, back=(i == 0)))


def bar(w, h, pal, back=False):
    r = h / 2
    if back:
        return art.doc(w, h, f'<path d="{rrect(0.5, 0.5, w - 1, h - 1, r - 0.5)}" fill="{art.dark("night")}" stroke="{INK}" stroke-width="1.5"/>')
    lt, bs, dk = art.PAL[pal]
    body = f'<path d="{rrect(0.5, 0.5, w - 1, h - 1, r - 0.5)}" fill="{dk}" stroke="{INK}" stroke-width="1.5"/>'
    body += f'<path d="{rrect(2, 2, w - 4, h * 0.62, (h * 0.62) / 2)}" fill="{bs}"/>'
    body += f'<path d="M{r:.1f},{h * 0.3:.1f} H{w - r:.1f}" stroke="{lt}" stroke-width="{h * 0.16:.1f}" stroke-linecap="round"/>'
    return art.doc(w, h, body)


def silhouette(body):
    return f'<g opacity="0.55" style="filter:none">{body.replace("fill=", "data-f=").replace("stroke=", "data-s=")}</g>' \
        .replace("<path ", f'<path fill="{art.dark("night")}" ').replace("<circle ", f'<circle fill="{art.dark("night")}" ')


def reward_card(w, h):
    """The card of a reward: a raised tile with a lighter well where the picture sits (icon at
    (107, 167) from the bottom left, texts at y 90 and 50)."""
    body = f'<path d="{rrect(1, 1, w - 2, h - 2, 20)}" fill="{INK}"/>'
    body += f'<path d="{rrect(3.5, 3.5, w - 7, h - 7, 17.5)}" fill="{art.dark("slate")}"/>'
    body += f'<path d="{rrect(3.5, 3.5, w - 7, h - 15, 17.5)}" fill="{art.base("slate")}"/>'
    body += f'<path d="M22,7 H{w - 22}" stroke="{art.light("slate")}" stroke-width="4" stroke-linecap="round"/>'
    well_top = h - 167 - 52
    body += f'<path d="{rrect(18, well_top, w - 36, 104, 16)}" fill="{art.dark("navy")}" opacity="0.75"/>'
    return art.doc(w, h, body)


def status_plate(w, h):
    body = f'<path d="{rrect(2, 2, w - 4, h - 4, 18)}" fill="{art.dark("night")}" opacity="0.85" stroke="{INK}" stroke-width="3"/>'
    body += f'<path d="M16,8 H{w - 16}" stroke="#ffffff" stroke-opacity="0.14" stroke-width="3" stroke-linecap="round"/>'
    body += f'<g transform="translate(20,{h - 18 - 16})">{I.seat(32)}</g>'
    return art.doc(w, h, body)


def launchable(s):
    """The launch button where this planet cannot launch: a rocket flying off to another planet."""
    body = I.planet(s * 0.5, "mint", "gold").replace("<path", "<path", 1)
    return f'<g transform="translate({s * 0.5:.1f},{s * 0.5:.1f})">{body}</g>' + \
        f'<g transform="translate({-s * 0.05:.1f},{-s * 0.05:.1f})">{I.rocket(s * 0.72, "red", 40)}</g>'


def rocket_switch(s):
    return f'<g transform="translate({s * 0.14:.1f},0)">{I.rocket(s * 0.72, "red", 0)}</g>' + \
        f'<g transform="translate({s * 0.45:.1f},{s * 0.45:.1f})">{I.swap_arrows(s * 0.55)}</g>'


def seats_add(s):
    return I.seat(s * 0.85) + f'<g transform="translate({s * 0.5:.1f},{s * 0.5:.1f})">{I.plus(s * 0.5, "green")}</g>'


def people_add(s):
    return I.person(s * 0.86) + f'<g transform="translate({s * 0.52:.1f},{s * 0.44:.1f})">{I.plus(s * 0.48, "green")}</g>'


def rocket_upgrade(s):
    return f'<g transform="translate({-s * 0.08:.1f},0)">{I.rocket(s * 0.9, "red", 0)}</g>' + \
        I.arrow_up(s * 0.78, s * 0.56, s * 0.36, s * 0.5, "green")


def buy_rocket(s):
    return f'<g transform="translate({-s * 0.06:.1f},0)">{I.tower(s * 0.95)}</g>' + \
        f'<g transform="translate({s * 0.46:.1f},{s * 0.46:.1f})">{I.coin(s * 0.52)}</g>'


def buy_diamond(s):
    return I.cart(s) + f'<g transform="translate({s * 0.34:.1f},{-s * 0.04:.1f})">{I.diamond(s * 0.5)}</g>'
