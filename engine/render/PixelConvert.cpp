// Pixel format conversion. Every pair goes through 8-bit RGBA, which is simple and exact for the
// formats we use; 16-bit formats are stored as native little-endian uint16 values, as GL reads them.
#include <cstring>

#include "engine/render/Image.h"

namespace e2d {

namespace {

// Works byte by byte, so the pointer needs no 16-bit alignment.
uint16_t read16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
void write16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v & 0xff);
    p[1] = uint8_t(v >> 8);
}
// Expands an n-bit channel to 8 bits so that the maximum maps to 255.
uint8_t expand(unsigned v, int bits) {
    // Adding half the divisor rounds to nearest. For 5 bits, 16 becomes (4080 + 15) / 31 = 132,
    // and 31 becomes 255.
    return uint8_t((v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
}
// Narrows an 8-bit channel to n bits with rounding.
unsigned narrow(uint8_t v, int bits) {
    // Undoes expand: 132 goes back to (4092 + 127) / 255 = 16 in 5 bits.
    return (unsigned(v) * ((1u << bits) - 1) + 127) / 255;
}

// Expands one pixel to four bytes. Formats without alpha come out opaque, and formats without
// colour come out white.
void toRGBA(const uint8_t* s, PixelFormat from, uint8_t* d) {
    switch (from) {
        case PixelFormat::RGBA8888:
            std::memcpy(d, s, 4);
            break;
        case PixelFormat::RGB888:
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
            break;
        case PixelFormat::RGBA4444: {
            uint16_t v = read16(s);
            // Red sits in the top four bits and alpha in the lowest: 0xF80F gives 255, 136, 0,
            // 255.
            d[0] = expand((v >> 12) & 0xf, 4), d[1] = expand((v >> 8) & 0xf, 4);
            d[2] = expand((v >> 4) & 0xf, 4), d[3] = expand(v & 0xf, 4);
            break;
        }
        case PixelFormat::RGB5A1: {
            uint16_t v = read16(s);
            d[0] = expand((v >> 11) & 0x1f, 5), d[1] = expand((v >> 6) & 0x1f, 5);
            d[2] = expand((v >> 1) & 0x1f, 5), d[3] = (v & 1) ? 255 : 0;
            break;
        }
        case PixelFormat::RGB565: {
            uint16_t v = read16(s);
            // Green has six bits, the others five, so 0x07E0 is full green with red and blue at 0.
            d[0] = expand((v >> 11) & 0x1f, 5), d[1] = expand((v >> 5) & 0x3f, 6);
            d[2] = expand(v & 0x1f, 5), d[3] = 255;
            break;
        }
        case PixelFormat::A8:
            d[0] = d[1] = d[2] = 255, d[3] = s[0];
            break;
        case PixelFormat::I8:
            d[0] = d[1] = d[2] = s[0], d[3] = 255;
            break;
        case PixelFormat::AI88:
            // Intensity is the first byte and alpha the second; fromRGBA writes them in the same
            // order.
            d[0] = d[1] = d[2] = s[0], d[3] = s[1];
            break;
        default:
            break;
    }
}

// Packs one RGBA pixel into the target format; channels the target lacks are dropped.
void fromRGBA(const uint8_t* s, PixelFormat to, uint8_t* d) {
    switch (to) {
        case PixelFormat::RGBA8888:
            std::memcpy(d, s, 4);
            break;
        case PixelFormat::RGB888:
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
            break;
        case PixelFormat::RGBA4444:
            write16(d, uint16_t(narrow(s[0], 4) << 12 | narrow(s[1], 4) << 8 | narrow(s[2], 4) << 4 |
                                narrow(s[3], 4)));
            break;
        case PixelFormat::RGB5A1:
            // Alpha keeps a single bit, so 127 turns fully transparent and 128 fully opaque.
            write16(d, uint16_t(narrow(s[0], 5) << 11 | narrow(s[1], 5) << 6 | narrow(s[2], 5) << 1 |
                                (s[3] >= 128 ? 1 : 0)));
            break;
        case PixelFormat::RGB565:
            write16(d, uint16_t(narrow(s[0], 5) << 11 | narrow(s[1], 6) << 5 | narrow(s[2], 5)));
            break;
        case PixelFormat::A8:
            d[0] = s[3];
            break;
        case PixelFormat::I8:
            // The weights add up to 1000, so greys keep their value and the result never passes
            // 255. Pure green gives (149685 + 500) / 1000 = 150.
            d[0] = uint8_t((s[0] * 299 + s[1] * 587 + s[2] * 114 + 500) / 1000);
            break;
        case PixelFormat::AI88:
            d[0] = uint8_t((s[0] * 299 + s[1] * 587 + s[2] * 114 + 500) / 1000);
            d[1] = s[3];
            break;
        default:
            break;
    }
}

}  // namespace

// src must not point into out, because out is resized before src is read.
bool convertPixels(const uint8_t* src, size_t srcLength, int width, int height, PixelFormat from,
                   PixelFormat to, std::vector<uint8_t>& out) {
    int fromBits = bitsPerPixel(from);
    int toBits = bitsPerPixel(to);
    if (fromBits == 0 || toBits == 0 || width <= 0 || height <= 0) return false;
    size_t count = size_t(width) * size_t(height);
    // A longer source is accepted and its extra bytes are ignored; a shorter one would be read
    // past its end.
    if (srcLength < count * size_t(fromBits / 8)) return false;
    out.resize(count * size_t(toBits / 8));
    // Equal formats are copied as they are, which skips the trip through RGBA.
    if (from == to) {
        std::memcpy(out.data(), src, out.size());
        return true;
    }
    const size_t sStep = size_t(fromBits / 8), dStep = size_t(toBits / 8);
    uint8_t rgba[4];
    for (size_t i = 0; i < count; ++i) {
        toRGBA(src + i * sStep, from, rgba);
        fromRGBA(rgba, to, out.data() + i * dStep);
    }
    return true;
}

}  // namespace e2d
