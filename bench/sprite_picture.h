#pragma once
// The 10,000-sprite picture that the sprite benchmarks draw, described once so that our engine and the
// SFML comparison draw the same thing: one 256 x 256 atlas of 64 discs, and for every sprite its cell,
// start position, rotation, scale and colour and the motion it repeats for ever (there and back: a move,
// a turn, a scale and a tint over `period` seconds each way, the turn going on in the same direction).
//
// The parameters come from the shared generator under a fixed seed, so every run draws the same picture.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/Random.h"

namespace bench {

constexpr int kSprites = 10000;
constexpr int kFrameWidth = 720;
constexpr int kFrameHeight = 1280;
constexpr int kAtlasSize = 256;
constexpr int kCell = 32;
constexpr int kCellsPerRow = kAtlasSize / kCell;
constexpr float kFrameStep = 1.0f / 60.0f;

struct SpriteMotion {
    int cell = 0;
    float x = 0, y = 0;  // start position, pixels, y up
    float rotation = 0;  // degrees, clockwise
    float scale0 = 1, scale1 = 1;
    uint8_t color0[3] = {255, 255, 255};
    uint8_t color1[3] = {255, 255, 255};
    float dx = 0, dy = 0;  // the move of the outward half
    float spin = 0;        // degrees per half
    float period = 1;      // seconds per half
};

// Atlas cell `cell` as x, y, width, height in pixels from the top left of the atlas.
inline void cellRect(int cell, int out[4]) {
    out[0] = cell % kCellsPerRow * kCell;
    out[1] = cell / kCellsPerRow % kCellsPerRow * kCell;
    out[2] = kCell;
    out[3] = kCell;
}

// RGBA, straight alpha: each cell a disc of its own hue with a soft rim on a clear ground.
inline std::vector<uint8_t> atlasPixels() {
    std::vector<uint8_t> px(size_t(kAtlasSize) * kAtlasSize * 4);
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x) {
            const int cell = y / kCell * kCellsPerRow + x / kCell;
            const float cx = float(x % kCell) + 0.5f - kCell / 2.0f,
                        cy = float(y % kCell) + 0.5f - kCell / 2.0f;
            const float r = std::sqrt(cx * cx + cy * cy);
            const float a = std::fmin(1.0f, std::fmax(0.0f, (kCell / 2.0f - r) / 2.0f));
            uint8_t* p = &px[(size_t(y) * kAtlasSize + size_t(x)) * 4];
            p[0] = uint8_t(120 + cell * 2);
            p[1] = uint8_t(255 - cell * 3);
            p[2] = uint8_t(80 + (cell * 37) % 160);
            p[3] = uint8_t(255.0f * a);
        }
    return px;
}

inline std::vector<uint8_t> premultiplied(std::vector<uint8_t> px) {
    for (size_t i = 0; i < px.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            px[i + c] = uint8_t((px[i + c] * px[i + 3] + 127) / 255);
    return px;
}

inline std::vector<SpriteMotion> pictureMotions() {
    e2d::Random::seed(2024);
    std::vector<SpriteMotion> motions(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        SpriteMotion& m = motions[size_t(i)];
        m.cell = i % (kCellsPerRow * kCellsPerRow);
        m.x = e2d::Random::unit() * kFrameWidth;
        m.y = e2d::Random::unit() * kFrameHeight;
        m.rotation = e2d::Random::unit() * 360.0f;
        m.scale0 = 0.5f + e2d::Random::unit();
        m.scale1 = 0.5f + e2d::Random::unit();
        for (int c = 0; c < 3; ++c) {
            m.color0[c] = uint8_t(e2d::Random::range(96, 255));
            m.color1[c] = uint8_t(e2d::Random::range(96, 255));
        }
        m.dx = e2d::Random::unit() * 120.0f - 60.0f;
        m.dy = e2d::Random::unit() * 120.0f - 60.0f;
        m.spin = e2d::Random::unit() * 360.0f - 180.0f;
        m.period = 0.5f + 1.5f * e2d::Random::unit();
    }
    return motions;
}

// Where the motion has the sprite at time `t`: what the repeating there-and-back actions give, worked
// out directly for the libraries that have no actions.
struct SpriteState {
    float x, y, rotation, scale;
    uint8_t color[3];
};

inline SpriteState stateAt(const SpriteMotion& m, float t) {
    const float halves = t / m.period;
    const float u = halves - 2.0f * std::floor(halves / 2.0f);  // 0..2 within one round trip
    const float p = u < 1.0f ? u : 2.0f - u;
    SpriteState s;
    s.x = m.x + m.dx * p;
    s.y = m.y + m.dy * p;
    s.rotation = m.rotation + m.spin * halves;
    s.scale = m.scale0 + (m.scale1 - m.scale0) * p;
    for (int c = 0; c < 3; ++c)
        s.color[c] = uint8_t(float(m.color0[c]) + (float(m.color1[c]) - float(m.color0[c])) * p + 0.5f);
    return s;
}

}  // namespace bench
