#pragma once
// A GL texture with its size, pixel format and premultiplied-alpha flag.
//
// Created on the main thread with a current GL context. An image in one format can be uploaded in
// another (a PNG shown as RGBA4444, say); AUTO keeps the image's format, and the default format for
// images with alpha can be switched for a while (the sprite code does this for pictures that ask for a
// format). Filtering is linear and wrapping clamped unless set otherwise.

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/render/Types.h"

namespace e2d {

class Image;

class Texture2D : public Ref {
  public:
    struct TexParams {
        uint32_t minFilter;
        uint32_t magFilter;
        uint32_t wrapS;
        uint32_t wrapT;
    };

    Texture2D() = default;
    ~Texture2D() override;

    // Uploads the image, converted to `format` first unless AUTO. False (with a log line) on failure.
    bool initWithImage(Image* image, PixelFormat format = PixelFormat::AUTO);
    // Uploads raw pixels of `format`, `width` x `height` (nullptr data leaves the texture uninitialised,
    // as a render target wants).
    bool initWithData(const void* data, size_t length, PixelFormat format, int width, int height,
                      bool premultipliedAlpha = false);
    // Replaces a rectangle of pixels (same format as the texture).
    bool updateWithData(const void* data, int x, int y, int width, int height);

    uint32_t getName() const { return _name; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    // Size in design units (one pixel is one unit in this engine).
    Size getContentSize() const { return Size(float(_pixelsWide), float(_pixelsHigh)); }
    PixelFormat getPixelFormat() const { return _format; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    bool hasMipmaps() const { return _hasMipmaps; }
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

    void setTexParameters(const TexParams& params);
    // Linear filtering (the default).
    void setAntiAliasTexParameters();
    // Nearest filtering, for pixel art and exact read-backs.
    void setAliasTexParameters();
    void setRepeat(bool repeat);
    // Builds mipmaps; GLES2 needs power-of-two sides for them, so other sizes return false.
    bool generateMipmap();

    // Bytes of GPU memory the texture takes (level 0).
    size_t getMemoryBytes() const {
        return size_t(_pixelsWide) * _pixelsHigh * size_t(bitsPerPixel(_format) / 8);
    }

    // The format used when an image with alpha is uploaded with AUTO; AUTO keeps the image's format.
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

  private:
    void releaseGL();

    uint32_t _name = 0;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    PixelFormat _format = PixelFormat::NONE;
    bool _premultiplied = false;
    bool _hasMipmaps = false;
    bool _antiAlias = true;
    std::string _path;
};

}  // namespace e2d
