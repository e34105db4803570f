"""The popup pages' pictures: the wheel, the coin shop's offers, the shop's diamonds, the reward light
and the banners of the boost and comment pages."""
import math

import numpy as np

from generators import art, icons as I
from generators.art import INK, circle, fill, rrect, shaded


def put(out_dir, rel, w, h, body):
    art.save(out_dir, rel, art.doc(w, h, body))


def sub(svg_body, x, y, k=1.0):
    return f'<g transform="translate({x:.1f},{y:.1f}) scale({k:.4f})">{svg_body}</g>'


def wheel():
    """772 x 772, centre (386, 386), the reward units at radius 240, unit i at 45 i degrees counter-
    clockwise from the right: segment i is centred on it."""
    s, c, r = 772, 386, 322
    cols = [art.PAL[p] for p in ("red", "gold", "sky", "mint", "violet", "orange", "pink", "teal")]
    body = f'<circle cx="{c}" cy="{c}" r="{r + 14}" fill="{INK}"/>'
    for i in range(8):
        a0, a1 = math.radians(-45 * i - 22.5), math.radians(-45 * i + 22.5)   # svg angles (y down)
        d = (f"M{c},{c} L{c + r * math.cos(a0):.1f},{c + r * math.sin(a0):.1f} "
             f"A{r},{r} 0 0 1 {c + r * math.cos(a1):.1f},{c + r * math.sin(a1):.1f} Z")
        lt, bs, dk = cols[i]
        body += fill(d, bs)
        inner = (f"M{c},{c} L{c + r * 0.92 * math.cos(a0 + 0.03):.1f},{c + r * 0.92 * math.sin(a0 + 0.03):.1f} "
                 f"A{r * 0.92:.1f},{r * 0.92:.1f} 0 0 1 {c + r * 0.92 * math.cos(a1 - 0.03):.1f},{c + r * 0.92 * math.sin(a1 - 0.03):.1f} Z")
        body += fill(inner, lt, 0.35)
        body += art.stroke(f"M{c},{c} L{c + r * math.cos(a0):.1f},{c + r * math.sin(a0):.1f}", INK, 5)
    body += f'<circle cx="{c}" cy="{c}" r="{r}" fill="none" stroke="{INK}" stroke-width="6"/>'
    body += f'<circle cx="{c}" cy="{c}" r="{r + 8}" fill="none" stroke="{art.base("gold")}" stroke-width="10"/>'
    for k in range(16):
        a = math.radians(k * 22.5 + 11.25)
        body += shaded(circle(c + (r + 8) * math.cos(a), c + (r + 8) * math.sin(a), 7), "white" if k % 2 else "gold", 14, outline=2.5)
    body += f'<circle cx="{c}" cy="{c}" r="100" fill="{art.dark("night")}" stroke="{INK}" stroke-width="5"/>'
    return s, s, body


def wheel_back():
    w, h = 690, 800
    c = (345, 400)
    body = shaded("M250,650 L440,650 L500,796 H190 Z", "slate", 200)
    body += f'<circle cx="{c[0]}" cy="{c[1]}" r="343" fill="{art.base("navy")}" stroke="{INK}" stroke-width="6"/>'
    body += f'<circle cx="{c[0]}" cy="{c[1]}" r="332" fill="none" stroke="#7d84e0" stroke-width="4"/>'
    return w, h, body


def pointer():
    """The hub button with the arrow that points at the reward on top; labels near y 185 / 165."""
    w, h = 200, 240
    hub = (100, 132)
    arrow = art.rounded_poly([(100, 4), (140, 70), (60, 70)], 8)
    body = shaded(arrow, "red", 120)
    body += shaded(circle(hub[0], hub[1], 92), "red", 190)
    body += f'<circle cx="{hub[0]}" cy="{hub[1]}" r="72" fill="{art.dark("red")}" stroke="{INK}" stroke-width="3"/>'
    body += f'<circle cx="{hub[0]}" cy="{hub[1]}" r="66" fill="{art.base("red")}"/>'
    body += art.gloss(52, 60, 50, 14, opacity=0.5)
    return w, h, body


