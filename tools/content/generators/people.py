"""The little people: a round-helmeted astronaut posed frame by frame, 40 x 45 pixels per frame.

The figure stands with its feet on the bottom row (walkers are anchored at their middle bottom),
faces left when not flipped (the game flips it to face the way it runs) and is about 37 pixels tall,
which leaves room above for the hop of the jump. The suit is white so that the game's tints (pale
green, pale pink) colour it. Limbs are round-capped strokes over a wider ink stroke, so the figure
reads at phone size.

Frames: "people/<animation>/<i>.svg" for wait, jump, flow, run, up (8 each) and the rescue sparkle
"people/add" (8 frames of 80 x 80), plus the turning coin "scene/coin/<i>.svg".
"""
import math

from generators import art
from generators.art import INK, fill, rrect

W, H = 40, 45
SUIT = ("#ffffff", "#f3efff", "#cfc7ef")
TRIM = art.PAL["orange"]
GLASS = art.PAL["glass"]


def limb(x0, y0, x1, y1, x2, y2, width, colour):
    d = f"M{x0:.2f},{y0:.2f} L{x1:.2f},{y1:.2f} L{x2:.2f},{y2:.2f}"
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{width + 3:.2f}" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width:.2f}" stroke-linecap="round" stroke-linejoin="round"/>')


def joint(origin, length1, a1, length2, a2):
    """Two-segment limb from origin; angles in degrees from straight down, positive towards the figure's
    front (left)."""
    ox, oy = origin
    r1 = math.radians(a1)
    x1, y1 = ox - length1 * math.sin(r1), oy + length1 * math.cos(r1)
    r2 = math.radians(a1 + a2)
    x2, y2 = x1 - length2 * math.sin(r2), y1 + length2 * math.cos(r2)
    return (ox, oy, x1, y1, x2, y2)


def figure(lift=0.0, lean=0.0, squash=1.0, arm_f=(10, -20), arm_b=(-10, -20), leg_f=(10, -10), leg_b=(-10, 10),
           head_tilt=0.0, mouth="smile"):
    """One pose. lift raises the whole figure; lean tilts the body forwards (degrees); squash < 1
    crouches; arms and legs are (upper, lower) angles of the front (f) and back (b) limbs."""
    hip_y = H - 1 - 10.5 * squash - lift
    hip_x = W / 2
    torso = 11.5 * squash
    sh_x, sh_y = hip_x - torso * math.sin(math.radians(lean)) * 0.9, hip_y - torso
    head_cx, head_cy = sh_x - 1.0 - 2.5 * math.sin(math.radians(lean)), sh_y - 8.0
    parts = []
    # back limbs first
    parts.append(limb(*joint((hip_x + 2, hip_y), 5.5, leg_b[0], 5.5, leg_b[1]), 5.2, SUIT[2]))
    parts.append(limb(*joint((sh_x + 3, sh_y + 2), 5, arm_b[0], 5, arm_b[1]), 4.2, SUIT[2]))
    # backpack
    parts.append(f'<g transform="rotate({-lean:.1f} {hip_x:.1f} {hip_y:.1f})">'
                 f'<path d="{rrect(hip_x + 2.5, hip_y - torso + 1, 6, torso - 2, 2.5)}" fill="{TRIM[1]}" stroke="{INK}" stroke-width="1.8"/></g>')
    # torso
    body = rrect(hip_x - 6, hip_y - torso - 0.5, 12, torso + 3, 5.5)
    parts.append(f'<g transform="rotate({-lean:.1f} {hip_x:.1f} {hip_y:.1f})">'
                 f'<path d="{body}" fill="{SUIT[1]}" stroke="{INK}" stroke-width="2"/>'
                 f'<path d="M{hip_x - 4:.1f},{hip_y - torso + 2:.1f} V{hip_y:.1f}" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/>'
                 f'<rect x="{hip_x - 3:.1f}" y="{hip_y - torso * 0.55:.1f}" width="5" height="3.2" rx="1" fill="{TRIM[1]}"/>'
                 f'<path d="M{hip_x - 6:.1f},{hip_y - 1.2:.1f} H{hip_x + 6:.1f}" stroke="{SUIT[2]}" stroke-width="1.6"/></g>')
    # front leg and boot
    parts.append(limb(*joint((hip_x - 2, hip_y), 5.5, leg_f[0], 5.5, leg_f[1]), 5.2, SUIT[1]))
    # helmet
    hr = 9.2
    parts.append(f'<g transform="rotate({-head_tilt - lean * 0.3:.1f} {head_cx:.1f} {head_cy + 4:.1f})">'
                 f'<circle cx="{head_cx:.2f}" cy="{head_cy:.2f}" r="{hr:.2f}" fill="{SUIT[1]}" stroke="{INK}" stroke-width="2.2"/>'
                 f'<path d="M{head_cx - hr + 1.5:.2f},{head_cy + 1:.2f} A{hr - 1.5:.2f},{hr - 1.5:.2f} 0 0 0 {head_cx + hr - 1.5:.2f},{head_cy + 1:.2f}" '
                 f'fill="none" stroke="{SUIT[2]}" stroke-width="2"/>'
                 f'<path d="{rrect(head_cx - 7.6, head_cy - 4.6, 11.5, 8.4, 4.2)}" fill="{GLASS[1]}" stroke="{INK}" stroke-width="1.8"/>'
                 f'<path d="{rrect(head_cx - 4, head_cy - 1.8, 7.5, 5.2, 2.6)}" fill="{GLASS[2]}" opacity="0.7"/>'
                 f'<circle cx="{head_cx - 5.2:.2f}" cy="{head_cy - 2.5:.2f}" r="1.5" fill="#ffffff"/>'
                 f'<circle cx="{head_cx + 5.4:.2f}" cy="{head_cy - 7.6:.2f}" r="1.6" fill="{TRIM[1]}" stroke="{INK}" stroke-width="1"/>'
                 f'</g>')
    # front arm last, over the body
    parts.append(limb(*joint((sh_x - 3, sh_y + 2), 5, arm_f[0], 5, arm_f[1]), 4.2, SUIT[0]))
    return art.doc(W, H, "".join(parts))


