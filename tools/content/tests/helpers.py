"""Small fixtures for the compiler's tests: temporary content trees and pictures."""
import os
import shutil
import tempfile
import unittest

import numpy as np
from PIL import Image

from compiler import driver
from compiler.driver import Build

driver.QUIET = True


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write_png(path, rgba):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    Image.fromarray(np.asarray(rgba, np.uint8), "RGBA").save(path)


def svg_rect(w, h, x, y, rw, rh, colour="#ff8800"):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}">'
            f'<rect x="{x}" y="{y}" width="{rw}" height="{rh}" fill="{colour}"/></svg>')


class TreeCase(unittest.TestCase):
    """A test with a scratch content tree under self.src and a build writing to self.out."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="content-test-")
        self.src = os.path.join(self.root, "content")
        self.out = os.path.join(self.root, "build", "resources")
        self.cache = os.path.join(self.root, "build", "content-cache")
        self.contact = os.path.join(self.root, "build", "contact-sheets")
        os.makedirs(self.src)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def put(self, rel, data):
        write(os.path.join(self.src, rel), data)

    def build(self, workers=2):
        b = Build(self.src, self.out, self.cache, self.contact, workers=workers)
        rc = b.run()
        return rc, b

    def built(self, workers=2):
        rc, b = self.build(workers)
        self.assertEqual(rc, 0)
        return sorted(b.built_ids)

    def outputs(self):
        found = []
        for root, _d, files in os.walk(self.out):
            for n in files:
                found.append(os.path.relpath(os.path.join(root, n), self.out).replace(os.sep, "/"))
        return sorted(found)
