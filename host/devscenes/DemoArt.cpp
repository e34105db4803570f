/*
 * Supplies pictures by kind, from the demo sheet where it has them and otherwise computed pixel by
 * pixel from shape functions. frame tries the sheet first, then has kindTexture draw the shape and
 * wraps the texture in a sprite frame, while discAtlas paints its cells itself. Drawn results are
 * stored in the engine's caches under "demo-art" keys, so a picture is computed again only if its
 * cache entry is gone.
 */
#include "devscenes/DemoArt.h"

#include <cmath>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace orvane::demoart {

using namespace e2d;

namespace {
// Premultiplied RGBA of `size` x `size`, coverage by the shape function (0..1) with a soft edge.
template <class Shape>
Texture2D* drawn(const std::string& key, int size, Color4B colour, Shape shape) {
    auto* cache = TextureCache::getInstance();
    // The key alone decides: size, colour and shape are not compared, so every different drawing
    // needs a key of its own.
    if (Texture2D* t = cache->getTextureForKey(key)) return t;
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres mapped to -1..1, which keeps shapes symmetric: at size 64 the first
            // and last pixels lie at -0.984 and 0.984.
            float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            float a = std::fmin(1.0f, std::fmax(0.0f, shape(u, v))) * colour.a / 255.0f;
            // A light from the top left.
            float light = 0.75f + 0.25f * std::fmax(-1.0f, std::fmin(1.0f, -u - v));
            uint8_t* p = &px[(size_t(y) * size + x) * 4];
            // The light runs from 0.5 at the bottom right through 0.75 in the middle to 1 at the
            // top left. Colours are multiplied by the coverage here because the picture is
            // premultiplied.
            p[0] = uint8_t(std::fmin(255.0f, colour.r * light) * a);
            p[1] = uint8_t(std::fmin(255.0f, colour.g * light) * a);
            p[2] = uint8_t(std::fmin(255.0f, colour.b * light) * a);
            p[3] = uint8_t(255 * a);
        }
    Image img;
    img.initWithRawData(px.data(), px.size(), size, size, PixelFormat::RGBA8888, true);
    return cache->addImage(&img, key);
}

// Positive where d is below size, zero on the outline. After the caller's clamp the factor 24
// gives a ramp 1/24 wide, about 1.3 pixels at size 64; a distance of 0.89 against 0.9 gives a
// coverage of 0.24.
float edge(float d, float size) {
    return (size - d) * 24.0f;
}

Texture2D* kindTexture(const std::string& kind) {
    if (kind == "star")
        return drawn("demo-art:star", 64, Color4B(255, 214, 64, 255), [](float u, float v) {
            // The outline's radius swings between 0.2 and 0.9 five times round the circle, which
            // makes five points, one of them facing right.
            float r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
            return edge(r, 0.55f + 0.35f * std::cos(5 * a));
        });
    if (kind == "ring")
        return drawn("demo-art:ring", 64, Color4B(90, 200, 255, 255), [](float u, float v) {
            float r = std::sqrt(u * u + v * v);
            // The second call has its arguments swapped, so it is positive outside 0.6; the
            // smaller of both leaves the band from 0.6 to 0.9.
            return std::fmin(edge(r, 0.9f), edge(0.6f, r));
        });
    if (kind == "gem")
        return drawn("demo-art:gem", 64, Color4B(240, 80, 170, 255),
                     [](float u, float v) { return edge(std::fabs(u) + std::fabs(v), 0.85f); });
    if (kind == "panel")
        return drawn("demo-art:panel", 96, Color4B(40, 60, 120, 230), [](float u, float v) {
            // A rounded square: 24 px corners of a 96 px picture.
            float cx = std::fmax(std::fabs(u) - 0.5f, 0.0f), cy = std::fmax(std::fabs(v) - 0.5f, 0.0f);
            // Distance from an inner square of half width 0.5, zero inside it. The straight sides
            // end at 0.5 + 0.48 = 0.98, just within the picture, so they get a soft edge too.
            return edge(std::sqrt(cx * cx + cy * cy), 0.48f);
        });
    // Any other kind becomes a dot, all from the one texture.
    return drawn("demo-art:dot", 16, Color4B(255, 255, 255, 255),
                 [](float u, float v) { return edge(std::sqrt(u * u + v * v), 0.9f); });
}
}  // namespace

bool loadDemoSheet() {
    // Failure is remembered as well, so a sheet that turns up later in the run is not noticed.
    static int state = 0;  // 0 unknown, 1 loaded, 2 absent
    if (state == 0) {
        bool present = FileUtils::getInstance()->isFileExist("Demo/demo.plist");
        state =
            present && SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Demo/demo.plist") ? 1 : 2;
    }
    return state == 1;
}

SpriteFrame* frame(const std::string& kind) {
    auto* cache = SpriteFrameCache::getInstance();
    std::string name = "demo/" + kind + ".png";
    if (loadDemoSheet() && cache->hasSpriteFrame(name)) return cache->getSpriteFrameByName(name);
    Texture2D* t = kindTexture(kind);
    if (!t) return nullptr;
    // Kept apart from the sheet's "demo/" names, so a drawn frame cannot pass for one of the
    // sheet's.
    std::string key = "demo-art-frame:" + kind;
    SpriteFrame* f = cache->hasSpriteFrame(key) ? cache->getSpriteFrameByName(key) : nullptr;
    if (!f) {
        f = SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()));
        cache->addSpriteFrame(f, key);
    }
    return f;
}

Texture2D* discAtlas() {
    auto* cache = TextureCache::getInstance();
    if (Texture2D* t = cache->getTextureForKey("demo-art:atlas")) return t;
    constexpr int cell = 32, cells = 4, size = cell * cells;
    std::vector<uint8_t> px(size_t(size) * size * 4, 0);
    for (int k = 0; k < cells * cells; ++k) {
        // Sixteen hues around the colour wheel.
        float h = float(k) / (cells * cells) * 6.0f;
        // k = 0 gives h = 0 and pure red; k = 8 gives h = 3 and cyan, with green and blue both at
        // 1.
        float r = std::fmax(0.0f, std::fmin(1.0f, std::fabs(h - 3) - 1));
        float g = std::fmax(0.0f, std::fmin(1.0f, 2 - std::fabs(h - 2)));
        float b = std::fmax(0.0f, std::fmin(1.0f, 2 - std::fabs(h - 4)));
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                float u = (x + 0.5f) / cell * 2 - 1, v = (y + 0.5f) / cell * 2 - 1;
                // A radius of 0.85 leaves about 2.4 clear pixels at the cell's border, so
                // neighbouring discs do not touch.
                float a = std::fmin(1.0f, std::fmax(0.0f, edge(std::sqrt(u * u + v * v), 0.85f)));
                // Cells are numbered along the rows: k = 6 is column 2 of row 1 and starts at
                // pixel (64, 32). BenchSprites cuts its rectangles by the same numbering.
                uint8_t* p =
                    &px[(size_t((k / cells) * cell + y) * size + size_t((k % cells) * cell + x)) * 4];
                p[0] = uint8_t(255 * r * a);
                p[1] = uint8_t(255 * g * a);
                p[2] = uint8_t(255 * b * a);
                p[3] = uint8_t(255 * a);
            }
    }
    Image img;
    img.initWithRawData(px.data(), px.size(), size, size, PixelFormat::RGBA8888, true);
    return cache->addImage(&img, "demo-art:atlas");
}

}  // namespace orvane::demoart
