// PNG decoding of arbitrary bytes: never a crash, a hang or a runaway allocation; what decodes is
// consistent with its header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    e2d::Log::setSink([](e2d::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    e2d::DecodedImage out;
    std::string error;
    for (bool premultiply : {false, true}) {
        if (!e2d::decodePNG(data, size, premultiply, out, error)) continue;
        const size_t bpp = size_t(e2d::bitsPerPixel(out.format) / 8);
        if (out.width <= 0 || out.height <= 0 ||
            out.pixels.size() != size_t(out.width) * size_t(out.height) * bpp)
            std::abort();
    }
    // The whole Image path too (signature sniffing, logging).
    e2d::Image image;
    if (image.initWithImageData(data, size) && image.getPixel(0, 0).a > 255) std::abort();
    return 0;
}
