#!/usr/bin/env python3
"""Content compiler: turns content/ into the packaged resource root.

This first form copies every source file that is not a recipe into the output tree, incrementally.
"""
import argparse
import os
import shutil
import sys


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=False)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for root, _dirs, files in os.walk(args.src):
        for name in files:
            src = os.path.join(root, name)
            rel = os.path.relpath(src, args.src)
            dst = os.path.join(args.out, rel)
            if os.path.exists(dst) and os.path.getmtime(dst) >= os.path.getmtime(src):
                continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copy2(src, dst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
