#!/usr/bin/env python3
"""Content compiler: turns content/ into the packaged resource root, incrementally.

Sheets (<Name>.sheet/ folders) become <Name>.plist and a page texture, SVG and PNG pictures become
PNG or .pvr.ccz textures as their build settings say, generators (*.gen.py, *.gen.json) run first and
their output is compiled like a source lying beside them, fonts/fonts.json copies listed system fonts,
and every other file is copied unchanged. A contact sheet of every sprite sheet is written too.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from compiler.driver import Build  # noqa: E402


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True, help="the content source folder")
    ap.add_argument("--out", required=True, help="the resource root to write")
    ap.add_argument("--cache", help="incremental build memory (default: <out>/../content-cache)")
    ap.add_argument("--contact-sheets", help="contact sheet folder (default: <out>/../contact-sheets)")
    ap.add_argument("-j", "--jobs", type=int, default=None, help="parallel workers (default: min(8, cores))")
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()
    parent = os.path.dirname(os.path.abspath(args.out))
    build = Build(os.path.abspath(args.src), os.path.abspath(args.out),
                  os.path.abspath(args.cache or os.path.join(parent, "content-cache")),
                  os.path.abspath(args.contact_sheets or os.path.join(parent, "contact-sheets")),
                  workers=args.jobs, verbose=args.verbose)
    return build.run()


if __name__ == "__main__":
    sys.exit(main())
