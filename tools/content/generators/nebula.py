"""Soft nebula back lights: opaque deep-space pictures with one large cloud of coloured light each.

Drawn the way the rest of the game is drawn: a few flat layers of light with soft edges, stacked from
the family's darkest colour to its brightest, over a faint glow. They are shown magnified (the
background is scaled by the visible height / 568), so they carry only broad shapes; the stars are
separate layers above them.

params: width, height, lights: [{"name", "palette" (a family of palette.NEBULA), "seed",
"centre": [x, y] in 0..1, "spread": [length, width] as shares of the height, "angle" (degrees),
"brightness"}].
"""
import os

import numpy as np
from PIL import Image

from generators import noise, palette

LEVELS = ((0.22, 0.3), (0.42, 0.32), (0.62, 0.34))  # density threshold, layer opacity


def cloud_density(w, h, seed, centre, spread, angle):
    """A long soft band of cloud through `centre` at `angle` degrees, bent and frayed by warping
    its coordinates with smooth noise. Worked out at half size: it has no detail finer than that."""
    full_w, full_h = w, h
    w, h = max(8, w // 2), max(8, h // 2)
    warp_x = noise.periodic_noise(h, w, beta=3.0, seed=seed, low_cut=0.8, high_cut=5) - 0.5
    warp_y = noise.periodic_noise(h, w, beta=3.0, seed=seed + 1, low_cut=0.8, high_cut=5) - 0.5
    fray = noise.periodic_noise(h, w, beta=2.6, seed=seed + 2, low_cut=2, high_cut=14)
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    x = x + warp_x * w * 0.6
    y = y + warp_y * h * 0.35
    a = np.radians(angle)
    dx, dy = x - centre[0] * w, y - centre[1] * h
    u = dx * np.cos(a) + dy * np.sin(a)
    v = -dx * np.sin(a) + dy * np.cos(a)
    band = np.exp(-(u / (spread[0] * h)) ** 2) * np.exp(-(v / (spread[1] * h)) ** 2)
    field = (band * (0.45 + 0.4 * fray)).astype(np.float32)
    return np.asarray(Image.fromarray(field, "F").resize((full_w, full_h), Image.BICUBIC), np.float64)


def layered(base, density, colours, edge=0.07, brightness=1.0):
    rgb = base.copy()
    glow = np.clip(density * 0.45 * brightness, 0, 1)[..., None]
    rgb = rgb * (1 - glow) + np.array(colours[0], np.float64) * glow
    for (threshold, opacity), colour in zip(LEVELS, colours):
        a = noise.smoothstep(threshold - edge, threshold + edge, density * brightness)[..., None] * opacity
        rgb = rgb * (1 - a) + np.array(colour, np.float64) * a
    return rgb


def light(w, h, family, seed, centre, spread, angle, brightness):
    y = np.linspace(0.0, 1.0, h)[:, None, None]
    base = np.array(palette.SPACE_DEEP, np.float64) * (1 - y) + np.array(palette.SPACE, np.float64) * y
    base = np.broadcast_to(base, (h, w, 3)).copy()
    density = cloud_density(w, h, seed, centre, spread, angle)
    # A fainter second cloud across the picture keeps the corners from being empty.
    far = cloud_density(w, h, seed + 3, (1 - centre[0], 1 - centre[1]), (spread[0] * 0.8, spread[1] * 0.7),
                        angle + 70) * 0.6
    rgb = layered(base, far, palette.NEBULA[family], brightness=brightness * 0.8)
    rgb = layered(rgb, density, palette.NEBULA[family], brightness=brightness)
    out = np.empty((h, w, 4), np.uint8)
    out[..., :3] = noise.to_uint8(rgb, seed)
    out[..., 3] = 255
    return out


def generate(out_dir, params):
    w, h = int(params.get("width", 320)), int(params.get("height", 568))
    for spec in params["lights"]:
        img = light(w, h, spec["palette"], int(spec.get("seed", 1)), spec.get("centre", (0.5, 0.5)),
                    spec.get("spread", (0.5, 0.12)), float(spec.get("angle", 30)),
                    float(spec.get("brightness", 1.0)))
        noise.save_png(os.path.join(out_dir, spec["name"]), img)
