#!/usr/bin/env python3
"""Writes a PNG of how a .pvr.ccz or .png texture will look on the device, over a checkerboard.

    preview.py build/resources/Texture/scene/light/0.pvr.ccz /tmp/light0.png [--scale 0.5]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from compiler import contact, images, pixels, pvr  # noqa: E402


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("texture")
    ap.add_argument("png")
    ap.add_argument("--scale", type=float, default=1.0)
    args = ap.parse_args()
    if args.texture.endswith(".pvr.ccz"):
        with open(args.texture, "rb") as f:
            header, shown = pvr.read_pvr_ccz(f.read())
        print(f"{header['width']}x{header['height']} {header['pixel']} flags {header['flags']:#x}")
    else:
        shown = pixels.premultiply(images.load_png(args.texture))
    im = Image.fromarray(contact.over_checker(shown), "RGB")
    if args.scale != 1.0:
        im = im.resize((max(1, round(im.width * args.scale)), max(1, round(im.height * args.scale))), Image.LANCZOS)
    im.save(args.png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
