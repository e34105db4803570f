"""A gold coin turning half a revolution about its upright axis in six frames (spin_0 .. spin_5); the
face is symmetric, so frame 5 leads back into frame 0."""
import math
import os

INK = "#1e1a4d"
SIZE, R, THICK = 96, 38, 9


def star(cx, cy, sx, outer, inner):
    pts = []
    for k in range(10):
        a = math.radians(-90 + 36 * k)
        r = outer if k % 2 == 0 else inner
        pts.append(f"{cx + sx * r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"


def frame(theta):
    c, s = abs(math.cos(theta)), math.sin(theta)
    cx, cy = SIZE / 2, SIZE / 2
    band = THICK * s  # the rim seen edge-on grows as the face turns away
    # Until the quarter turn the front face is seen with the rim behind it to the left; after it the
    # back face, with the rim to the right.
    side = 1 if math.cos(theta) >= 0 else -1
    fx = cx + side * band / 2
    bx = cx - side * band / 2
    sweep = 1 if side > 0 else 0
    rx = max(R * c, 0.01)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">']
    if c <= 0.05:
        parts.append(f'<rect x="{cx - band / 2:.2f}" y="{cy - R}" width="{band:.2f}" height="{2 * R}" rx="{band / 2:.2f}" '
                     f'fill="#c97a12" stroke="{INK}" stroke-width="4.5"/>')
        parts.append(f'<line x1="{cx:.2f}" y1="{cy - R + 6}" x2="{cx:.2f}" y2="{cy + R - 6}" stroke="#ffc93c" '
                     f'stroke-width="2" stroke-linecap="round"/>')
    elif band > 0.5:
        rim = (f"M{bx:.2f},{cy - R} L{fx:.2f},{cy - R} A{rx:.2f},{R} 0 0 {sweep} {fx:.2f},{cy + R} "
               f"L{bx:.2f},{cy + R} A{rx:.2f},{R} 0 0 {sweep} {bx:.2f},{cy - R} Z")
        parts.append(f'<path d="{rim}" fill="#c97a12" stroke="{INK}" stroke-width="4.5" stroke-linejoin="round"/>')
        for i in range(1, 4):  # milled edge
            x = bx + band * i / 4
            parts.append(f'<line x1="{x:.2f}" y1="{cy - R + 6}" x2="{x:.2f}" y2="{cy + R - 6}" '
                         f'stroke="#a8600c" stroke-width="1.6" stroke-linecap="round"/>')
    if c > 0.05:
        parts.append(f'<clipPath id="f"><ellipse cx="{fx:.2f}" cy="{cy}" rx="{rx:.2f}" ry="{R}"/></clipPath>')
        parts.append(f'<ellipse cx="{fx:.2f}" cy="{cy}" rx="{rx:.2f}" ry="{R}" fill="#ffc93c"/>')
        parts.append('<g clip-path="url(#f)">')
        parts.append(f'<ellipse cx="{fx + 10 * c:.2f}" cy="{cy + 10}" rx="{rx:.2f}" ry="{R}" fill="#f29a1e"/>')
        parts.append(f'<ellipse cx="{fx - 2 * c:.2f}" cy="{cy - 2}" rx="{rx * 0.92:.2f}" ry="{R * 0.92:.2f}" fill="#ffc93c"/>')
        parts.append(f'<ellipse cx="{fx}" cy="{cy}" rx="{rx * 0.72:.2f}" ry="{R * 0.72:.2f}" fill="none" '
                     f'stroke="#e8901a" stroke-width="3"/>')
        parts.append(f'<path d="{star(fx, cy + 1.5, c, 18, 8)}" fill="#fff0a8" stroke="#e8901a" '
                     f'stroke-width="2.5" stroke-linejoin="round"/>')
        parts.append(f'<ellipse cx="{fx - 17 * c:.2f}" cy="{cy - 22}" rx="{7 * c:.2f}" ry="4" '
                     f'fill="#fff6d2" transform="rotate(-35 {fx - 17 * c:.2f} {cy - 22})"/>')
        parts.append("</g>")
        parts.append(f'<ellipse cx="{fx:.2f}" cy="{cy}" rx="{rx:.2f}" ry="{R}" fill="none" stroke="{INK}" stroke-width="4.5"/>')
    parts.append("</svg>")
    return "\n".join(parts)


def generate(out_dir, params):
    n = int(params.get("frames", 6))
    for k in range(n):
        with open(os.path.join(out_dir, f"spin_{k}.svg"), "w") as f:
            f.write(frame(math.pi * k / n))
