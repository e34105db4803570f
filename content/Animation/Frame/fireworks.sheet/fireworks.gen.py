"""Three fireworks of the colonisation celebration, 10 frames each: a peony, a ring and a willow.
They play once over the home planet, so they carry their own sheet instead of the pinned ones."""
import math

import numpy as np

from generators import art
from generators.art import INK, fill

S = 240
C = S / 2
KINDS = [("peony", ["#ff70c8", "#ffd23f", "#ffffff"]), ("ring", ["#4cc9f0", "#8ff5e8", "#ffffff"]),
         ("willow", ["#ffd23f", "#ff8c42", "#fff3b8"])]


def frame(kind, i, n=10):
    name, cols = KINDS[kind]
    t = (i + 1) / n
    g = np.random.default_rng(20 + kind)
    body = ""
    if t < 0.35:
        k = t / 0.35
        body += (f'<defs><radialGradient id="f"><stop offset="0" stop-color="#ffffff" stop-opacity="{1 - k:.2f}"/>'
                 f'<stop offset="1" stop-color="{cols[0]}" stop-opacity="0"/></radialGradient></defs>'
                 f'<circle cx="{C}" cy="{C}" r="{20 + 40 * k:.1f}" fill="url(#f)"/>')
    count = 16 if name != "ring" else 20
    for k in range(count):
        a = 2 * math.pi * k / count + g.uniform(-0.08, 0.08)
        speed = g.uniform(0.8, 1.0) if name != "ring" else 1.0
        reach = 100 * speed * (1 - (1 - t) ** 2)
        drop = 30 * t * t if name == "willow" else 8 * t * t
        x, y = C + reach * math.cos(a), C + reach * math.sin(a) + drop
        fade = max(0.0, 1 - max(0.0, t - 0.55) / 0.45)
        col = cols[k % 2]
        tail = 0.25 if name != "willow" else 0.5
        x0, y0 = C + reach * (1 - tail) * math.cos(a), C + reach * (1 - tail) * math.sin(a) + drop * (1 - tail) ** 2
        body += art.stroke(f"M{x0:.1f},{y0:.1f} L{x:.1f},{y:.1f}", col, 4 * fade + 0.5, opacity=0.8 * fade)
        r = 5.5 * fade + 1
        body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r + 1.5:.1f}" fill="{INK}" opacity="{0.5 * fade:.2f}"/>'
        body += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{cols[2] if t < 0.5 else col}" opacity="{fade:.2f}"/>'
        if name == "peony" and k % 4 == 0 and t > 0.4:
            body += fill(art.star(x, y, 8 * fade + 1, None, 4, 0), cols[2], fade)
    return art.doc(S, S, body)


def generate(out_dir, params):
    for kind in range(3):
        for i in range(10):
            art.save(out_dir, f"fireworks/{kind}/{i}.svg", frame(kind, i))
