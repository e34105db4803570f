"""A seamless tiling normal map of gentle water ripples (RGB = normal * 0.5 + 0.5, alpha opaque).

The height field is band-limited noise made in the frequency domain, so it and its derivatives wrap
exactly at the edges; slopes are taken with wrapped central differences.

params: size (power of two), seed, low and high (ripple frequencies in waves per tile), strength
(slope scale), name.
"""
import os

import numpy as np

from generators import noise


def normals(height: np.ndarray, strength: float) -> np.ndarray:
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5
    dy = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5
    n = np.stack([-dx * strength, dy * strength, np.ones_like(height)], axis=-1)  # y up, as GL reads it
    return n / np.linalg.norm(n, axis=-1, keepdims=True)


def generate(out_dir, params):
    size = int(params.get("size", 512))
    if size & (size - 1):
        raise ValueError("a repeating texture needs a power-of-two size")
    seed = int(params.get("seed", 1))
    h = noise.periodic_noise(size, size, beta=float(params.get("beta", 2.5)), seed=seed,
                             low_cut=float(params.get("low", 4)), high_cut=float(params.get("high", 16)))
    # Fine ripples riding on the swell.
    fine = noise.periodic_noise(size, size, beta=2.0, seed=seed + 1, low_cut=16, high_cut=40)
    h = h + 0.18 * fine
    h = (h - h.mean()) * size  # slopes in texels per texel
    n = normals(h, float(params.get("strength", 0.02)))
    out = np.empty((size, size, 4), np.uint8)
    out[..., :3] = np.clip(np.round((n * 0.5 + 0.5) * 255.0), 0, 255).astype(np.uint8)
    out[..., 3] = 255
    noise.save_png(os.path.join(out_dir, params.get("name", "normal.png")), out)
