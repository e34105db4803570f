import struct
import unittest
import zlib

import numpy as np

from compiler import pixels, pvr


def picture():
    img = np.zeros((3, 5, 4), np.uint8)
    img[0, 0] = (255, 255, 255, 255)
    img[0, 1] = (200, 100, 50, 128)  # half-transparent: colour must come out scaled by alpha
    img[1, 2] = (255, 0, 0, 0)  # invisible colour must vanish
    img[2, 4] = (10, 20, 30, 255)
    return img


class PvrCczTest(unittest.TestCase):
    def test_header_bytes_and_length(self):
        img = picture()
        data = pvr.write_pvr_ccz(img, "RGBA8888")
        self.assertEqual(data[:4], b"CCZ!")
        self.assertEqual(data[4:6], b"\x00\x00")  # zlib
        self.assertEqual(data[6:8], b"\x00\x02")  # version 2, big-endian
        self.assertEqual(data[8:12], b"\x00\x00\x00\x00")
        length = struct.unpack(">I", data[12:16])[0]
        raw = zlib.decompress(data[16:])
        self.assertEqual(length, len(raw))
        self.assertEqual(length, 52 + 5 * 3 * 4)
        self.assertEqual(raw[0:4], b"PVR\x03")
        self.assertEqual(struct.unpack("<I", raw[4:8])[0], 0x02)  # premultiplied
        self.assertEqual(raw[8:16], b"rgba\x08\x08\x08\x08")
        self.assertEqual(struct.unpack("<9I", raw[16:52]), (0, 0, 3, 5, 1, 1, 1, 1, 0))

    def test_pixel_format_codes(self):
        for pixel, code in [("RGBA8888", b"rgba\x08\x08\x08\x08"), ("RGBA4444", b"rgba\x04\x04\x04\x04"),
                            ("RGB565", b"rgb\x00\x05\x06\x05\x00")]:
            with self.subTest(pixel=pixel):
                raw = zlib.decompress(pvr.write_pvr_ccz(picture(), pixel, dither=False)[16:])
                self.assertEqual(raw[8:16], code)
                self.assertEqual(len(raw), 52 + 15 * (4 if pixel == "RGBA8888" else 2))

    def test_pixels_are_premultiplied_top_row_first(self):
        _h, got = pvr.read_pvr_ccz(pvr.write_pvr_ccz(picture(), "RGBA8888"))
        self.assertEqual(tuple(got[0, 0]), (255, 255, 255, 255))
        self.assertEqual(tuple(got[0, 1]), (100, 50, 25, 128))
        self.assertEqual(tuple(got[1, 2]), (0, 0, 0, 0))
        self.assertEqual(tuple(got[2, 4]), (10, 20, 30, 255))

    def test_sixteen_bit_layouts(self):
        img = np.array([[[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [255, 255, 255, 0]]], np.uint8)
        raw = zlib.decompress(pvr.write_pvr_ccz(img, "RGBA4444", dither=False)[16:])
        self.assertEqual(struct.unpack("<4H", raw[52:]), (0xF00F, 0x0F0F, 0x00FF, 0x0000))
        raw = zlib.decompress(pvr.write_pvr_ccz(img[..., :], "RGB565", dither=False)[16:])
        self.assertEqual(struct.unpack("<4H", raw[52:]), (0xF800, 0x07E0, 0x001F, 0x0000))

    def test_reduced_premultiplied_colour_never_exceeds_alpha(self):
        rng = np.random.default_rng(5)
        img = rng.integers(0, 256, (64, 64, 4), dtype=np.uint8)
        for dither in (False, True):
            with self.subTest(dither=dither):
                _h, got = pvr.read_pvr_ccz(pvr.write_pvr_ccz(img, "RGBA4444", dither))
                self.assertTrue((got[..., :3] <= got[..., 3:4]).all())


class DitherTest(unittest.TestCase):
    def ramp(self):
        x = np.linspace(40, 90, 256)
        img = np.zeros((32, 256, 4), np.uint8)
        img[..., 0] = img[..., 1] = img[..., 2] = np.round(x).astype(np.uint8)
        img[..., 3] = 255
        return img

    def test_gradients_are_dithered_and_flat_art_is_not(self):
        ramp = self.ramp()
        flat = np.zeros((32, 256, 4), np.uint8)
        flat[:, :128] = (250, 120, 30, 255)
        flat[:, 128:] = (30, 60, 200, 255)
        self.assertTrue(pixels.has_gradients(ramp, "RGBA4444"))
        self.assertFalse(pixels.has_gradients(flat, "RGBA4444"))
        self.assertFalse(pixels.has_gradients(ramp, "RGBA8888"))
        q = pixels.quantise(flat, "RGBA4444")
        self.assertEqual(len(np.unique(q.reshape(-1, 4), axis=0)), 2)

    def test_dithering_keeps_the_mean_of_a_ramp(self):
        ramp = self.ramp()
        plain = pixels.quantise(ramp, "RGBA4444", dither=False).astype(float)
        dith = pixels.quantise(ramp, "RGBA4444", dither=True).astype(float)
        # Means over 8x8 blocks (one dither cell): the dithered ramp follows the source closely, the
        # banded one steps.
        def blocks(a):
            return a[..., 0].reshape(4, 8, 32, 8).mean(axis=(1, 3))

        src = blocks(ramp.astype(float))
        self.assertLess(np.abs(blocks(dith) - src).max(), 1.5)
        self.assertGreater(np.abs(blocks(plain) - src).max(), 6.0)

    def test_levels_expand_by_bit_replication(self):
        self.assertEqual(list(pixels.expand(np.array([0, 1, 15]), 4)), [0, 17, 255])
        self.assertEqual(list(pixels.expand(np.array([0, 31]), 5)), [0, 255])
        self.assertEqual(list(pixels.expand(np.array([32]), 6)), [130])


if __name__ == "__main__":
    unittest.main()
