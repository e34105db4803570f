"""Tutorial hints, the guide pointer and hand, the waiting ring of the video prompt, and the frames of
the two animations shown over the screens (the guide's tapping hand, the waiting rocket)."""
import math

from generators import art, icons as I
from generators.art import INK, circle, rrect, shaded


def bubble(x, y, w, h, tail, r=22):
    """A speech bubble with a tail ending at `tail` (x, y)."""
    tx, ty = tail
    cx = min(max(tx, x + r + 18), x + w - r - 18)
    if ty > y + h:          # tail below
        d = (f"M{x + r},{y} H{x + w - r} Q{x + w},{y} {x + w},{y + r} V{y + h - r} Q{x + w},{y + h} {x + w - r},{y + h} "
             f"H{cx + 16} L{tx},{ty} L{cx - 14},{y + h} H{x + r} Q{x},{y + h} {x},{y + h - r} V{y + r} Q{x},{y} {x + r},{y} Z")
    else:                    # tail to the right
        cy = min(max(ty, y + r + 12), y + h - r - 12)
        d = (f"M{x + r},{y} H{x + w - r} Q{x + w},{y} {x + w},{y + r} V{cy - 14} L{tx},{ty} L{x + w},{cy + 14} "
             f"V{y + h - r} Q{x + w},{y + h} {x + w - r},{y + h} H{x + r} Q{x},{y + h} {x},{y + h - r} V{y + r} Q{x},{y} {x + r},{y} Z")
    return d


def bubble_body(d, size):
    # a dark, opaque bubble so the white guide lettering reads over whatever passes behind it; a lit rim
    # ties it to the panels
    body = f'<path d="{d}" fill="{art.base("navy")}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
    body += f'<path d="{d}" fill="none" stroke="#8d93ff" stroke-width="2" stroke-linejoin="round" transform="translate(0,0)" opacity="0.9"/>'
    del size
    return body


def ripple(cx, cy, r, alpha):
    return (f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="none" stroke="#ffffff" stroke-width="{max(2, 9 - r / 8):.1f}" '
            f'opacity="{alpha:.2f}"/>')


def generate(out_dir, params):
    def save(rel, w, h, body):
        art.save(out_dir, rel, art.doc(w, h, body))

    # the hint box: the label sits at (230, 315), the canvas centre; the bubble round it points down-left.
    # The planet screen puts the canvas centre 200 right of the planet's, 560 on a 720-wide screen: the
    # bubble keeps within 152 of the centre so that it ends inside the screen's right edge.
    w, h = 460, 630
    save("guide/box.svg", w, h, bubble_body(bubble(80, 240, 300, 130, (110, 420)), 300))
    # the long-press hint: anchored at its right middle, label at (113, 48)
    save("guide/box_2.svg", 226, 96, bubble_body(bubble(3, 6, 200, 84, (224, 48), r=20), 200))
    # the guide pointer: a hand whose fingertip is the right-middle anchor
    save("guide/point/0.svg", 80, 56, f'<g transform="translate(80,-12) rotate(90) scale(0.8)">{I.hand(100)}</g>')
    save("guide/tap/1.svg", 90, 100, f'<g transform="translate(0,2) scale(0.98)">{I.hand(92)}</g>')

    # the waiting ring of the video prompt: twelve lights of falling brightness (it turns)
    s = 220
    body = ""
    for i in range(12):
        a = math.radians(i * 30 - 90)
        k = 1 - i / 14
        body += shaded(circle(110 + 84 * math.cos(a), 110 + 84 * math.sin(a), 9 + 7 * k), "sky" if i < 6 else "violet",
                       30, shade=0.06)
    save("loading/back.svg", s, s, body)

    # the tapping hand of the guided flight (label at (90, 265) on it): 8 frames
    for f in range(8):
        t = f / 8
        press = max(0.0, math.sin(t * 2 * math.pi))
        body = ""
        for k, r0 in enumerate((0, 0.5)):
            p = (t + r0) % 1
            body += ripple(72, 96, 14 + p * 60, 0.85 * (1 - p))
        body += f'<g transform="translate(34,{80 + press * 14:.1f}) scale(1.25)">{I.hand(100)}</g>'
        save(f"guide/guide_touch/{f}.svg", 180, 300, body)

    # the waiting rocket of the video prompt: a small rocket bobbing in the ring with a flickering flame
    for f in range(8):
        t = f / 8
        bob = math.sin(t * 2 * math.pi) * 5
        fl = 1 + 0.25 * math.sin(t * 4 * math.pi)
        body = f'<g transform="translate(0,{bob:.1f})">'
        body += I.flame(120, 60, 86, 20, 26 * fl)
        body += f'<g transform="translate(22,6)">{I.rocket(76, "red", 0)}</g></g>'
        save(f"rocket/release/ui_loading/{f}.svg", 120, 130, body)
