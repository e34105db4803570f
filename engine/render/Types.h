#pragma once
// Vertex layouts and pixel formats shared by textures, commands and the renderer.

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"

namespace e2d {

struct Tex2F {
    float u = 0.0f, v = 0.0f;
    constexpr Tex2F() = default;
    constexpr Tex2F(float u_, float v_) : u(u_), v(v_) {}
    constexpr bool operator==(const Tex2F& o) const { return u == o.u && v == o.v; }
};

// One vertex as the GPU reads it: position, colour (premultiplied by the node when its texture is), and
// texture coordinate. 24 bytes.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout must be tightly packed");

// Four vertices of a rectangle, drawn as the triangles (tl, bl, tr) and (br, tr, bl).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Pixel formats of images and textures. AUTO means "keep the image's own format".
enum class PixelFormat {
    AUTO,
    RGBA8888,
    RGB888,
    RGBA4444,
    RGB5A1,
    RGB565,
    A8,
    I8,
    AI88,
    NONE,
};

// Bits per pixel of the format (0 for AUTO and NONE).
int bitsPerPixel(PixelFormat format);
bool pixelFormatHasAlpha(PixelFormat format);
const char* pixelFormatName(PixelFormat format);

}  // namespace e2d
