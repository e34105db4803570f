"""Pixel arithmetic shared by sheets and textures: premultiplying, reducing to 16-bit formats with
optional ordered dithering, and deciding where dithering helps.

Reduced values are returned expanded back to 8 bits by bit replication, so the top bits of each channel
are exactly the stored level and a PNG written from them shows what the device will show.
"""
import numpy as np

CHANNEL_BITS = {
    "RGBA8888": (8, 8, 8, 8),
    "RGBA4444": (4, 4, 4, 4),
    "RGB565": (5, 6, 5, 0),
}

# 8x8 Bayer matrix as thresholds in (0, 1): one threshold per pixel, shared by all channels so that a
# premultiplied colour never rises above its alpha.
_B2 = np.array([[0, 2], [3, 1]])
_B4 = np.block([[4 * _B2, 4 * _B2 + 2], [4 * _B2 + 3, 4 * _B2 + 1]])
_B8 = np.block([[4 * _B4, 4 * _B4 + 2], [4 * _B4 + 3, 4 * _B4 + 1]])
BAYER8 = (_B8 + 0.5) / 64.0


def expand(level, bits: int):
    """Widens a `bits`-bit level to 8 bits by repeating its high bits (0 -> 0, max -> 255)."""
    level = np.asarray(level, dtype=np.uint32)
    if bits == 8:
        return level.astype(np.uint8)
    out = level << (8 - bits)
    shift = bits
    while shift < 8:
        out = out | (out >> shift)
        shift *= 2
    return (out & 0xFF).astype(np.uint8)


def premultiply(rgba: np.ndarray) -> np.ndarray:
    rgba = np.asarray(rgba, dtype=np.uint8)
    a = rgba[..., 3:4].astype(np.uint32)
    out = rgba.copy()
    out[..., :3] = ((rgba[..., :3].astype(np.uint32) * a + 127) // 255).astype(np.uint8)
    return out


def clean_transparent(rgba: np.ndarray) -> np.ndarray:
    """Zeroes the colour of fully transparent pixels: invisible either way, and it packs smaller."""
    out = rgba.copy()
    out[out[..., 3] == 0] = 0
    return out


def has_gradients(rgba: np.ndarray, pixel: str) -> bool:
    """True when a noticeable share of the opaque area is a gentle ramp that the reduced format would
    turn into bands. Flat fills and hard edges are left alone: dithering them only adds noise."""
    bits = CHANNEL_BITS[pixel]
    if min(b for b in bits if b) >= 8:
        return False
    step = 256 // (1 << min(b for b in bits if b))
    img = rgba.astype(np.int16)
    solid = img[..., 3] == 255
    gentle = np.zeros(solid.shape, dtype=bool)
    for axis in (0, 1):
        d = np.abs(np.diff(img[..., :3], axis=axis)).max(axis=-1)
        both = solid[1:, :] & solid[:-1, :] if axis == 0 else solid[:, 1:] & solid[:, :-1]
        g = both & (d > 0) & (d <= 2 * step)
        if axis == 0:
            gentle[1:, :] |= g
        else:
            gentle[:, 1:] |= g
    n = int(solid.sum())
    return n >= 64 and gentle.sum() > 0.1 * n


def quantise(rgba: np.ndarray, pixel: str, dither="auto") -> np.ndarray:
    """Reduces RGBA to the levels of `pixel`; dither is True, False, "auto" (see has_gradients) or a
    boolean HxW mask of the pixels to dither (sheets decide per frame).

    RGB565 has no alpha: the colour is kept as it is (premultiplied input means it is already
    composited on black) and alpha becomes opaque.
    """
    if pixel not in CHANNEL_BITS:
        raise ValueError(f"unknown pixel format {pixel!r} (use {', '.join(CHANNEL_BITS)})")
    bits = CHANNEL_BITS[pixel]
    rgba = np.asarray(rgba, dtype=np.uint8)
    if bits == (8, 8, 8, 8):
        return rgba.copy()
    h, w = rgba.shape[:2]
    if isinstance(dither, str):
        if dither != "auto":
            raise ValueError(f"dither must be true, false or \"auto\", not {dither!r}")
        dither = has_gradients(rgba, pixel)
    if isinstance(dither, np.ndarray):
        t = np.where(dither, np.tile(BAYER8, (h // 8 + 1, w // 8 + 1))[:h, :w], 0.5)
    elif dither:
        t = np.tile(BAYER8, (h // 8 + 1, w // 8 + 1))[:h, :w]
    else:
        t = np.full((h, w), 0.5)
    out = np.empty_like(rgba)
    for c, b in enumerate(bits):
        if b == 0:
            out[..., c] = 255
            continue
        top = (1 << b) - 1
        level = np.floor(rgba[..., c].astype(np.float64) * top / 255.0 + t)
        out[..., c] = expand(np.clip(level, 0, top).astype(np.uint32), b)
    return out
