"""Atlases and skeleton files of the skeletons other than the planets (see skeletons.py)."""
from generators import skeletons


def generate(out_dir, params):
    skeletons.write_skeletons(out_dir, params)