def wait_frames(n=8):
    out = []
    for i in range(n):
        t = i / n * 2 * math.pi
        b = math.sin(t)
        out.append(figure(lift=0, squash=1 - 0.03 * (1 - b) / 2, arm_f=(8 + 4 * b, -25), arm_b=(-8 - 4 * b, -25),
                          leg_f=(4, -4), leg_b=(-4, 4), head_tilt=3 * math.sin(t)))
    return out


def run_frames(n=8):
    out = []
    for i in range(n):
        t = i / n * 2 * math.pi
        s = math.sin(t)
        c = math.cos(t)
        out.append(figure(lift=1.6 * abs(math.sin(t)), lean=12, arm_f=(-45 * s, -60), arm_b=(45 * s, -60),
                          leg_f=(40 * s, -45 * max(0.0, -c) - 10), leg_b=(-40 * s, -45 * max(0.0, c) - 10),
                          head_tilt=-4))
    return out


def jump_frames(n=8):
    # crouch, spring, rise, peak, fall, land, crouch, stand
    keys = [(0, 0.86, -30, -30), (2, 1.04, 150, 10), (5, 1.05, 165, 5), (7, 1.0, 170, 0),
            (5.5, 1.0, 120, -20), (2, 1.0, 60, -20), (0, 0.86, -20, -40), (0, 0.97, 10, -25)]
    out = []
    for lift, sq, arm, fore in keys:
        legs = 25 if lift > 1 else 45
        out.append(figure(lift=lift, squash=sq, arm_f=(arm, fore), arm_b=(arm - 10, fore),
                          leg_f=(legs * 0.6, -legs), leg_b=(-legs * 0.2, -legs * 0.8), head_tilt=-6 if lift > 3 else 2))
    return out


def flow_frames(n=8):
    out = []
    for i in range(n):
        t = i / n * 2 * math.pi
        s = math.sin(t)
        out.append(figure(lift=3 + 1.5 * s, lean=-6, arm_f=(120 + 35 * s, 30), arm_b=(-120 - 35 * s, -30),
                          leg_f=(20 + 15 * s, -30), leg_b=(-15 - 15 * s, -20), head_tilt=8 * s, squash=0.98))
    return out


