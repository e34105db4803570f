"""The nine rockets: head capsules, three stage looks each, the exhaust flames and the collection icons.

A part's picture is exactly its body's box (width x heightMain): the silhouette follows the body
definition (heads: a square base up to 45 % of the height, a cone to the nose; stages: full width from
12 % of the height up, narrowing to 80 % at the bottom), so stacked parts meet edge to edge and the
physics shapes match what is drawn. Attached rockets never turn, so they are lit from the top left:
lighter on the left side, a darker band on the right.
"""
from math import cos, sin, radians as math_rad

from generators import art
from generators.art import INK, circle, ellipse, fill, rrect

# widths of head, stage_1, stage_2, stage_3 and their heights (heightMain)
SIZES = {
    "pioneer": ([88, 88, 100, 112], [120, 140, 176, 208]),
    "sparrow": ([90, 90, 102, 114], [124, 144, 180, 212]),
    "comet": ([92, 92, 104, 118], [128, 148, 184, 216]),
    "lantern": ([96, 96, 108, 122], [132, 152, 188, 220]),
    "heron": ([100, 100, 112, 126], [136, 156, 192, 224]),
    "meridian": ([104, 104, 116, 130], [140, 160, 196, 228]),
    "aurora": ([108, 108, 120, 134], [144, 164, 200, 232]),
    "titan": ([112, 112, 124, 138], [148, 168, 204, 236]),
    "zenith": ([116, 116, 128, 142], [152, 172, 208, 240]),
}
ORDER = list(SIZES)

# body (light, base, dark), accent palette name, trim palette name, motif
STYLE = {
    "pioneer": (("#ffffff", "#f3efff", "#c9c1ea"), "red", "steel", "band"),
    "sparrow": (("#ffffff", "#eef6ff", "#bcd0ea"), "sky", "gold", "wing"),
    "comet": (("#fffbe8", "#fff0c8", "#e0c890"), "orange", "red", "flame"),
    "lantern": (("#fff4b8", "#ffd860", "#d8a030"), "red", "brown", "windows"),
    "heron": (("#ffffff", "#eafbf8", "#b8dcd8"), "teal", "navy", "slender"),
    "meridian": (("#f0f2ff", "#c8cdf0", "#8e94c8"), "violet", "steel", "stripes"),
    "aurora": (("#ffffff", "#f4f0ff", "#cbc3ea"), "mint", "pink", "aurora"),
    "titan": (("#a8aed8", "#7a80b4", "#52578a"), "gold", "orange", "hazard"),
    "zenith": (("#4f55a8", "#343a8c", "#232868"), "gold", "gold", "stars"),
}

PARTS = ["head", "stage_1", "stage_2", "stage_3"]


