"""The debris of an exploding rocket: seven little pieces, each tumbling through 4 frames. The debris
view draws them all from this one texture (a batch), scaled down to a third and turned at random."""
import math

from generators import art
from generators.art import INK, circle, fill, shaded

S = 28


def piece(k, i, n=4):
    a = i * 360 / n
    c = S / 2
    if k == 0:      # a bent hull plate, white
        d = art.poly(art.rotate_pts([(4, 9), (20, 5), (24, 14), (10, 22)], a, c, c))
        body = shaded(d, "white", 24, outline=2.2)
    elif k == 1:    # a red panel with a stripe
        d = art.poly(art.rotate_pts([(5, 7), (22, 8), (21, 19), (7, 21)], a, c, c))
        body = shaded(d, "red", 24, outline=2.2)
    elif k == 2:    # a bolt
        pts = art.rotate_pts([(8, 12), (20, 12), (20, 16), (8, 16)], a, c, c)
        body = shaded(art.poly(pts), "steel", 16, outline=2)
        hx, hy = art.rotate_pts([(8, 14)], a, c, c)[0]
        body += shaded(circle(hx, hy, 4.5), "steel", 10, outline=2)
    elif k == 3:    # a burning scrap
        d = art.poly(art.rotate_pts([(6, 10), (18, 6), (22, 18), (9, 21)], a, c, c))
        body = shaded(d, "orange", 22, outline=2.2)
        fx, fy = art.rotate_pts([(20, 8)], a, c, c)[0]
        body += fill(art.star(fx, fy, 6 + (i % 2) * 2, 2.5, 5, a), art.base("gold"))
    elif k == 4:    # a glass shard
        d = art.poly(art.rotate_pts([(7, 6), (21, 12), (12, 23)], a, c, c))
        body = shaded(d, "glass", 20, outline=2)
    elif k == 5:    # a spring
        pts = []
        for t in range(13):
            pts.append((7 + t * 1.2, 14 + (5 if t % 2 else -5)))
        pts = art.rotate_pts(pts, a, c, c)
        d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in pts)
        body = art.stroke(d, INK, 5) + art.stroke(d, art.base("gold"), 2.5)
    else:           # a nut
        pts = art.rotate_pts([(c + 8 * math.cos(math.radians(60 * j)), c + 8 * math.sin(math.radians(60 * j))) for j in range(6)], a, c, c)
        body = shaded(art.poly(pts), "slate", 18, outline=2.2) + f'<circle cx="{c}" cy="{c}" r="3" fill="{INK}"/>'
    return art.doc(S, S, body)


def generate(out_dir, params):
    for k in range(7):
        for i in range(4):
            art.save(out_dir, f"rocket/fragments/{k}/{i}.svg", piece(k, i))

