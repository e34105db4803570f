"""Contact sheets: every frame of a sheet as the device will show it, untrimmed, with its name and
size under it, on a checkerboard so that transparency and premultiplication faults show."""
import functools
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from . import images

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CELL_MAX = 256  # frames larger than this are shown shrunk; the label gives the real size
ROW_WIDTH = 1600
GAP = 12
LABEL_H = 30


@functools.lru_cache(maxsize=4)
def _font(size):
    try:
        return ImageFont.truetype(FONT, size)
    except OSError:
        return ImageFont.load_default()


def _checker(h, w):
    y, x = np.mgrid[0:h, 0:w]
    light = ((x // 8 + y // 8) % 2).astype(bool)
    bg = np.empty((h, w, 3), np.float32)
    bg[...] = (40, 44, 58)
    bg[light] = (58, 62, 78)
    return bg


def over_checker(premultiplied: np.ndarray) -> np.ndarray:
    h, w = premultiplied.shape[:2]
    c = premultiplied.astype(np.float32)
    out = c[..., :3] + _checker(h, w) * (1.0 - c[..., 3:4] / 255.0)
    return np.clip(np.round(out), 0, 255).astype(np.uint8)


def frame_pictures(shown_page: np.ndarray, placed):
    """Rebuilds each untrimmed frame (premultiplied) from the page as stored."""
    for f in placed:
        t = f.trim
        pic = np.zeros((t.source_h, t.source_w, 4), np.uint8)
        pic[t.y:t.y + t.h, t.x:t.x + t.w] = shown_page[f.y:f.y + t.h, f.x:f.x + t.w]
        yield f.name, pic


def render(title: str, items) -> bytes:
    """items: iterable of (name, premultiplied RGBA). Returns PNG bytes."""
    cells = []
    for name, pic in items:
        h, w = pic.shape[:2]
        shown = Image.fromarray(over_checker(pic), "RGB")
        s = min(1.0, CELL_MAX / max(w, h, 1))
        if s < 1.0:
            shown = shown.resize((max(1, round(w * s)), max(1, round(h * s))), Image.LANCZOS)
        cells.append((f"{name}  {w}x{h}", shown))
    font, title_font = _font(12), _font(18)
    rows, row, x = [], [], GAP
    for label, im in cells:
        cw = max(im.width, int(font.getlength(label)) + 4)
        if row and x + cw + GAP > ROW_WIDTH:
            rows.append(row)
            row, x = [], GAP
        row.append((label, im, cw))
        x += cw + GAP
    if row:
        rows.append(row)
    width = max([GAP + sum(cw + GAP for _, _, cw in r) for r in rows] + [int(title_font.getlength(title)) + 2 * GAP])
    height = 40 + sum(max(im.height for _, im, _ in r) + LABEL_H + GAP for r in rows) + GAP
    sheet = Image.new("RGB", (width, height), (18, 20, 30))
    draw = ImageDraw.Draw(sheet)
    draw.text((GAP, 10), title, fill=(235, 238, 245), font=title_font)
    y = 40
    for r in rows:
        x = GAP
        rh = max(im.height for _, im, _ in r)
        for label, im, cw in r:
            sheet.paste(im, (x + (cw - im.width) // 2, y + rh - im.height))
            draw.text((x, y + rh + 6), label, fill=(200, 206, 220), font=font)
            x += cw + GAP
        y += rh + LABEL_H + GAP
    return images.png_bytes(np.array(sheet))
