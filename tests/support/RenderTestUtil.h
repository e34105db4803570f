#pragma once
// Small helpers for tests that draw: solid textures, quads, and reading one pixel of a target.

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Types.h"

namespace e2d::test {

// A quad covering (x, y)..(x + w, y + h) with the whole texture, v = 0 at the top.
inline V3F_C4B_T2F_Quad makeQuad(float x, float y, float w, float h, Color4B color = Color4B::WHITE) {
    V3F_C4B_T2F_Quad q;
    q.bl = {Vec3(x, y, 0), color, Tex2F(0, 1)};
    q.br = {Vec3(x + w, y, 0), color, Tex2F(1, 1)};
    q.tl = {Vec3(x, y + h, 0), color, Tex2F(0, 0)};
    q.tr = {Vec3(x + w, y + h, 0), color, Tex2F(1, 0)};
    return q;
}

// A texture of one colour (one reference for the caller).
inline Texture2D* makeSolidTexture(Color4B c, int w = 2, int h = 2) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    auto* t = new Texture2D();
    t->initWithData(px.data(), px.size(), PixelFormat::RGBA8888, w, h, true);
    return t;
}

// The pixel at (x, y) of the target, counting from its top-left corner as shown.
inline Color4B targetPixel(const RenderTarget* target, int x, int y) {
    Image* img = target->newImage();
    if (!img) return Color4B(0, 0, 0, 0);
    Color4B c = img->getPixel(x, y);
    img->release();
    return c;
}

inline bool near(Color4B a, Color4B b, int tolerance = 2) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
           d(a.a, b.a) <= tolerance;
}

}  // namespace e2d::test

namespace e2d {
// Found by argument lookup, so gtest prints colours readably.
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace e2d