def ribbon():
    w, h = 520, 110
    body = shaded("M8,34 H86 V96 H8 L30,65 Z", "violet", 90)
    body += shaded("M512,34 H434 V96 H512 L490,65 Z", "violet", 90)
    body += shaded("M60,16 H460 V86 H60 Z", "pink", 400, shade=0.05)
    for k, x in enumerate((180, 260, 340)):
        r = 26 if k == 1 else 20
        body += shaded(art.star(x, 52, r, None), "gold", r * 2)
    for x in (110, 410):
        body += fill(art.star(x, 51, 8, 3, 4, 0), "#ffffff")
    return w, h, body


def coin_pile(level):
    """Coin shop offers from the smallest up: a coin, a few, a stack, a bag, a chest, a hoard."""
    w, h = 150, 120
    coin = I.coin(44)
    if level == 0:
        return w, h, sub(I.coin(80), 35, 20)
    if level == 1:
        return w, h, sub(coin, 26, 52) + sub(coin, 80, 52) + sub(coin, 52, 28)
    if level == 2:
        body = ""
        for k in range(5):
            body += shaded(art.ellipse(48, 100 - k * 12, 26, 9), "gold", 52, outline=2.5)
        body += sub(I.coin(54), 78, 52)
        return w, h, body
    if level == 3:
        body = shaded("M36,112 C10,112 14,62 46,50 L40,30 C56,36 92,36 108,30 L102,50 C134,62 138,112 112,112 Z", "sand", 110)
        body += art.stroke("M46,50 C62,56 86,56 102,50", art.dark("sand"), 5)
        body += sub(I.coin(46), 52, 64)
        body += sub(coin, 18, 70, 0.7) + sub(coin, 106, 74, 0.7)
        return w, h, body
    if level == 4:
        body = sub(coin, 40, 10) + sub(coin, 72, 6) + sub(coin, 56, 0, 0.8)
        body += shaded(rrect(20, 44, 110, 66, 10), "brown", 110)
        body += shaded(rrect(20, 44, 110, 18, 6), "gold", 110, outline=3)
        body += shaded(rrect(66, 52, 18, 22, 4), "gold", 24, outline=2.5)
        return w, h, body
    g = np.random.default_rng(8)
    body = ""
    for k in range(22):
        x = float(np.clip(75 + g.normal(0, 24), 24, 126))
        y = 100 - abs(g.normal(0, 18)) - (30 - abs(x - 75) * 0.4)
        body += sub(I.coin(34), x - 17, y - 17)
    body += sub(I.diamond(44), 10, 62) + sub(I.diamond(36), 104, 66)
    return w, h, body


def diamonds():
    w, h = 150, 120
    return w, h, sub(I.diamond(56), 14, 46) + sub(I.diamond(56), 80, 46) + sub(I.diamond(72), 39, 14)


def light_rays():
    s = 620
    c = s / 2
    rays = ""
    for k in range(16):
        a = k * math.pi / 8
        p = [(c, c), (c + 320 * math.cos(a - 0.09), c + 320 * math.sin(a - 0.09)), (c + 320 * math.cos(a + 0.09), c + 320 * math.sin(a + 0.09))]
        rays += fill(art.poly(p), "#fff3b8", 0.55)
    body = ('<defs><radialGradient id="m"><stop offset="0.15" stop-color="#fff" stop-opacity="1"/>'
            '<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>'
            '<radialGradient id="g"><stop offset="0" stop-color="#fff8d8" stop-opacity="0.9"/>'
            '<stop offset="0.5" stop-color="#ffd23f" stop-opacity="0.25"/><stop offset="1" stop-color="#ffd23f" stop-opacity="0"/>'
            '</radialGradient><mask id="k"><circle cx="310" cy="310" r="310" fill="url(#m)"/></mask></defs>')
    body += f'<g mask="url(#k)">{rays}</g><circle cx="{c}" cy="{c}" r="{c}" fill="url(#g)"/>'
    return s, s, body


