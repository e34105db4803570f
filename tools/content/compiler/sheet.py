"""Sprite sheets: trims and packs frames onto one page and describes them in a property list.

Every frame's border pixels are repeated outwards by `extrude` pixels into its padding so that bilinear
filtering at the frame's edge samples the frame's own colours rather than a neighbour's. PNG pages are
written with straight alpha (the engine premultiplies PNGs on load); .pvr.ccz pages are premultiplied.
"""
import plistlib
from dataclasses import dataclass

import numpy as np

from . import images, pack, pixels, pvr


class SheetError(Exception):
    pass


@dataclass
class PlacedFrame:
    name: str
    x: int
    y: int
    trim: pack.Trim


def fmt_num(v) -> str:
    v = float(v)
    if v == int(v):
        return str(int(v))
    return f"{v:g}"


def rect_str(x, y, w, h) -> str:
    return "{{%s,%s},{%s,%s}}" % tuple(fmt_num(v) for v in (x, y, w, h))


def pair_str(a, b) -> str:
    return "{%s,%s}" % (fmt_num(a), fmt_num(b))


def layout(frames: dict, settings: dict, keep_whole=frozenset()):
    """Trims (except the frames named in keep_whole) and places frames {name: rgba}; returns
    (page_w, page_h, [PlacedFrame])."""
    trims = {n: pack.trim_box(img, settings["trim"] and n not in keep_whole) for n, img in frames.items()}
    max_w, max_h = settings["maxSize"]
    try:
        pw, ph, pos = pack.pack({n: (t.w, t.h) for n, t in trims.items()}, max_w, max_h,
                                padding=settings["padding"], border=settings["extrude"], pot=settings["pot"])
    except pack.PackError as e:
        raise SheetError(str(e))
    placed = [PlacedFrame(n, pos[n][0], pos[n][1], trims[n]) for n in sorted(frames)]
    return pw, ph, placed


def compose(frames: dict, pw: int, ph: int, placed, settings: dict):
    """The page in straight alpha, and the mask of pixels to dither when reducing it."""
    page = np.zeros((ph, pw, 4), np.uint8)
    mask = np.zeros((ph, pw), bool)
    e = settings["extrude"]
    for f in placed:
        t = f.trim
        crop = frames[f.name][t.y:t.y + t.h, t.x:t.x + t.w]
        if e:
            crop = np.pad(crop, ((e, e), (e, e), (0, 0)), mode="edge")
        page[f.y - e:f.y + t.h + e, f.x - e:f.x + t.w + e] = crop
        d = settings["dither"]
        if d == "auto":
            d = pixels.has_gradients(crop, settings["pixel"])
        if d:
            mask[f.y - e:f.y + t.h + e, f.x - e:f.x + t.w + e] = True
    return page, mask


def plist_bytes(texture_name: str, pw: int, ph: int, placed) -> bytes:
    frames = {}
    for f in placed:
        t = f.trim
        frames[f.name] = {
            "frame": rect_str(f.x, f.y, t.w, t.h),
            "offset": pair_str(*t.offset),
            "rotated": False,
            "sourceColorRect": rect_str(t.x, t.y, t.w, t.h),
            "sourceSize": pair_str(t.source_w, t.source_h),
        }
    doc = {
        "frames": frames,
        "metadata": {
            "format": 2,
            "textureFileName": texture_name,
            "realTextureFileName": texture_name,
            "size": pair_str(pw, ph),
        },
    }
    return plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True)


def encode_page(page: np.ndarray, mask: np.ndarray, settings: dict):
    """(texture bytes, what the device will show as premultiplied RGBA)."""
    pixel = settings["pixel"]
    if settings["format"] == "pvr.ccz":
        data = pvr.write_pvr_ccz(page, pixel, mask)
        return data, pvr.read_pvr_ccz(data)[1]
    if pixel == "RGB565":
        shown = pixels.quantise(pixels.premultiply(page), pixel, mask)
        return images.png_bytes(shown, opaque=True), shown
    stored = pixels.clean_transparent(pixels.quantise(page, pixel, mask))
    return images.png_bytes(stored), pixels.premultiply(stored)


def build(frames: dict, settings: dict, texture_name: str, keep_whole=frozenset()):
    """Returns (texture bytes, plist bytes, placed frames, page as shown, premultiplied)."""
    if not frames:
        raise SheetError("the sheet has no frames")
    pw, ph, placed = layout(frames, settings, keep_whole)
    page, mask = compose(frames, pw, ph, placed, settings)
    tex, shown = encode_page(page, mask, settings)
    return tex, plist_bytes(texture_name, pw, ph, placed), placed, shown
