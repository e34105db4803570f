#pragma once
// Drawing one textured quad through a program state into an off-screen target, and reading it back.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramState.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "support/HeadlessViewEnv.h"
#include "support/RenderTestUtil.h"

namespace effects_test {

// A texture from rows of RGBA pixels (top row first), premultiplied, one reference for the caller.
inline e2d::Texture2D* makeTexture(int w, int h, const std::vector<e2d::Color4B>& pixels) {
    std::vector<uint8_t> px;
    for (const auto& c : pixels) {
        px.push_back(c.r);
        px.push_back(c.g);
        px.push_back(c.b);
        px.push_back(c.a);
    }
    auto* t = new e2d::Texture2D();
    t->initWithData(px.data(), px.size(), e2d::PixelFormat::RGBA8888, w, h, true);
    t->setAliasTexParameters();
    return t;
}

class QuadCanvas {
  public:
    bool init(int w, int h) {
        if (!renderer.initGL()) return false;
        target = e2d::RenderTarget::create(w, h);
        return target != nullptr;
    }
    // Draws the texture over the whole target with the state (null = default) over `clear`; texture
    // coordinates are given per corner (v = 0 at the top as shown unless the corners say otherwise).
    e2d::RefPtr<e2d::Image> draw(e2d::Texture2D* texture, e2d::ProgramState* state,
                                 e2d::Color4F clear = {0, 0, 0, 0}, e2d::Color4B color = e2d::Color4B::WHITE,
                                 e2d::Tex2F tl = {0, 0}, e2d::Tex2F tr = {1, 0}, e2d::Tex2F bl = {0, 1},
                                 e2d::Tex2F br = {1, 1}) {
        quad = e2d::test::makeQuad(0, 0, float(target->getWidth()), float(target->getHeight()), color);
        quad.tl.texCoords = tl;
        quad.tr.texCoords = tr;
        quad.bl.texCoords = bl;
        quad.br.texCoords = br;
        target->beginWithClear(&renderer, clear);
        command.init(0, texture, state, e2d::BlendFunc::ALPHA_PREMULTIPLIED, &quad, 1, e2d::Mat4::IDENTITY);
        renderer.addCommand(&command);
        target->end(&renderer);
        renderer.render();
        e2d::Image* image = target->newImage();
        e2d::RefPtr<e2d::Image> held(image);
        if (image) image->release();
        return held;
    }

    e2d::Renderer renderer;
    e2d::RefPtr<e2d::RenderTarget> target;
    e2d::V3F_C4B_T2F_Quad quad{};
    e2d::QuadCommand command;
};

}  // namespace effects_test
