"""Writer and reader of ".pvr.ccz" textures: a CCZ zlib wrapper around a PVR v3 texture.

The writer takes straight-alpha RGBA pixels (uint8, rows top first), premultiplies them (the engine
draws .pvr.ccz textures as premultiplied and trusts the header flag), packs them into the requested pixel
format and wraps the result. The reader exists for tests and previews; it returns what was stored.
"""
import struct
import zlib

import numpy as np

from . import pixels

PVR3_VERSION = 0x03525650
PVR3_FLAG_PREMULTIPLIED = 0x02
PVR3_HEADER = struct.Struct("<IIQIIIIIIIII")  # 52 bytes, little-endian
CCZ_HEADER = struct.Struct(">4sHHII")  # 16 bytes, big-endian
CCZ_ZLIB = 0
CCZ_VERSION = 2


def _channel_format(names: bytes, bits) -> int:
    # The channel-type form of the 64-bit pixel format: four channel letters in the low half,
    # four bit counts in the high half (unused channels are 0 in both).
    names = names.ljust(4, b"\0")
    return int.from_bytes(names + bytes(list(bits) + [0] * (4 - len(bits))), "little")


PIXEL_FORMATS = {
    "RGBA8888": _channel_format(b"rgba", (8, 8, 8, 8)),
    "RGBA4444": _channel_format(b"rgba", (4, 4, 4, 4)),
    "RGB565": _channel_format(b"rgb", (5, 6, 5)),
}
_FORMAT_NAMES = {v: k for k, v in PIXEL_FORMATS.items()}


def encode_pixels(premultiplied: np.ndarray, pixel: str) -> bytes:
    """Packs already quantised premultiplied RGBA (uint8 HxWx4) into the stored byte layout.

    The 16-bit formats are the packed GL layouts (red in the high bits), stored little-endian.
    """
    a = premultiplied.astype(np.uint16)
    if pixel == "RGBA8888":
        return premultiplied.astype(np.uint8).tobytes()
    if pixel == "RGBA4444":
        v = ((a[..., 0] >> 4) << 12) | ((a[..., 1] >> 4) << 8) | ((a[..., 2] >> 4) << 4) | (a[..., 3] >> 4)
        return v.astype("<u2").tobytes()
    if pixel == "RGB565":
        v = ((a[..., 0] >> 3) << 11) | ((a[..., 1] >> 2) << 5) | (a[..., 2] >> 3)
        return v.astype("<u2").tobytes()
    raise ValueError(f"unknown pixel format {pixel!r}")


def pvr3(rgba_straight: np.ndarray, pixel: str = "RGBA8888", dither="auto") -> bytes:
    """A PVR v3 texture (header + pixels) of straight-alpha RGBA input."""
    if pixel not in PIXEL_FORMATS:
        raise ValueError(f"unknown pixel format {pixel!r} (use {', '.join(PIXEL_FORMATS)})")
    h, w = rgba_straight.shape[:2]
    pre = pixels.quantise(pixels.premultiply(rgba_straight), pixel, dither)
    header = PVR3_HEADER.pack(PVR3_VERSION, PVR3_FLAG_PREMULTIPLIED, PIXEL_FORMATS[pixel], 0, 0,
                              h, w, 1, 1, 1, 1, 0)
    return header + encode_pixels(pre, pixel)


def ccz(payload: bytes, level: int = 6) -> bytes:
    return CCZ_HEADER.pack(b"CCZ!", CCZ_ZLIB, CCZ_VERSION, 0, len(payload)) + zlib.compress(payload, level)


def write_pvr_ccz(rgba_straight: np.ndarray, pixel: str = "RGBA8888", dither="auto") -> bytes:
    return ccz(pvr3(rgba_straight, pixel, dither))


def read_pvr_ccz(data: bytes):
    """Returns (header fields dict, premultiplied RGBA uint8 array) of a .pvr.ccz file."""
    magic, ctype, version, _reserved, length = CCZ_HEADER.unpack_from(data)
    if magic != b"CCZ!" or ctype != CCZ_ZLIB:
        raise ValueError("not a zlib CCZ file")
    raw = zlib.decompress(data[CCZ_HEADER.size:])
    if len(raw) != length:
        raise ValueError(f"CCZ length {length} but {len(raw)} bytes inside")
    (ver, flags, fmt, cspace, ctype, h, w, depth, surfaces, faces, mips, meta) = PVR3_HEADER.unpack_from(raw)
    if ver != PVR3_VERSION:
        raise ValueError("not a PVR v3 texture")
    pixel = _FORMAT_NAMES.get(fmt)
    if pixel is None:
        raise ValueError(f"unsupported PVR pixel format {fmt:#x}")
    body = raw[PVR3_HEADER.size + meta:]
    if pixel == "RGBA8888":
        img = np.frombuffer(body, np.uint8, w * h * 4).reshape(h, w, 4).copy()
    else:
        v = np.frombuffer(body, "<u2", w * h).reshape(h, w).astype(np.uint32)
        img = np.empty((h, w, 4), np.uint8)
        if pixel == "RGBA4444":
            for i, shift in enumerate((12, 8, 4, 0)):
                img[..., i] = pixels.expand((v >> shift) & 0xF, 4)
        else:
            img[..., 0] = pixels.expand((v >> 11) & 0x1F, 5)
            img[..., 1] = pixels.expand((v >> 5) & 0x3F, 6)
            img[..., 2] = pixels.expand(v & 0x1F, 5)
            img[..., 3] = 255
    header = dict(version=ver, flags=flags, pixel=pixel, colour_space=cspace, channel_type=ctype,
                  height=h, width=w, depth=depth, surfaces=surfaces, faces=faces, mips=mips,
                  metadata=meta, ccz_version=version, length=length)
    return header, img
