/*
 * Fills an Image from a file, encoded bytes or raw pixels, and converts, flips or saves the
 * result. File loading passes its bytes to initWithImageData, which picks the decoder by signature
 * and takes over the decoded pixels only on success. Pixel reads, format changes and saving all
 * rely on convertPixels, so the stored size, format and data length must agree.
 */
#include "engine/render/Image.h"

#include <atomic>
#include <cstring>

#include "engine/base/Log.h"

namespace e2d {

namespace {
// Atomic, because images may be decoded on the loader thread while another thread changes the
// setting.
std::atomic<bool> g_pngPremultiply{true};

bool isPNG(const uint8_t* d, size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::memcmp(d, sig, 8) == 0;
}
bool isPVRorCCZ(const uint8_t* d, size_t n) {
    return n >= 4 && (std::memcmp(d, "CCZ", 3) == 0 || std::memcmp(d, "PVR\3", 4) == 0);
}
}  // namespace

void Image::setPNGPremultipliedAlphaEnabled(bool enabled) {
    g_pngPremultiply = enabled;
}
bool Image::isPNGPremultipliedAlphaEnabled() {
    return g_pngPremultiply;
}

bool Image::initWithImageFile(const std::string& path) {
    // Stored before reading, so that a decoding error can name the file.
    _filePath = path;
    Bytes bytes;
    if (!FileUtils::getInstance()->readFile(path, bytes) || bytes.empty()) {
        logError("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size());
}

bool Image::initWithImageData(const uint8_t* data, size_t length) {
    // Old pixels go first, so a failed decode leaves the image empty.
    _data.clear();
    DecodedImage decoded;
    std::string error;
    bool ok = false;
    Format type = Format::UNKNOWN;
    if (!data || length == 0) {
        error = "no data";
    } else if (isPNG(data, length)) {
        type = Format::PNG;
        ok = decodePNG(data, length, g_pngPremultiply, decoded, error);
    } else if (isPVRorCCZ(data, length)) {
        type = Format::PVR;
        ok = decodePVR(data, length, decoded, error);
    } else {
        error = "unknown image format";
    }
    if (!ok) {
        logError("Image: cannot decode \"%s\": %s", _filePath.empty() ? "<memory>" : _filePath.c_str(),
                 error.c_str());
        return false;
    }
    // Members change only from here on, since a decoder that failed may have left its output half
    // filled.
    _data = std::move(decoded.pixels);
    _width = decoded.width;
    _height = decoded.height;
    _format = decoded.format;
    _premultiplied = decoded.premultiplied;
    _fileType = type;
    return true;
}

bool Image::initWithRawData(const uint8_t* data, size_t length, int width, int height, PixelFormat format,
                            bool premultipliedAlpha) {
    int bpp = bitsPerPixel(format);
    if (!data || width <= 0 || height <= 0 || bpp == 0 ||
        length != size_t(width) * height * size_t(bpp / 8)) {
        logError("Image: raw data does not match %dx%d %s", width, height, pixelFormatName(format));
        return false;
    }
    _data.assign(data, data + length);
    _width = width;
    _height = height;
    _format = format;
    _premultiplied = premultipliedAlpha;
    _fileType = Format::RAW;
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    // Points outside the image, and any point of an empty one, read as transparent black.
    if (x < 0 || y < 0 || x >= _width || y >= _height || _data.empty()) return Color4B(0, 0, 0, 0);
    size_t bpp = size_t(bitsPerPixel(_format) / 8);
    std::vector<uint8_t> one;
    // Converts a single pixel as a 1x1 image. In a 10 pixel wide RGB565 image, (3, 2) is pixel 23
    // at byte 46.
    convertPixels(_data.data() + (size_t(y) * _width + x) * bpp, bpp, 1, 1, _format, PixelFormat::RGBA8888,
                  one);
    return {one[0], one[1], one[2], one[3]};
}

void Image::flipVertical() {
    if (_data.empty()) return;
    size_t row = size_t(_width) * size_t(bitsPerPixel(_format) / 8);
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends inwards. With height 5 it swaps 0 with 4 and 1 with 3, and row 2
    // stays.
    for (int y = 0; y < _height / 2; ++y) {
        uint8_t* a = _data.data() + size_t(y) * row;
        uint8_t* b = _data.data() + size_t(_height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool Image::convertTo(PixelFormat format) {
    if (format == PixelFormat::AUTO || format == _format) return true;
    // A separate buffer leaves the image unchanged if the conversion fails.
    std::vector<uint8_t> out;
    if (!convertPixels(_data.data(), _data.size(), _width, _height, _format, format, out)) return false;
    _data = std::move(out);
    _format = format;
    return true;
}

bool Image::saveToFile(const std::string& fullPath, bool toRGB) const {
    if (_data.empty()) {
        logError("Image: nothing to save to \"%s\"", fullPath.c_str());
        return false;
    }
    const bool withAlpha = !toRGB && hasAlpha();
    std::vector<uint8_t> pixels;
    if (!convertPixels(_data.data(), _data.size(), _width, _height, _format,
                       withAlpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888, pixels)) {
        logError("Image: cannot convert %s for saving", pixelFormatName(_format));
        return false;
    }
    // Without an alpha channel in the output, premultiplied colours are written as they are.
    if (withAlpha && _premultiplied) {
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            unsigned a = pixels[i + 3];
            // Alpha 0 would divide by zero, and at 255 the colours are already straight.
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c) {
                // Divides the alpha out again with rounding: a stored 64 at alpha 128 gives (16320
                // + 64) / 128 = 128.
                unsigned v = (pixels[i + c] * 255u + a / 2) / a;
                // A colour larger than its alpha would pass 255: 200 at alpha 100 gives 510, so it
                // is capped.
                pixels[i + c] = uint8_t(v > 255 ? 255 : v);
            }
        }
    }
    std::vector<uint8_t> png;
    if (!encodePNG(pixels.data(), _width, _height, withAlpha, png)) return false;
    // The writer logs its own failure.
    return FileUtils::getInstance()->writeDataToFile(png, fullPath, true);
}

}  // namespace e2d
