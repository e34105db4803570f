"""Building blocks for generated pictures: rasterising SVG text, compositing, and the shared drawn
pieces (rocket, smoke, stars, lettering) in the game's style: INK outlines, light from the top left.
"""
import io
import math
import subprocess

import numpy as np
from PIL import Image

from generators.palette import INK as _INK

INK = "#%02x%02x%02x" % _INK
FONT = "Comfortaa"


def render(svg: str) -> np.ndarray:
    """Rasterises SVG text with rsvg-convert; straight RGBA uint8."""
    r = subprocess.run(["rsvg-convert", "--format=png"], input=svg.encode(), capture_output=True)
    if r.returncode != 0:
        raise RuntimeError("rsvg-convert: " + r.stderr.decode(errors="replace").strip())
    with Image.open(io.BytesIO(r.stdout)) as im:
        return np.array(im.convert("RGBA"), dtype=np.uint8)


def over(dst: np.ndarray, src: np.ndarray) -> np.ndarray:
    """Straight-alpha "source over" of two uint8 RGBA pictures of one size."""
    s = src.astype(np.float64) / 255.0
    d = dst.astype(np.float64) / 255.0
    sa, da = s[..., 3:4], d[..., 3:4]
    oa = sa + da * (1.0 - sa)
    rgb = np.where(oa > 0, (s[..., :3] * sa + d[..., :3] * da * (1.0 - sa)) / np.maximum(oa, 1e-9), 0.0)
    out = np.concatenate([rgb, oa], axis=-1)
    return np.clip(np.round(out * 255.0), 0, 255).astype(np.uint8)


def svg_doc(w, h, body: str) -> str:
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def star_path(cx, cy, outer, inner, points=5, rotation=-90.0) -> str:
    pts = []
    for k in range(points * 2):
        a = math.radians(rotation + 180.0 * k / points)
        r = outer if k % 2 == 0 else inner
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"


def sparkle_path(cx, cy, r, waist=0.18) -> str:
    """A four-pointed twinkle with concave sides."""
    w = r * waist
    return (f"M{cx:.2f},{cy - r:.2f} Q{cx + w:.2f},{cy - w:.2f} {cx + r:.2f},{cy:.2f} "
            f"Q{cx + w:.2f},{cy + w:.2f} {cx:.2f},{cy + r:.2f} Q{cx - w:.2f},{cy + w:.2f} {cx - r:.2f},{cy:.2f} "
            f"Q{cx - w:.2f},{cy - w:.2f} {cx:.2f},{cy - r:.2f} Z")


