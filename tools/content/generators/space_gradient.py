"""A deep-space backdrop: a vertical gradient from the deepest navy at the top to violet at the
bottom, with a soft glow and faint cloudiness. Opaque.

params: width, height, name (file to write, default "back.png"), seed.
"""
import os

import numpy as np

from generators import noise, palette


def generate(out_dir, params):
    w, h = int(params.get("width", 720)), int(params.get("height", 1280))
    seed = int(params.get("seed", 1))
    y = np.linspace(0.0, 1.0, h)[:, None, None]
    top, mid, bottom = (np.array(c, np.float64) for c in (palette.SPACE_DEEP, palette.SPACE, palette.SPACE_VIOLET))
    t = noise.smoothstep(0.0, 1.0, y)
    rgb = np.where(y < 0.5, top + (mid - top) * (t / 0.5).clip(0, 1), mid + (bottom - mid) * ((t - 0.5) / 0.5).clip(0, 1))
    rgb = np.broadcast_to(rgb, (h, w, 3)).copy()
    glow = np.exp(-noise.radial(h, w, w * 0.3, h * 0.78, w * 0.8, h * 0.35) ** 2)[..., None]
    rgb += glow * np.array([46.0, 22.0, 70.0]) * 0.55
    clouds = noise.periodic_noise(h, w, beta=2.4, seed=seed, low_cut=1.5)[..., None]
    rgb *= 0.86 + 0.28 * clouds
    out = np.empty((h, w, 4), np.uint8)
    out[..., :3] = noise.to_uint8(rgb, seed)
    out[..., 3] = 255
    noise.save_png(os.path.join(out_dir, params.get("name", "back.png")), out)
