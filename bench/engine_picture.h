#pragma once
// The sprite picture of sprite_picture.h built with our engine: a headless 720 x 1280 view, the atlas as
// a premultiplied texture, and a scene of 10,000 sprites each running its own repeating action (a spawn
// of move, turn, scale and tint, there and back), either all in one SpriteBatchNode or as plain children
// of the scene that the renderer batches itself.
//
// The stage (view and atlas) lives for the whole program; each benchmark makes a fresh Director with a
// fresh scene and destroys it afterwards, with the view's context current.

#include <string>
#include "engine/action/Actions.h"
#include "engine/platform/headless/HeadlessView.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

#include "sprite_picture.h"

namespace bench {

struct EngineStage {
    e2d::HeadlessView* view = nullptr;
    e2d::Texture2D* atlas = nullptr;
    std::string error;

    EngineStage() {
        view = e2d::HeadlessView::create(kFrameWidth, kFrameHeight);
        if (!view) {
            error = "no headless GL context: " + e2d::PlatformView::getCreateError();
            return;
        }
        view->retain();
        std::vector<uint8_t> px = premultiplied(atlasPixels());
        atlas = new e2d::Texture2D();
        atlas->initWithData(px.data(), px.size(), e2d::PixelFormat::RGBA8888, kAtlasSize, kAtlasSize, true);
    }
    bool ready() const { return view != nullptr; }

    // A fresh Director drawing into the view at the design resolution of the game (720 x 1280 keeps
    // the design width).
    e2d::Director* startDirector() {
        view->makeCurrent();
        view->setDesignResolutionSize(float(kFrameWidth), float(kFrameHeight),
                                      e2d::ResolutionPolicy::FIXED_WIDTH);
        e2d::Director* director = e2d::Director::getInstance();
        director->setOpenGLView(view);
        director->getRenderer()->initGL();
        return director;
    }
    void stopDirector() {
        view->makeCurrent();
        e2d::Director::destroyInstance();
    }
};

inline EngineStage& engineStage() {
    static EngineStage stage;
    return stage;
}

inline e2d::Action* pictureAction(const SpriteMotion& m) {
    using namespace e2d;
    const float d = m.period;
    auto* out =
        Spawn::create(MoveBy::create(d, Vec2(m.dx, m.dy)), RotateBy::create(d, m.spin),
                      ScaleTo::create(d, m.scale1), TintTo::create(d, m.color1[0], m.color1[1], m.color1[2]));
    auto* back =
        Spawn::create(MoveBy::create(d, Vec2(-m.dx, -m.dy)), RotateBy::create(d, m.spin),
                      ScaleTo::create(d, m.scale0), TintTo::create(d, m.color0[0], m.color0[1], m.color0[2]));
    return RepeatForever::create(Sequence::create(out, back));
}

// Autoreleased; run it with Director::runWithScene.
inline e2d::Scene* buildEnginePicture(e2d::Texture2D* atlas, bool batched) {
    using namespace e2d;
    Scene* scene = Scene::create();
    Node* parent = scene;
    if (batched) {
        parent = SpriteBatchNode::createWithTexture(atlas, kSprites);
        scene->addChild(parent);
    }
    for (const SpriteMotion& m : pictureMotions()) {
        int r[4];
        cellRect(m.cell, r);
        Sprite* s =
            Sprite::createWithTexture(atlas, Rect(float(r[0]), float(r[1]), float(r[2]), float(r[3])));
        s->setPosition(Vec2(m.x, m.y));
        s->setRotation(m.rotation);
        s->setScale(m.scale0);
        s->setColor(Color3B(m.color0[0], m.color0[1], m.color0[2]));
        parent->addChild(s);
        s->runAction(pictureAction(m));
    }
    return scene;
}

}  // namespace bench
