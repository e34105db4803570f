"""Trimming and rectangle packing for sprite sheets.

A frame is trimmed to the bounding box of its non-transparent pixels; what the sheet records about it
follows the layout the common sprite packers export (y of offset pointing up, sourceColorRect measured
from the top-left of the untrimmed picture). Packing never rotates.
"""
from dataclasses import dataclass

import numpy as np


@dataclass(frozen=True)
class Trim:
    x: int  # left of the kept rectangle inside the untrimmed picture
    y: int  # top of the kept rectangle, measured downwards
    w: int
    h: int
    source_w: int
    source_h: int

    @property
    def offset(self):
        """Centre of the kept rectangle relative to the picture's centre, y up."""
        ox = (self.x + self.w / 2) - self.source_w / 2
        oy = self.source_h / 2 - (self.y + self.h / 2)
        return ox, oy


def trim_box(rgba: np.ndarray, enabled: bool = True) -> Trim:
    h, w = rgba.shape[:2]
    if not enabled:
        return Trim(0, 0, w, h, w, h)
    alpha = rgba[..., 3]
    rows = np.flatnonzero(alpha.any(axis=1))
    cols = np.flatnonzero(alpha.any(axis=0))
    if rows.size == 0:
        # A wholly transparent picture keeps one pixel at its centre so that it still has a frame
        # whose offset places nothing off-centre.
        return Trim(w // 2, h // 2, 1, 1, w, h) if w and h else Trim(0, 0, 1, 1, w, h)
    return Trim(int(cols[0]), int(rows[0]), int(cols[-1] - cols[0] + 1), int(rows[-1] - rows[0] + 1), w, h)


class PackError(Exception):
    pass


class MaxRects:
    """Free-rectangle bin packer. Rules: "bssf" (best short side fit, dense for power-of-two pages)
    and "bl" (bottom-left, keeps the used height low for tight pages)."""

    def __init__(self, width: int, height: int, rule: str = "bssf"):
        self.width, self.height, self.rule = width, height, rule
        self.free = [(0, 0, width, height)]

    def insert(self, w: int, h: int):
        best, best_score = None, None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                if self.rule == "bl":
                    score = (fy + h, fx)
                else:
                    lw, lh = fw - w, fh - h
                    score = (min(lw, lh), max(lw, lh))
                if best_score is None or score < best_score:
                    best, best_score = (fx, fy), score
        if best is None:
            return None
        self._split(best[0], best[1], w, h)
        return best

    def _split(self, x, y, w, h):
        out = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                out.append((fx, fy, fw, fh))
                continue
            if x > fx:
                out.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                out.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                out.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                out.append((fx, y + h, fw, fy + fh - y - h))
        # Drop free rectangles contained in others.
        out.sort(key=lambda r: -r[2] * r[3])
        kept = []
        for r in out:
            rx, ry, rw, rh = r
            if not any(rx >= kx and ry >= ky and rx + rw <= kx + kw and ry + rh <= ky + kh for kx, ky, kw, kh in kept):
                kept.append(r)
        self.free = kept


def _try_pack(boxes, bin_w, bin_h, rule):
    mr = MaxRects(bin_w, bin_h, rule)
    placed = {}
    for name, (w, h) in boxes:
        pos = mr.insert(w, h)
        if pos is None:
            return None
        placed[name] = pos
    return placed


def _pow2_at_least(n: int) -> int:
    p = 1
    while p < n:
        p *= 2
    return p


def pack(sizes: dict, max_w: int, max_h: int, padding: int = 2, border: int = 1, pot: bool = True):
    """Places rectangles {name: (w, h)} on one page.

    Frames keep at least `padding` pixels between each other and `border` pixels to the page edge.
    Returns (page_w, page_h, {name: (x, y)}) with x, y the frame's top-left on the page. Raises
    PackError when they can't fit in max_w x max_h.
    """
    if not sizes:
        side = max(1, 2 * border)
        side = _pow2_at_least(side) if pot else side
        return side, side, {}
    # Each frame claims its size plus the padding to its right and bottom; the bin is widened by the
    # padding so that the last column and row don't pay it against the page edge.
    boxes = sorted(((n, (w + padding, h + padding)) for n, (w, h) in sizes.items()),
                   key=lambda b: (-max(b[1]), -b[1][0] * b[1][1], b[0]))
    need_w = max(w for _, (w, _h) in boxes) - padding + 2 * border
    need_h = max(h for _, (_w, h) in boxes) - padding + 2 * border
    area = sum(w * h for _, (w, h) in boxes)

    def fits(page_w, page_h, rule):
        placed = _try_pack(boxes, page_w - 2 * border + padding, page_h - 2 * border + padding, rule)
        if placed is None:
            return None
        return {n: (x + border, y + border) for n, (x, y) in placed.items()}

    if need_w > max_w or need_h > max_h:
        big = max(sizes, key=lambda n: max(sizes[n][0] / max_w, sizes[n][1] / max_h))
        raise PackError(f"frame {big} ({sizes[big][0]}x{sizes[big][1]}) does not fit the maximum page "
                        f"{max_w}x{max_h} with border {border}")
    if pot:
        cands = []
        w = _pow2_at_least(need_w)
        while w <= max_w:
            h = _pow2_at_least(need_h)
            while h <= max_h:
                if (w - 2 * border + padding) * (h - 2 * border + padding) >= area:
                    cands.append((w * h, abs(w.bit_length() - h.bit_length()), w, h))
                h *= 2
            w *= 2
        for _area, _sq, w, h in sorted(cands):
            placed = fits(w, h, "bssf")
            if placed is not None:
                return w, h, placed
    else:
        best = None
        widths = sorted({max(need_w, min(max_w, int(round(need_w + (max_w - need_w) * i / 24.0)))) for i in range(25)})
        lower = max(need_w, int(area ** 0.5))
        widths = sorted(set(widths) | {min(max_w, max(need_w, lower + k * 8)) for k in range(16)})
        for w in widths:
            placed = fits(w, max_h, "bl")
            if placed is None:
                continue
            used_h = max(y + sizes[n][1] for n, (x, y) in placed.items()) + border
            used_w = max(x + sizes[n][0] for n, (x, y) in placed.items()) + border
            if best is None or used_w * used_h < best[0] * best[1]:
                best = (used_w, used_h, placed)
        if best is not None:
            return best
    raise PackError(f"{len(sizes)} frames ({area} px² with padding) do not fit on one page of at most "
                    f"{max_w}x{max_h}; raise maxSize or split the sheet")
