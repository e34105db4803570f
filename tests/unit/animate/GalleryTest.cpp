// The gallery dev scene over the packaged resources: it builds, turns through every page by itself
// and draws them without a logged error.
#include <gtest/gtest.h>

#include "TestResources.h"
#include "devscenes/DevScenes.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/text/Label.h"
#include "support/GLTestEnv.h"

using namespace e2d;

TEST_F(TestResources, GalleryShowsEveryPageWithoutErrors) {
    E2D_REQUIRE_GL();
    orvane::registerBuiltinDevScenes();
    std::string error;
    RefPtr<Scene> gallery(orvane::createDevScene("gallery", error));
    ASSERT_TRUE(gallery) << error;
    Renderer renderer;
    ASSERT_TRUE(renderer.initGL());
    RefPtr<RenderTarget> target(RenderTarget::create(360, 640));
    gallery->onEnter();
    // Three seconds a page; sixty pages' worth covers every page of the packaged set several times.
    int drawn = 0;
    for (int frame = 0; frame < 60 * 3 * 20; frame += 6) {
        frames(6, 1.0f / 60);
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 1));
        gallery->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        target->end(&renderer);
        renderer.render();
        drawn += renderer.getDrawCalls() > 0;
        // Every page's title fits across the screen.
        Node* title = gallery->getChildByName("gallery title");
        ASSERT_NE(title, nullptr);
        const Rect box = title->getBoundingBox();
        const Size visible = Director::getInstance()->getVisibleSize();
        EXPECT_GE(box.getMinX(), 0.0f) << static_cast<Label*>(title)->getString();
        EXPECT_LE(box.getMaxX(), visible.width) << static_cast<Label*>(title)->getString();
    }
    gallery->onExit();
    EXPECT_EQ(drawn, 600);
    EXPECT_TRUE(errors.empty()) << errors.front();
}
