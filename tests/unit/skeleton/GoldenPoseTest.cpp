// The test skeleton posed mid-wave and mid-idle (flipped), drawn headless and compared with its
// stored picture.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "engine/base/FileUtils.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/GLTestEnv.h"

using namespace e2d;

TEST(SkeletonGolden, HeroPoses) {
    E2D_REQUIRE_GL();
    auto* fu = FileUtils::getInstance();
    auto savedPaths = fu->getSearchPaths();
    // The animation paths below are relative and are looked up through this extra folder. The list
    // saved above is put back at the end, so later tests search where they did before.
    fu->addSearchPath("Test");
    {
        // The inner block makes the renderer and the RefPtrs let go of their objects before the
        // Director is destroyed.
        Renderer renderer;
        ASSERT_TRUE(renderer.initGL());
        RefPtr<RenderTarget> target(RenderTarget::create(320, 240));
        ASSERT_TRUE(target);
        RefPtr<SkeletonAnimation> waving(SkeletonAnimation::createWithFiles(
            "Animation/Spine/test/hero.json", "Animation/Spine/test/hero.atlas"));
        RefPtr<SkeletonAnimation> idle(SkeletonAnimation::createWithFiles("Animation/Spine/test/hero.json",
                                                                          "Animation/Spine/test/hero.atlas"));
        ASSERT_TRUE(waving && idle);
        waving->setPosition(100, 20);
        waving->setAnimation(0, "wave", false);
        waving->update(0.45f);
        idle->setPosition(230, 20);
        idle->setFlipX(true);
        idle->setAnimation(0, "idle", true);
        idle->update(0.4f);
        target->beginWithClear(&renderer, Color4F(0.1f, 0.1f, 0.25f, 1));
        waving->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        idle->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        target->end(&renderer);
        renderer.render();
        EXPECT_TRUE(anim_test::matchesGolden(target.get(), "skeleton_pose.png"));
    }
    Director::destroyInstance();
    fu->setSearchPaths(savedPaths);
}
