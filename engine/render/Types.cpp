/*
 * Switch lookups that give a pixel format's storage size, whether it has alpha, and its name as
 * text; they keep no state.
 */
#include "engine/render/Types.h"

namespace e2d {

int bitsPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return 32;
        case PixelFormat::RGB888:
            return 24;
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB5A1:
        case PixelFormat::RGB565:
        case PixelFormat::AI88:
            return 16;
        case PixelFormat::A8:
        case PixelFormat::I8:
            return 8;
        // AUTO and NONE describe no stored pixels, so they leave the switch for the 0 below, and a
        // caller that divides by the result must rule them out first.
        case PixelFormat::AUTO:
        case PixelFormat::NONE:
            break;
    }
    return 0;
}

bool pixelFormatHasAlpha(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB5A1:
        case PixelFormat::A8:
        case PixelFormat::AI88:
            return true;
        // RGB888, RGB565 and I8 end here with AUTO and NONE; a new format with alpha has to be
        // listed above or it reports false.
        default:
            return false;
    }
}

const char* pixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::AUTO:
            return "AUTO";
        case PixelFormat::RGBA8888:
            return "RGBA8888";
        case PixelFormat::RGB888:
            return "RGB888";
        case PixelFormat::RGBA4444:
            return "RGBA4444";
        case PixelFormat::RGB5A1:
            return "RGB5A1";
        case PixelFormat::RGB565:
            return "RGB565";
        case PixelFormat::A8:
            return "A8";
        case PixelFormat::I8:
            return "I8";
        case PixelFormat::AI88:
            return "AI88";
        case PixelFormat::NONE:
            // Leaving the switch lets a value outside the enumeration also get "NONE" rather than
            // a null pointer.
            break;
    }
    return "NONE";
}

}  // namespace e2d
