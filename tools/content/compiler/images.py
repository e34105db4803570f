"""Reading, rasterising and writing pictures as straight-alpha RGBA uint8 arrays (rows top first)."""
import functools
import io
import os
import re
import subprocess

import numpy as np
from PIL import Image

RSVG = "rsvg-convert"


class ImageError(Exception):
    pass


@functools.lru_cache(maxsize=1)
def rsvg_version() -> str:
    try:
        out = subprocess.run([RSVG, "--version"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise ImageError(f"{RSVG} is needed to rasterise SVG (Debian package librsvg2-bin): {e}")
    return out.strip()


def rasterise_svg(svg_path: str, png_path: str, scale: float) -> None:
    """Runs rsvg-convert once; the SVG's own width and height are its size at scale 1."""
    tmp = png_path + ".part"
    cmd = [RSVG, "--format=png", f"--zoom={scale:.6g}", "--output", tmp, svg_path]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0 or not os.path.exists(tmp):
        msg = (r.stderr or r.stdout).strip().splitlines()
        raise ImageError(f"rsvg-convert failed: {msg[-1] if msg else 'no output'}")
    os.replace(tmp, png_path)


def load_png(path: str) -> np.ndarray:
    try:
        with Image.open(path) as im:
            im.load()
            return np.array(im.convert("RGBA"), dtype=np.uint8)
    except OSError as e:
        raise ImageError(f"cannot read picture: {e}")


def resize(rgba: np.ndarray, scale: float) -> np.ndarray:
    """Scales a straight-alpha picture; done premultiplied so that transparent pixels' colours
    don't bleed into the edges."""
    if scale == 1:
        return rgba
    h, w = rgba.shape[:2]
    nw, nh = max(1, round(w * scale)), max(1, round(h * scale))
    f = rgba.astype(np.float32) / 255.0
    f[..., :3] *= f[..., 3:4]
    chans = [np.array(Image.fromarray(f[..., c]).resize((nw, nh), Image.LANCZOS)) for c in range(4)]
    out = np.clip(np.stack(chans, axis=-1), 0.0, 1.0)
    a = out[..., 3:4]
    out[..., :3] = np.where(a > 0, out[..., :3] / np.maximum(a, 1e-6), 0.0)
    return np.clip(np.round(out * 255.0), 0, 255).astype(np.uint8)


def png_bytes(rgba: np.ndarray, opaque: bool = False) -> bytes:
    """PNG of an RGBA (or RGB) uint8 array; `opaque` drops the alpha channel."""
    if opaque or rgba.shape[2] == 3:
        im = Image.fromarray(np.ascontiguousarray(rgba[..., :3]), "RGB")
    else:
        im = Image.fromarray(np.ascontiguousarray(rgba), "RGBA")
    buf = io.BytesIO()
    im.save(buf, format="PNG", compress_level=9 if rgba.size < 4_000_000 else 6)
    return buf.getvalue()


_SVG_SIZE = re.compile(rb"<svg\b[^>]*>", re.S)


def svg_intrinsic_size(data: bytes):
    """(width, height) in px from the root element's attributes, or None when they are missing."""
    m = _SVG_SIZE.search(data)
    if not m:
        return None
    tag = m.group(0)
    dims = []
    for attr in (rb"width", rb"height"):
        a = re.search(rb"\s" + attr + rb"\s*=\s*[\"']\s*([0-9.]+)\s*(px)?\s*[\"']", tag)
        if not a:
            return None
        dims.append(float(a.group(1)))
    return tuple(dims)