def rocket(uid: str = "r", flame: float = 1.0) -> str:
    """The hero rocket pointing up, about 180 x 400 units with its flame, centred on the body's
    middle (0, 0); place it with a transform. `flame` scales the flame's length."""
    body = "M0,-150 C38,-122 53,-62 51,8 L45,96 L-45,96 L-51,8 C-53,-62 -38,-122 0,-150 Z"
    fl = flame
    return f"""
<defs>
  <clipPath id="{uid}body"><path d="{body}"/></clipPath>
  <clipPath id="{uid}glass"><circle cx="0" cy="-30" r="21"/></clipPath>
</defs>
<g>
  <path d="M-26,116 C-30,{150 + 70 * fl:.1f} -8,{196 + 110 * fl:.1f} 0,{214 + 130 * fl:.1f} C8,{196 + 110 * fl:.1f} 30,{150 + 70 * fl:.1f} 26,116 Z" fill="#ff8c42" stroke="#f0582a" stroke-width="4" stroke-linejoin="round"/>
  <path d="M-17,116 C-19,{144 + 50 * fl:.1f} -6,{178 + 80 * fl:.1f} 0,{192 + 95 * fl:.1f} C6,{178 + 80 * fl:.1f} 19,{144 + 50 * fl:.1f} 17,116 Z" fill="#ffd23f"/>
  <path d="M-8,116 C-9,{136 + 30 * fl:.1f} -3,{156 + 45 * fl:.1f} 0,{166 + 55 * fl:.1f} C3,{156 + 45 * fl:.1f} 9,{136 + 30 * fl:.1f} 8,116 Z" fill="#fff6d2"/>
  <path d="M-44,22 C-78,42 -94,86 -92,136 L-58,118 L-44,100 Z" fill="#ff5a5f" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>
  <path d="M44,22 C78,42 94,86 92,136 L58,118 L44,100 Z" fill="#d93b4c" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>
  <path d="M-31,94 L31,94 L38,120 L-38,120 Z" fill="#8a8fc0" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>
  <path d="M10,96 L31,96 L36,118 L14,118 Z" fill="#6a6ea3"/>
  <path d="{body}" fill="#f6f1ff"/>
  <g clip-path="url(#{uid}body)">
    <path d="M18,-160 C46,-110 60,-40 56,20 L52,110 L22,110 C34,40 34,-60 18,-160 Z" fill="#d6cff2"/>
    <path d="M-70,-170 H70 V-88 C30,-74 -30,-74 -70,-88 Z" fill="#ff5a5f"/>
    <path d="M20,-170 H70 V-88 C54,-82 40,-79 26,-77 C32,-110 28,-140 20,-170 Z" fill="#d93b4c"/>
    <path d="M-70,58 C-30,70 30,70 70,58 V110 H-70 Z" fill="#ff5a5f"/>
    <path d="M24,66 C40,63 56,60 70,58 V110 H28 Z" fill="#d93b4c"/>
    <path d="M-33,-64 C-36,-20 -36,20 -33,44" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>
    <path d="M-18,-124 C-24,-116 -28,-108 -31,-100" fill="none" stroke="#ffb3b5" stroke-width="7" stroke-linecap="round"/>
  </g>
  <path d="{body}" fill="none" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>
  <circle cx="0" cy="-30" r="28" fill="#b9c0e8" stroke="{INK}" stroke-width="6"/>
  <circle cx="0" cy="-30" r="21" fill="#4cc9f0"/>
  <g clip-path="url(#{uid}glass)">
    <circle cx="9" cy="-21" r="21" fill="#2b8fd6"/>
    <path d="M-13,-36 A15,15 0 0 1 -3,-46" fill="none" stroke="#e6fbff" stroke-width="5" stroke-linecap="round"/>
  </g>
  <circle cx="0" cy="-30" r="21" fill="none" stroke="{INK}" stroke-width="4"/>
  <path d="M-7,64 L7,64 L7,124 C7,130 -7,130 -7,124 Z" fill="#ff5a5f" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>
</g>"""


def smoke(puffs) -> str:
    """A cloud of overlapping puffs [(x, y, r)] with one outline around the whole cloud."""
    ink = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r + 4:.1f}" fill="{INK}"/>' for x, y, r in puffs)
    shade = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="#b7aee6"/>' for x, y, r in puffs)
    light = "".join(f'<circle cx="{x - r * 0.16:.1f}" cy="{y - r * 0.18:.1f}" r="{r * 0.8:.1f}" fill="#ece8ff"/>'
                    for x, y, r in puffs)
    return f"<g>{ink}{shade}{light}</g>"


def lettering(text, x, y, size, fill_id="gold", stops=None, outline=None, shadow=True) -> str:
    """Chunky outlined lettering centred on x with its baseline at y. The font's strokes are
    thickened with a stroke of the fill colour before the ink outline goes round them."""
    stops = stops or [(0.0, "#fff3b8"), (0.5, "#ffc93c"), (1.0, "#ff8c42")]
    outline = outline if outline is not None else size * 0.2
    grad = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    common = (f'x="{x}" y="{y}" text-anchor="middle" font-family="{FONT}" font-weight="bold" '
              f'font-size="{size}" stroke-linejoin="round" stroke-linecap="round"')
    top, bottom = y - size * 0.75, y + size * 0.05
    parts = [f'<defs><linearGradient id="{fill_id}" gradientUnits="userSpaceOnUse" x1="0" y1="{top}" x2="0" '
             f'y2="{bottom}">{grad}</linearGradient></defs>']
    if shadow:
        parts.append(f'<text {common} transform="translate({size * 0.035:.1f},{size * 0.06:.1f})" fill="{INK}" '
                     f'stroke="{INK}" stroke-width="{outline:.1f}" opacity="0.45">{text}</text>')
    parts.append(f'<text {common} fill="{INK}" stroke="{INK}" stroke-width="{outline:.1f}">{text}</text>')
    parts.append(f'<text {common} fill="url(#{fill_id})" stroke="url(#{fill_id})" '
                 f'stroke-width="{size * 0.07:.1f}">{text}</text>')
    return "".join(parts)
