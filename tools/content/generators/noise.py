"""Noise and colour helpers for generators (numpy only).

Periodic noise is made in the frequency domain, so it tiles exactly at the array's size.
"""
import numpy as np


def periodic_noise(h: int, w: int, beta: float = 2.0, seed: int = 0, low_cut: float = 0.0,
                   high_cut: float = None) -> np.ndarray:
    """Tileable fractal noise in [0, 1]: white noise shaped by 1/f^beta (beta 2 is cloudy, 1 is
    rougher). Frequencies (in cycles per tile) below low_cut or above high_cut are removed."""
    rng = np.random.default_rng(seed)
    fy = np.fft.fftfreq(h)[:, None] * h
    fx = np.fft.rfftfreq(w)[None, :] * w
    f = np.sqrt(fx * fx + fy * fy)
    amp = np.zeros_like(f)
    nz = f > 0
    amp[nz] = f[nz] ** (-beta / 2.0)
    amp[f < low_cut] = 0.0
    if high_cut is not None:
        amp[f > high_cut] = 0.0
    spec = amp * (rng.standard_normal(f.shape) + 1j * rng.standard_normal(f.shape))
    field = np.fft.irfft2(spec, s=(h, w))
    field -= field.min()
    span = field.max()
    return field / span if span > 0 else field


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def to_uint8(rgb: np.ndarray, seed: int = 0) -> np.ndarray:
    """Float colours (0..255) to bytes with a triangular dither of one level, so slow dark ramps
    don't show bands."""
    rng = np.random.default_rng(seed)
    tri = rng.random(rgb.shape) - rng.random(rgb.shape)
    return np.clip(np.round(rgb + tri), 0, 255).astype(np.uint8)


def radial(h: int, w: int, cx: float, cy: float, rx: float, ry: float) -> np.ndarray:
    """Distance from (cx, cy) in units of the radii (0 at the centre, 1 on the ellipse)."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    return np.sqrt(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2)


def save_png(path: str, rgba: np.ndarray) -> None:
    """Writes fast rather than small: the compiler re-encodes whatever it packages."""
    from PIL import Image

    mode = "RGBA" if rgba.shape[2] == 4 else "RGB"
    Image.fromarray(np.ascontiguousarray(rgba), mode).save(path, compress_level=1)
