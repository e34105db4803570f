/*
 * Turns decoded images or raw pixels into a GL texture and keeps its size, format and sampling
 * state beside the GL name. An image first has its target format chosen and is converted if that
 * differs from its own; it then joins raw pixels in initWithData, which creates the GL object. The
 * filter and wrap setters all end in setTexParameters, which replaces four parameters at once and
 * fits the minification filter to whether mipmaps exist. Sampling setters reach GL only once an
 * upload has succeeded.
 */
#include "engine/render/Texture2D.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"

namespace e2d {

namespace {
// Shared by all textures, and consulted only for images with alpha that are uploaded with AUTO.
PixelFormat g_defaultAlphaFormat = PixelFormat::AUTO;

struct GLFormat {
    GLenum format;
    GLenum type;
};

// Formats without a case, AUTO and NONE among them, return false, which is how initWithData
// refuses them.
bool glFormatOf(PixelFormat f, GLFormat& out) {
    switch (f) {
        case PixelFormat::RGBA8888:
            out = {GL_RGBA, GL_UNSIGNED_BYTE};
            return true;
        case PixelFormat::RGB888:
            out = {GL_RGB, GL_UNSIGNED_BYTE};
            return true;
        case PixelFormat::RGBA4444:
            out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
            return true;
        case PixelFormat::RGB5A1:
            out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
            return true;
        case PixelFormat::RGB565:
            out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
            return true;
        case PixelFormat::A8:
            out = {GL_ALPHA, GL_UNSIGNED_BYTE};
            return true;
        case PixelFormat::I8:
            out = {GL_LUMINANCE, GL_UNSIGNED_BYTE};
            return true;
        case PixelFormat::AI88:
            out = {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
            return true;
        default:
            return false;
    }
}

// A power of two has a single bit set, so clearing its lowest bit leaves zero: 64 & 63 is 0, but
// 96 & 95 is 64. Zero and negative sizes are refused first.
bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}
}  // namespace

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    g_defaultAlphaFormat = format;
}
PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return g_defaultAlphaFormat;
}

Texture2D::~Texture2D() {
    releaseGL();
}

// Zeroing the name makes a repeated call harmless, as when the destructor runs after a failed
// upload.
void Texture2D::releaseGL() {
    if (_name) glstate::deleteTexture(_name);
    _name = 0;
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || image->isEmpty()) {
        logError("Texture2D: no image to upload");
        return false;
    }
    // An explicit format wins over the default, and an opaque image stays AUTO. With the default
    // at RGBA4444, an image with alpha becomes RGBA4444 while one without keeps its own format.
    if (format == PixelFormat::AUTO && image->hasAlpha()) format = g_defaultAlphaFormat;
    if (format == PixelFormat::AUTO || format == image->getPixelFormat()) {
        return initWithData(image->getData(), image->getDataLen(), image->getPixelFormat(), image->getWidth(),
                            image->getHeight(), image->hasPremultipliedAlpha());
    }
    std::vector<uint8_t> converted;
    if (!convertPixels(image->getData(), image->getDataLen(), image->getWidth(), image->getHeight(),
                       image->getPixelFormat(), format, converted)) {
        logError("Texture2D: cannot convert %s to %s", pixelFormatName(image->getPixelFormat()),
                 pixelFormatName(format));
        return false;
    }
    // The temporary buffer may go at return, because glTexImage2D has read the pixels by then.
    return initWithData(converted.data(), converted.size(), format, image->getWidth(), image->getHeight(),
                        image->hasPremultipliedAlpha());
}

