// `.pvr.ccz`: a 16-byte "CCZ!" header (big-endian: compression type, version, reserved, uncompressed
// length) and zlib data holding a PVR v3 texture. Only uncompressed PVR pixel formats are read; every
// size in a header is checked against the bytes that are really there before anything is allocated.
#include <zlib.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace e2d {

namespace {

constexpr size_t kCCZHeaderSize = 16;
// Thirteen 32-bit words; the last one read, the metadata size at offset 48, ends exactly at 52.
constexpr size_t kPVR3HeaderSize = 52;
constexpr uint32_t kPVR3Magic = 0x03525650;  // "PVR\3" read little-endian
constexpr uint32_t kPVR3Premultiplied = 0x02;
// A CCZ file may not claim more than this; real sheets are far smaller.
constexpr uint32_t kMaxCCZLength = 256u << 20;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
// Builds the value byte by byte, so it works on any host byte order and at unaligned addresses.
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Builds the 64-bit code a PVR header uses for uncompressed pixels: channel letters in the low
// half, bits per channel in the high half, first channel in the lowest byte. "rgb" with 8, 8, 8, 0
// gives 0x00626772 below and 0x00080808 above, so 0x0008080800626772. A name shorter than four
// letters leaves zero bytes.
uint64_t channelFormat(const char* names, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    uint32_t lo = 0;
    for (int i = 0; i < 4 && names[i]; ++i)
        lo |= uint32_t(uint8_t(names[i])) << (8 * i);
    uint32_t hi = uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
    return uint64_t(hi) << 32 | lo;
}

struct PvrFormat {
    uint64_t code;
    PixelFormat format;
    bool swapRB;  // stored as BGRA
};

// Apart from the red and blue swap, decodePVR3() copies pixels unchanged, so a new row needs an
// engine format with the same memory layout. The swap works on four-byte pixels only.
const PvrFormat kFormats[] = {
    {channelFormat("rgba", 8, 8, 8, 8), PixelFormat::RGBA8888, false},
    {channelFormat("bgra", 8, 8, 8, 8), PixelFormat::RGBA8888, true},
    {channelFormat("rgb", 8, 8, 8, 0), PixelFormat::RGB888, false},
    {channelFormat("rgba", 4, 4, 4, 4), PixelFormat::RGBA4444, false},
    {channelFormat("rgba", 5, 5, 5, 1), PixelFormat::RGB5A1, false},
    {channelFormat("rgb", 5, 6, 5, 0), PixelFormat::RGB565, false},
    {channelFormat("a", 8, 0, 0, 0), PixelFormat::A8, false},
    {channelFormat("l", 8, 0, 0, 0), PixelFormat::I8, false},
    {channelFormat("la", 8, 8, 0, 0), PixelFormat::AI88, false},
};

bool decodePVR3(const uint8_t* data, size_t length, DecodedImage& out, std::string& error) {
    if (length < kPVR3HeaderSize || le32(data) != kPVR3Magic) {
        error = "not a PVR v3 texture";
        return false;
    }
    uint32_t flags = le32(data + 4);
    uint64_t pixelFormat = uint64_t(le32(data + 12)) << 32 | le32(data + 8);
    uint32_t height = le32(data + 24);
    uint32_t width = le32(data + 28);
    uint32_t depth = le32(data + 32);
    uint32_t metadataSize = le32(data + 48);
    const PvrFormat* found = nullptr;
    for (const auto& f : kFormats)
        if (f.code == pixelFormat) found = &f;
    if (!found) {
        error = stringFormat("unsupported PVR pixel format 0x%016llx", (unsigned long long)pixelFormat);
        return false;
    }
    if (width == 0 || height == 0 || width > unsigned(kMaxImageSide) || height > unsigned(kMaxImageSide) ||
        int64_t(width) * height > kMaxImagePixels || depth > 1) {
        error = stringFormat("unsupported PVR size %ux%ux%u", width, height, depth);
        return false;
    }
    size_t bpp = size_t(bitsPerPixel(found->format) / 8);
    size_t need = size_t(width) * height * bpp;
    // The order of the tests matters: each subtraction is known not to wrap before it is used.
    // With 1000 bytes and 48 of metadata, 900 remain, so 15x15 pixels of four bytes just fit and
    // 16x15 (960) are refused. Bytes after the first picture, such as smaller mipmaps, are
    // ignored.
    if (metadataSize > length - kPVR3HeaderSize || need > length - kPVR3HeaderSize - metadataSize) {
        error = "PVR data is truncated";
        return false;
    }
    const uint8_t* pixels = data + kPVR3HeaderSize + metadataSize;
    out.pixels.assign(pixels, pixels + need);
    if (found->swapRB) {
        for (size_t i = 0; i + 3 < need; i += 4)
            std::swap(out.pixels[i], out.pixels[i + 2]);
    }
    out.width = int(width);
    out.height = int(height);
    out.format = found->format;
    out.premultiplied = (flags & kPVR3Premultiplied) != 0;
    return true;
}

}  // namespace

// Checks the header, then inflates everything after it into out. After a failure out may already
// be resized and partly filled, so use it only when this returns true.
bool inflateCCZ(const uint8_t* data, size_t length, std::vector<uint8_t>& out, std::string& error) {
    if (length < kCCZHeaderSize || std::memcmp(data, "CCZ", 3) != 0) {
        error = "not a CCZ file";
        return false;
    }
    if (data[3] != '!') {
        error = "encrypted or unknown CCZ variant";
        return false;
    }
    uint16_t type = be16(data + 4);
    // The claimed length is limited by the file size below: a 100-byte file may claim at most 100
    // * 1100 + 1024 = 111024 bytes.
    uint32_t len = be32(data + 12);
    if (type != 0) {
        error = stringFormat("unsupported CCZ compression %u", type);
        return false;
    }
    // zlib cannot expand more than about 1032:1, so a claimed length beyond that is a lie.
    if (len == 0 || len > kMaxCCZLength || uint64_t(len) > uint64_t(length) * 1100 + 1024) {
        error = stringFormat("implausible CCZ length %u", len);
        return false;
    }
    out.resize(len);
    // Passes the room in out to zlib and comes back as the number of bytes written. A stream that
    // ends early can still give Z_OK, hence the second test on destLen.
    uLongf destLen = len;
    int rc = uncompress(out.data(), &destLen, data + kCCZHeaderSize, uLong(length - kCCZHeaderSize));
    if (rc != Z_OK || destLen != len) {
        error =
            stringFormat("CCZ data is damaged (zlib %d, %lu of %u bytes)", rc, (unsigned long)destLen, len);
        return false;
    }
    return true;
}

// Matching only "CCZ" sends a file with another fourth byte to inflateCCZ() too, which then names
// the real problem. The inflated buffer can go at return because decodePVR3() copies the pixels
// out.
bool decodePVR(const uint8_t* data, size_t length, DecodedImage& out, std::string& error) {
    if (length >= 4 && std::memcmp(data, "CCZ", 3) == 0) {
        std::vector<uint8_t> inflated;
        if (!inflateCCZ(data, length, inflated, error)) return false;
        return decodePVR3(inflated.data(), inflated.size(), out, error);
    }
    return decodePVR3(data, length, out, error);
}

}  // namespace e2d
