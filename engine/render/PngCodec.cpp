// PNG through libpng's simplified API, which reports every failure by return value (its longjmp stays
// inside libpng), handles palettes, grey, 16-bit channels and tRNS, and gives us 8-bit RGB or RGBA.
#include <png.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace e2d {

bool decodePNG(const uint8_t* data, size_t length, bool premultiply, DecodedImage& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, length)) {
        error = image.message;
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > unsigned(kMaxImageSide) ||
        image.height > unsigned(kMaxImageSide) || int64_t(image.width) * image.height > kMaxImagePixels) {
        error = stringFormat("unsupported size %ux%u", image.width, image.height);
        png_image_free(&image);
        return false;
    }
    // Deflate expands at most about 1032:1, so a header asking for more pixels than the file's bytes can
    // hold is a lie; refusing it keeps a tiny file from making us allocate hundreds of megabytes.
    if (uint64_t(image.width) * image.height > uint64_t(length) * 1100 + 65536) {
        error = stringFormat("%ux%u pixels cannot come from %zu bytes", image.width, image.height, length);
        png_image_free(&image);
        return false;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    out.width = int(image.width);
    out.height = int(image.height);
    out.format = alpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    out.premultiplied = false;
    if (alpha && premultiply) {
        uint8_t* p = out.pixels.data();
        for (size_t i = 0, n = out.pixels.size() / 4; i < n; ++i, p += 4) {
            unsigned a = p[3];
            p[0] = uint8_t((p[0] * a + 127) / 255);
            p[1] = uint8_t((p[1] * a + 127) / 255);
            p[2] = uint8_t((p[2] * a + 127) / 255);
        }
        out.premultiplied = true;
    }
    return true;
}

bool encodePNG(const uint8_t* pixels, int width, int height, bool withAlpha, std::vector<uint8_t>& out) {
    if (!pixels || width <= 0 || height <= 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr)) {
        logError("PNG encoding failed: %s", image.message);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr)) {
        logError("PNG encoding failed: %s", image.message);
        return false;
    }
    out.resize(size);
    return true;
}

}  // namespace e2d