def cylinder(x, y, w, h, colours, uid):
    """A vertical tube lit from the left: highlight column, base, and a dark band on the right."""
    lt, bs, dk = colours
    return (f'<defs><linearGradient id="{uid}" x1="0" y1="0" x2="1" y2="0">'
            f'<stop offset="0" stop-color="{bs}"/><stop offset="0.12" stop-color="{lt}"/>'
            f'<stop offset="0.32" stop-color="{lt}"/><stop offset="0.6" stop-color="{bs}"/>'
            f'<stop offset="0.82" stop-color="{bs}"/><stop offset="0.86" stop-color="{dk}"/>'
            f'<stop offset="1" stop-color="{dk}"/></linearGradient></defs>'
            f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" fill="url(#{uid})"/>')


def pal3(name):
    return art.PAL[name]


def stage_outline(w, h):
    """Body outline of a stage in picture rows (y down): the polygon of the body file."""
    skirt = h * 0.12
    return art.poly([(0, 0), (w, 0), (w, h - skirt), (w * 0.9, h), (w * 0.1, h), (0, h - skirt)])


def head_outline(w, h):
    """The capsule: straight up to 45 % of the height, then a curved cone to the nose (inside the
    seven-point body polygon, which it touches at the shoulders and the tip)."""
    base = h * (1 - 0.45)
    return (f"M0,{h:.2f} L{w:.2f},{h:.2f} L{w:.2f},{base:.2f} "
            f"C{w:.2f},{h * 0.32:.2f} {w * 0.74:.2f},{h * 0.1:.2f} {w / 2:.2f},0 "
            f"C{w * 0.26:.2f},{h * 0.1:.2f} 0,{h * 0.32:.2f} 0,{base:.2f} Z")


def motif(key, w, h, part, top, bottom):
    """The rocket's decoration on a part, between rows top and bottom."""
    body_c, acc, trim, kind = STYLE[key]
    a_lt, a_bs, a_dk = pal3(acc)
    t_lt, t_bs, t_dk = pal3(trim)
    out = []
    mid = (top + bottom) / 2
    span = bottom - top
    if kind == "band":
        out.append(f'<rect x="0" y="{top + span * 0.12:.1f}" width="{w}" height="{span * 0.2:.1f}" fill="{a_bs}"/>')
        out.append(f'<rect x="{w * 0.82:.1f}" y="{top + span * 0.12:.1f}" width="{w * 0.18:.1f}" height="{span * 0.2:.1f}" fill="{a_dk}"/>')
        if part != "stage_1":
            out.append(f'<rect x="0" y="{bottom - span * 0.22:.1f}" width="{w}" height="{span * 0.1:.1f}" fill="{a_bs}"/>')
    elif kind == "wing":
        for side in (0, 1):
            x0 = 0 if side == 0 else w
            sg = 1 if side == 0 else -1
            out.append(fill(art.poly([(x0, mid - span * 0.25), (x0 + sg * w * 0.28, mid + span * 0.05),
                                      (x0 + sg * w * 0.28, mid + span * 0.3), (x0, mid + span * 0.2)]),
                            a_bs if side == 0 else a_dk))
        out.append(f'<rect x="0" y="{top + span * 0.06:.1f}" width="{w}" height="{span * 0.07:.1f}" fill="{t_bs}"/>')
    elif kind == "flame":
        d = (f"M0,{bottom:.1f} L0,{mid:.1f} Q{w * 0.15:.1f},{mid - span * 0.2:.1f} {w * 0.25:.1f},{mid + span * 0.05:.1f} "
             f"Q{w * 0.38:.1f},{mid - span * 0.35:.1f} {w * 0.5:.1f},{mid:.1f} Q{w * 0.62:.1f},{mid - span * 0.3:.1f} "
             f"{w * 0.75:.1f},{mid + span * 0.05:.1f} Q{w * 0.86:.1f},{mid - span * 0.18:.1f} {w:.1f},{mid:.1f} L{w},{bottom:.1f} Z")
        out.append(fill(d, a_bs))
        out.append(f'<rect x="0" y="{bottom - span * 0.14:.1f}" width="{w}" height="{span * 0.14:.1f}" fill="{t_bs}"/>')
    elif kind == "windows":
        n = 1 if span < 120 else 2
        for k in range(n):
            cy = top + span * (0.35 + 0.35 * k) if n == 2 else mid
            r = min(w * 0.17, span * 0.13)
            out.append(fill(circle(w * 0.45, cy, r + 3), t_bs))
            out.append(fill(circle(w * 0.45, cy, r), "#fff6c0"))
            out.append(fill(circle(w * 0.45 + r * 0.25, cy + r * 0.25, r * 0.7), "#ffd23f"))
        out.append(f'<rect x="0" y="{top:.1f}" width="{w}" height="{span * 0.08:.1f}" fill="{a_bs}"/>')
    elif kind == "slender":
        out.append(f'<rect x="{w * 0.38:.1f}" y="{top:.1f}" width="{w * 0.1:.1f}" height="{span:.1f}" fill="{a_bs}"/>')
        out.append(f'<rect x="{w * 0.52:.1f}" y="{top:.1f}" width="{w * 0.05:.1f}" height="{span:.1f}" fill="{a_dk}"/>')
        out.append(f'<rect x="0" y="{bottom - span * 0.1:.1f}" width="{w}" height="{span * 0.06:.1f}" fill="{t_bs}"/>')
    elif kind == "stripes":
        for k in range(3):
            y = top + span * (0.18 + 0.22 * k)
            out.append(f'<rect x="0" y="{y:.1f}" width="{w}" height="{span * 0.08:.1f}" fill="{a_bs if k != 1 else a_lt}"/>')
    elif kind == "aurora":
        for k, col in enumerate((pal3("mint")[1], pal3("sky")[1], pal3("pink")[1])):
            y = top + span * (0.15 + 0.2 * k)
            d = f"M0,{y + 8:.1f} Q{w * 0.3:.1f},{y - 6:.1f} {w * 0.55:.1f},{y + 4:.1f} T{w:.1f},{y - 2:.1f} V{y + 10:.1f} " \
                f"Q{w * 0.7:.1f},{y + 20:.1f} {w * 0.45:.1f},{y + 12:.1f} T0,{y + 18:.1f} Z"
            out.append(fill(d, col, 0.9))
    elif kind == "hazard":
        y = top + span * 0.1
        hh = span * 0.16
        out.append(f'<rect x="0" y="{y:.1f}" width="{w}" height="{hh:.1f}" fill="{a_bs}"/>')
        for x in range(-20, int(w) + 20, 18):
            out.append(fill(art.poly([(x, y + hh), (x + 9, y + hh), (x + 9 + hh * 0.6, y), (x + hh * 0.6, y)]), INK, 0.85))
        out.append(f'<rect x="0" y="{bottom - span * 0.18:.1f}" width="{w}" height="{span * 0.06:.1f}" fill="{t_bs}"/>')
        for x in (w * 0.2, w * 0.8):
            for yy in (top + span * 0.4, top + span * 0.7):
                out.append(fill(circle(x, yy, 2.5), INK, 0.5))
    elif kind == "stars":
        out.append(f'<rect x="0" y="{top + span * 0.1:.1f}" width="{w}" height="{span * 0.05:.1f}" fill="{a_bs}"/>')
        out.append(f'<rect x="0" y="{bottom - span * 0.15:.1f}" width="{w}" height="{span * 0.05:.1f}" fill="{a_bs}"/>')
        out.append(fill(art.star(w * 0.45, mid, min(w, span) * 0.18, None), a_bs))
        out.append(fill(art.star(w * 0.45, mid, min(w, span) * 0.18 * 0.55, None), a_lt))
    return "".join(out)


def stage_svg(key, n):
    w, h = SIZES[key][0][n], SIZES[key][1][n]
    body_c, acc, trim, kind = STYLE[key]
    d = stage_outline(w, h)
    skirt = h * 0.12
    inner = cylinder(0, 0, w, h, body_c, f"cy_{key}_{n}")
    inner += motif(key, w, h, PARTS[n], 10, h - skirt - 4)
    # the ring at the top and the nozzle skirt at the bottom
    t_lt, t_bs, t_dk = pal3(STYLE[key][2] if STYLE[key][2] in ("steel", "navy") else "steel")
    inner += cylinder(0, 0, w, 9, (t_lt, t_bs, t_dk), f"rt_{key}_{n}")
    inner += cylinder(0, h - skirt - 4, w, skirt + 4, (t_lt, t_bs, t_dk), f"sk_{key}_{n}")
    inner += f'<rect x="0" y="{h - skirt - 5:.1f}" width="{w}" height="2.5" fill="{INK}" opacity="0.7"/>'
    inner += f'<rect x="0" y="8" width="{w}" height="2.5" fill="{INK}" opacity="0.7"/>'
    for k in range(1, 6):
        inner += f'<circle cx="{w * k / 6:.1f}" cy="4.5" r="1.4" fill="{INK}" opacity="0.45"/>'
    body = art.clipped(d, inner)
    body += f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="4.5" stroke-linejoin="round"/>'
    return art.doc(w, h, body)


def head_svg(key):
    w, h = SIZES[key][0][0], SIZES[key][1][0]
    body_c, acc, trim, kind = STYLE[key]
    d = head_outline(w, h)
    a_lt, a_bs, a_dk = pal3(acc)
    inner = cylinder(0, 0, w, h, body_c, f"hd_{key}")
    # the nose cone in the accent colour
    nose = f"M-10,{h * 0.3:.1f} Q{w / 2:.1f},{h * 0.22:.1f} {w + 10:.1f},{h * 0.3:.1f} V-10 H-10 Z"
    inner += art.clipped(nose, cylinder(0, 0, w, h, (a_lt, a_bs, a_dk), f"nz_{key}"))
    inner += f'<path d="M-10,{h * 0.3:.1f} Q{w / 2:.1f},{h * 0.22:.1f} {w + 10:.1f},{h * 0.3:.1f}" fill="none" stroke="{INK}" stroke-width="3"/>'
    # the band at the foot
    t_lt, t_bs, t_dk = pal3("steel")
    inner += cylinder(0, h - 14, w, 14, (t_lt, t_bs, t_dk), f"hb_{key}")
    inner += f'<rect x="0" y="{h - 15:.1f}" width="{w}" height="2.5" fill="{INK}" opacity="0.7"/>'
    if kind in ("band", "hazard"):
        inner += f'<rect x="0" y="{h - 30:.1f}" width="{w}" height="9" fill="{a_bs}"/>'
    elif kind == "stars":
        inner += f'<rect x="0" y="{h - 26:.1f}" width="{w}" height="5" fill="{a_bs}"/>'
    elif kind == "aurora":
        inner += f'<path d="M0,{h - 34:.1f} Q{w * 0.4:.1f},{h - 46:.1f} {w:.1f},{h - 34:.1f} V{h - 26:.1f} Q{w * 0.5:.1f},{h - 38:.1f} 0,{h - 26:.1f} Z" fill="{pal3("mint")[1]}"/>'
    # the porthole with a passenger
    r = w * 0.22
    cx, cy = w * 0.47, h * 0.56
    inner += f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r + 5:.1f}" fill="{pal3("steel")[1]}" stroke="{INK}" stroke-width="3.5"/>'
    inner += f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="{art.base("glass")}"/>'
    face = (f'<circle cx="{cx:.1f}" cy="{cy + r * 0.35:.1f}" r="{r * 0.62:.1f}" fill="{art.base("white")}" stroke="{INK}" stroke-width="2"/>'
            f'<path d="{rrect(cx - r * 0.42, cy + r * 0.12, r * 0.84, r * 0.4, r * 0.2)}" fill="{art.dark("glass")}"/>')
    inner += art.clipped(circle(cx, cy, r), face + f'<circle cx="{cx + r * 0.35:.1f}" cy="{cy + r * 0.35:.1f}" r="{r:.1f}" fill="{INK}" opacity="0.18"/>')
    inner += f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="none" stroke="{INK}" stroke-width="2.5"/>'
    inner += f'<path d="M{cx - r * 0.6:.1f},{cy - r * 0.2:.1f} A{r * 0.65:.1f},{r * 0.65:.1f} 0 0 1 {cx - r * 0.15:.1f},{cy - r * 0.62:.1f}" ' \
             f'fill="none" stroke="#ffffff" stroke-width="{r * 0.22:.1f}" stroke-linecap="round" opacity="0.85"/>'
    inner += f'<path d="M{w * 0.2:.1f},{h * 0.42:.1f} C{w * 0.2:.1f},{h * 0.3:.1f} {w * 0.28:.1f},{h * 0.16:.1f} {w * 0.38:.1f},{h * 0.08:.1f}" ' \
             f'fill="none" stroke="#ffffff" stroke-width="{w * 0.06:.1f}" stroke-linecap="round" opacity="0.7"/>'
    body = art.clipped(d, inner)
    body += f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="4.5" stroke-linejoin="round"/>'
    return art.doc(w, h, body)


SPOUTS = {"small": (60, 90), "medium": (76, 120), "large": (90, 150)}


def spout_svg(size):
    """The exhaust flame hanging from a nozzle (anchored at its middle top)."""
    w, h = SPOUTS[size]
    cx = w / 2

    def tongue(ww, hh, top=0.0):
        return (f"M{cx - ww / 2:.1f},{top:.1f} C{cx - ww / 2:.1f},{top + hh * 0.45:.1f} {cx - ww * 0.12:.1f},{top + hh * 0.8:.1f} "
                f"{cx:.1f},{top + hh:.1f} C{cx + ww * 0.12:.1f},{top + hh * 0.8:.1f} {cx + ww / 2:.1f},{top + hh * 0.45:.1f} "
                f"{cx + ww / 2:.1f},{top:.1f} Z")
    body = f'<path d="{tongue(w - 4, h - 3)}" fill="#ff5a2a" opacity="0.85" stroke="{INK}" stroke-width="3" stroke-opacity="0.35"/>'
    body += fill(tongue(w * 0.72, h * 0.78), art.base("orange"))
    body += fill(tongue(w * 0.48, h * 0.56), art.base("gold"))
    body += fill(tongue(w * 0.26, h * 0.32), "#fff8d8")
    return art.doc(w, h, body)


def icon_svg(key, s=130):
    """The collection icon: the rocket's head on its first stage with a short flame, flying up-right."""
    ws, hs = SIZES[key]
    parts, y = [], 0.0
    for n in (0, 1):
        svg = head_svg(key) if n == 0 else stage_svg(key, n)
        inner = svg[svg.index(">", svg.index("<svg")) + 1: svg.rindex("</svg>")]
        parts.append(f'<g transform="translate({-ws[n] / 2:.1f},{y:.1f})">{inner}</g>')
        y += hs[n]
    fw, fh = SPOUTS["medium"]
    flame = spout_svg("medium")
    finner = flame[flame.index(">", flame.index("<svg")) + 1: flame.rindex("</svg>")]
    parts.insert(0, f'<g transform="translate({-fw / 2:.1f},{y - 4:.1f})">{finner}</g>')
    length = y + fh - 4
    angle = 38.0
    a = math_rad(angle)
    extent = length * abs(cos(a)) + ws[1] * abs(sin(a))
    k = (s * 0.94) / extent
    glow = (f'<defs><radialGradient id="ig"><stop offset="0" stop-color="#8d93ff" stop-opacity="0.5"/>'
            f'<stop offset="1" stop-color="#8d93ff" stop-opacity="0"/></radialGradient></defs>'
            f'<circle cx="{s / 2}" cy="{s / 2}" r="{s / 2}" fill="url(#ig)"/>')
    return art.doc(s, s, glow + f'<g transform="translate({s / 2:.1f},{s / 2:.1f}) rotate({angle}) scale({k:.4f}) '
                   f'translate(0,{-length / 2:.1f})">{"".join(parts)}</g>')


def generate(out_dir, params):
    """Rocket part pictures "<key>/<part>.svg" and the spouts "spout/<size>.svg"."""
    for key in ORDER:
        art.save(out_dir, f"{key}/head.svg", head_svg(key))
        for n in (1, 2, 3):
            art.save(out_dir, f"{key}/stage_{n}.svg", stage_svg(key, n))
    for size in SPOUTS:
        art.save(out_dir, f"spout/{size}.svg", spout_svg(size))
