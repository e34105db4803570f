// .pvr.ccz and bare PVR v3 decoding of arbitrary bytes: never a crash, a hang or a runaway allocation;
// what decodes holds exactly the pixels its header promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
    if (e2d::decodePVR(data, size, out, error)) {
        const size_t bpp = size_t(e2d::bitsPerPixel(out.format) / 8);
        if (out.width <= 0 || out.height <= 0 ||
            out.pixels.size() != size_t(out.width) * size_t(out.height) * bpp)
            std::abort();
        std::vector<uint8_t> rgba;
        if (!e2d::convertPixels(out.pixels.data(), out.pixels.size(), out.width, out.height, out.format,
                                e2d::PixelFormat::RGBA8888, rgba))
            std::abort();
    }
    std::vector<uint8_t> inflated;
    e2d::inflateCCZ(data, size, inflated, error);
    return 0;
}
