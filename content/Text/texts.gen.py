"""The text folders Text/<language>/ from the readable sources beside this file: styles.json and one
<language>.texts per language. The work is done by tools/content/text/textsource.py."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "content", "text"))

import textsource  # noqa: E402


def generate(out_dir, params):
    try:
        textsource.compile_folder(HERE, out_dir)
    except textsource.TextError as e:
        raise ValueError(str(e))