def banner_frame(inner, sky=("#2a3280", "#4a3a9a")):
    w, h = 480, 170
    g = np.random.default_rng(len(inner))
    back = (f'<defs><linearGradient id="bk" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{sky[0]}"/>'
            f'<stop offset="1" stop-color="{sky[1]}"/></linearGradient></defs>'
            f'<path d="{rrect(3, 3, w - 6, h - 6, 22)}" fill="url(#bk)"/>')
    for _ in range(22):
        x, y = g.uniform(14, w - 14), g.uniform(14, h - 14)
        back += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{g.uniform(0.8, 2):.1f}" fill="#fff8e8" opacity="0.8"/>'
    body = art.clipped(rrect(3, 3, w - 6, h - 6, 22), back + inner)
    body += f'<path d="{rrect(3, 3, w - 6, h - 6, 22)}" fill="none" stroke="{INK}" stroke-width="5"/>'
    body += f'<path d="{rrect(8, 8, w - 16, h - 16, 18)}" fill="none" stroke="#8d93ff" stroke-width="2.5" opacity="0.8"/>'
    return w, h, body


def banners():
    out = {}
    # double output: a planet showering coins, with the x2 badge
    inner = shaded(circle(240, 230, 130), "mint", 260, extra=fill(art.ellipse(200, 150, 60, 20), "#ffffff", 0.3))
    for k, (x, y) in enumerate(((120, 40), (170, 70), (300, 40), (350, 78), (230, 30), (400, 40), (80, 90))):
        inner += sub(I.coin(40), x, y)
    inner += sub(I.badge_2x(100), 350, 40)
    out["gold"] = banner_frame(inner)
    # auto rescue: a lifebuoy catching astronauts, time running
    inner = sub(I.rescue(130, 0), 175, 22)
    for x, y, r in ((90, 40, -20), (330, 60, 15), (380, 20, 30)):
        inner += f'<g transform="translate({x},{y}) rotate({r} 30 30)">{I.person(64)}</g>'
    inner += sub(I.calendar(56), 60, 100)
    out["auto_rescue"] = banner_frame(inner, ("#1f4a80", "#2a6a9a"))
    # rescue: the crew floating among debris, a rescue rocket coming
    inner = ""
    for x, y, r in ((100, 50, -25), (180, 80, 20), (250, 30, -10)):
        inner += f'<g transform="translate({x},{y}) rotate({r} 30 30)">{I.person(70)}</g>'
    inner += f'<g transform="translate(330,20)">{I.rocket(120, "red", -50)}</g>'
    inner += sub(I.lifebuoy(80), 40, 96, 0.7)
    out["rescue"] = banner_frame(inner, ("#3a2a70", "#5a2a6a"))
    # comment: five stars and a happy planet
    inner = shaded(circle(240, 190, 100), "sky", 200)
    inner += f'<path d="M212,140 Q240,166 268,140" fill="none" stroke="{INK}" stroke-width="7" stroke-linecap="round"/>'
    inner += fill(circle(216, 118, 8), INK) + fill(circle(264, 118, 8), INK)
    inner += fill(art.ellipse(196, 138, 10, 6), art.base("pink"), 0.7) + fill(art.ellipse(284, 138, 10, 6), art.base("pink"), 0.7)
    for k in range(5):
        x = 110 + k * 65
        y = 50 if k in (0, 4) else 36 if k in (1, 3) else 30
        inner += shaded(art.star(x, y, 26, 12), "gold", 52)
    out["comment"] = banner_frame(inner, ("#2a3a8a", "#3a5aa0"))
    return out


def generate(out_dir, params):
    w, h, b = wheel()
    put(out_dir, "turntable/wheel.svg", w, h, b)
    w, h, b = wheel_back()
    put(out_dir, "turntable/back.svg", w, h, b)
    w, h, b = pointer()
    put(out_dir, "turntable/pointer_0.svg", w, h, b)
    w, h, b = ribbon()
    put(out_dir, "turntable/title.svg", w, h, b)
    put(out_dir, "turntable/ads.svg", 60, 44, sub(I.video(100), 4, -4, 0.52))
    for level in range(6):
        w, h, b = coin_pile(level)
        put(out_dir, f"ui/coinshop/coin_{level}.svg", w, h, b)
    w, h, b = diamonds()
    put(out_dir, "ui/shop/diamond_0.svg", w, h, b)
    w, h, b = light_rays()
    put(out_dir, "ui/light/0.svg", w, h, b)
    for name, (w, h, b) in banners().items():
        put(out_dir, f"banner/{name}.svg", w, h, b)
