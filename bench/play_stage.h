#pragma once
// The play scene as the frame benchmarks run it: one headless 720 x 1280 view for the program, a data
// folder of its own (so that no player's saves are read or written), the display set up as the game
// does it, texture loads completed each frame, and the play scene run past its black cover and first
// light.

#include <stdlib.h>

#include <string>

#include "Frame/AppDelegate.h"
#include "Frame/GamePlayScene.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/platform/headless/HeadlessView.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace bench {

inline e2d::HeadlessView* playView() {
    static e2d::HeadlessView* v = [] {
        auto* files = e2d::FileUtils::getInstance();
        files->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
        char pattern[] = "/tmp/orvane-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) files->setWritablePath(std::string(made) + "/");
        e2d::HeadlessView* made = e2d::HeadlessView::create(720, 1280);
        if (made) made->retain();
        return made;
    }();
    return v;
}

inline bool startPlayScene() {
    if (!playView()) return false;
    e2d::Director* director = e2d::Director::getInstance();
    director->setOpenGLView(playView());
    AppDelegate::setUpDisplay(playView());
    director->addFrameHook([] { e2d::TextureCache::getInstance()->processAsyncCompletions(); });
    e2d::Random::seed(7);
    e2d::Scene* scene = GamePlayScene::createScene();
    if (!scene) return false;
    director->runWithScene(scene);
    for (int i = 0; i < 240; ++i)
        director->mainLoop(1.0f / 60.0f);
    return true;
}

}  // namespace bench