def up_frames(n=8):
    """Climbing up into the rocket: arms reach up in turn, knees come up, the figure rises."""
    out = []
    for i in range(n):
        t = i / n * 2 * math.pi
        s = math.sin(t)
        out.append(figure(lift=1 + 3 * i / n, lean=-4, arm_f=(165 + 15 * s, 10), arm_b=(165 - 15 * s, 10),
                          leg_f=(60 * max(0.0, s) + 5, -70 * max(0.0, s) - 5), leg_b=(60 * max(0.0, -s) + 5, -70 * max(0.0, -s) - 5),
                          head_tilt=-10))
    return out


def add_frames(n=8):
    """The rescue sparkle: hearts and stars burst from the figure and a ring of light opens."""
    s = 80
    c = s / 2
    out = []
    for i in range(n):
        t = (i + 1) / n
        body = f'<circle cx="{c}" cy="{c}" r="{8 + 28 * t:.1f}" fill="none" stroke="#ffffff" stroke-width="{5 * (1 - t) + 1:.1f}" opacity="{1 - t:.2f}"/>'
        for k in range(6):
            a = k * math.pi / 3 + 0.3
            d = 10 + 24 * t
            x, y = c + d * math.cos(a), c + d * math.sin(a) - 6 * t
            r = 6 * (1 - 0.5 * t)
            if k % 2:
                body += fill(art.star(x, y, r, r * 0.45), art.base("gold"), 1 - t * 0.8)
            else:
                hx, hy = x, y
                heart = (f"M{hx:.1f},{hy + r * 0.7:.1f} C{hx - r * 1.4:.1f},{hy - r * 0.2:.1f} {hx - r * 0.6:.1f},{hy - r * 1.2:.1f} {hx:.1f},{hy - r * 0.4:.1f} "
                         f"C{hx + r * 0.6:.1f},{hy - r * 1.2:.1f} {hx + r * 1.4:.1f},{hy - r * 0.2:.1f} {hx:.1f},{hy + r * 0.7:.1f} Z")
                body += f'<path d="{heart}" fill="{art.base("pink")}" stroke="{INK}" stroke-width="1.5" opacity="{1 - t * 0.8:.2f}"/>'
        out.append(art.doc(s, s, body))
    return out


def coin_frames(n=8):
    """A gold coin turning round its upright axis."""
    s = 40
    c = s / 2
    out = []
    for i in range(n):
        a = i / n * 2 * math.pi
        k = abs(math.cos(a))
        rx = max(2.5, 16 * k)
        edge = 3.5 * math.sin(a)
        lt, bs, dk = art.PAL["gold"]
        body = f'<ellipse cx="{c + edge:.2f}" cy="{c}" rx="{rx:.2f}" ry="16" fill="{dk}" stroke="{INK}" stroke-width="2.2"/>'
        body += f'<ellipse cx="{c:.2f}" cy="{c}" rx="{rx:.2f}" ry="16" fill="{bs}" stroke="{INK}" stroke-width="2.2"/>'
        if rx > 6:
            body += f'<ellipse cx="{c:.2f}" cy="{c}" rx="{rx * 0.68:.2f}" ry="11" fill="none" stroke="{dk}" stroke-width="2"/>'
            body += fill(art.star(c, c, 6, 2.8), lt).replace("<path", f'<path transform="translate({c:.2f},0) scale({rx / 16:.3f},1) translate({-c:.2f},0)"')
        body += f'<path d="M{c - rx * 0.55:.2f},{c - 9:.2f} A{rx * 0.7:.2f},11 0 0 1 {c - rx * 0.1:.2f},{c - 13:.2f}" fill="none" stroke="#ffffff" stroke-width="2.2" stroke-linecap="round" opacity="0.8"/>'
        out.append(art.doc(s, s, body))
    return out


ANIMATIONS = {"wait": wait_frames, "jump": jump_frames, "flow": flow_frames, "run": run_frames, "up": up_frames,
              "add": add_frames}


def generate(out_dir, params):
    for name, frames in ANIMATIONS.items():
        for i, svg in enumerate(frames()):
            art.save(out_dir, f"people/{name}/{i}.svg", svg)
    for i, svg in enumerate(coin_frames()):
        art.save(out_dir, f"scene/coin/{i}.svg", svg)