// The argument and size checks all come before releaseGL, so a refused call leaves an earlier
// texture of this object intact. A GL error after that point leaves the object with no texture.
bool Texture2D::initWithData(const void* data, size_t length, PixelFormat format, int width, int height,
                             bool premultipliedAlpha) {
    GLFormat gf{};
    if (!glFormatOf(format, gf) || width <= 0 || height <= 0) {
        logError("Texture2D: bad texture %dx%d %s", width, height, pixelFormatName(format));
        return false;
    }
    // The rows are expected without padding: 10x10 in a 16-bit format needs at least 200 bytes.
    // Without this check GL would read past the end of the buffer.
    if (data && length < size_t(width) * height * size_t(bitsPerPixel(format) / 8)) {
        logError("Texture2D: %zu bytes are too few for %dx%d %s", length, width, height,
                 pixelFormatName(format));
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (width > maxSize || height > maxSize)) {
        logError("Texture2D: %dx%d is larger than the GL limit %d", width, height, maxSize);
        return false;
    }
    // Drops errors left by earlier GL calls, so that the check at the end judges this upload
    // alone.
    clearGLErrors();
    releaseGL();
    GLuint name = 0;
    glGenTextures(1, &name);
    _name = name;
    glstate::bindTexture2D(0, _name);
    // GL assumes rows aligned to 4 bytes by default. An RGB888 row 3 pixels wide has 9 bytes, and
    // GL would step 12 from row to row and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(gf.format), width, height, 0, gf.format, gf.type, data);
    _pixelsWide = width;
    _pixelsHigh = height;
    _format = format;
    _premultiplied = premultipliedAlpha;
    // Must be reset before setTexParameters, which reads it: the new GL object has level 0 only.
    _hasMipmaps = false;
    // GLES2 requires clamped wrapping for textures whose sides are not powers of two.
    setTexParameters({GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    if (!checkGLError("Texture2D::initWithData")) {
        releaseGL();
        return false;
    }
    return true;
}

bool Texture2D::updateWithData(const void* data, int x, int y, int width, int height) {
    GLFormat gf{};
    // The rectangle must end inside the texture: on one 64 pixels wide, x = 60 with width 8
    // reaches 68 and is refused.
    if (!_name || !data || !glFormatOf(_format, gf) || x < 0 || y < 0 || x + width > _pixelsWide ||
        y + height > _pixelsHigh)
        return false;
    glstate::bindTexture2D(0, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, gf.format, gf.type, data);
    return checkGLError("Texture2D::updateWithData");
}

void Texture2D::setTexParameters(const TexParams& params) {
    if (!_name) return;
    glstate::bindTexture2D(0, _name);
    GLenum minFilter = params.minFilter;
    // A mipmap filter on a texture without mipmaps makes it incomplete, and it would sample as
    // black. The filter used within a level is kept, so GL_LINEAR_MIPMAP_LINEAR falls back to
    // GL_LINEAR.
    if (!_hasMipmaps && minFilter != GL_LINEAR && minFilter != GL_NEAREST) {
        minFilter = (minFilter == GL_NEAREST_MIPMAP_NEAREST || minFilter == GL_NEAREST_MIPMAP_LINEAR)
                        ? GL_NEAREST
                        : GL_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(params.wrapT));
}

// Remembers the choice for setRepeat and generateMipmap, which derive their filters from it.
// Wrapping goes back to clamped here and in setAliasTexParameters, so setRepeat(true) has to
// follow them.
void Texture2D::setAntiAliasTexParameters() {
    _antiAlias = true;
    setTexParameters({GLenum(_hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR), GL_LINEAR, GL_CLAMP_TO_EDGE,
                      GL_CLAMP_TO_EDGE});
}

void Texture2D::setAliasTexParameters() {
    _antiAlias = false;
    setTexParameters({GLenum(_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST), GL_NEAREST,
                      GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
}

void Texture2D::setRepeat(bool repeat) {
    if (repeat && !(isPowerOfTwo(_pixelsWide) && isPowerOfTwo(_pixelsHigh))) {
        // WebGL and strict GLES2 drivers show black for repeated non-power-of-two textures.
        logWarning("Texture2D: repeat wrapping needs power-of-two sides (%dx%d)", _pixelsWide, _pixelsHigh);
    }
    GLenum wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // setTexParameters replaces filters and wrapping together, so the current filters are rebuilt
    // here to survive a change of wrapping.
    GLenum filter = _antiAlias ? GL_LINEAR : GL_NEAREST;
    GLenum minFilter =
        _hasMipmaps ? (_antiAlias ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST) : filter;
    setTexParameters({minFilter, filter, wrap, wrap});
}

bool Texture2D::generateMipmap() {
    if (!_name || !isPowerOfTwo(_pixelsWide) || !isPowerOfTwo(_pixelsHigh)) {
        logWarning("Texture2D: mipmaps need power-of-two sides (%dx%d)", _pixelsWide, _pixelsHigh);
        return false;
    }
    glstate::bindTexture2D(0, _name);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Set before the filter calls below, which pick a mipmap filter only when this is true. They
    // also clamp the wrapping again.
    _hasMipmaps = true;
    if (_antiAlias)
        setAntiAliasTexParameters();
    else
        setAliasTexParameters();
    return checkGLError("Texture2D::generateMipmap");
}

}  // namespace e2d
