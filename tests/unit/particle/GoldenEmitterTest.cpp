// The test emitters of each mode after one second with a fixed seed, drawn headless and compared
// with their stored picture.
#include <gtest/gtest.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/particle/ParticleSystemQuad.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "support/GLTestEnv.h"
#include "unit/skeleton/GoldenImage.h"

using namespace e2d;

TEST(EmitterGolden, FireAndSwirlAfterOneSecond) {
    E2D_REQUIRE_GL();
    auto* fu = FileUtils::getInstance();
    // FileUtils is one shared instance, so its paths are copied before "Test" is added and put
    // back at the end; otherwise later tests would search there too.
    auto savedPaths = fu->getSearchPaths();
    fu->addSearchPath("Test");
    {
        // Seeded before the emitters exist, so that every random number they draw repeats from run
        // to run.
        Random::seed(2024);
        Renderer renderer;
        ASSERT_TRUE(renderer.initGL());
        RefPtr<RenderTarget> target(RenderTarget::create(320, 240));
        ASSERT_TRUE(target);
        RefPtr<ParticleSystemQuad> fire(ParticleSystemQuad::create("Particle/test/fire.plist"));
        RefPtr<ParticleSystemQuad> swirl(ParticleSystemQuad::create("Particle/test/swirl.plist"));
        ASSERT_TRUE(fire && swirl);
        fire->setPosition(90, 30);
        swirl->setPosition(220, 120);
        // Sixty fixed steps of 1/60 s make up the one second, whatever the real clock says.
        for (int i = 0; i < 60; ++i) {
            fire->update(1.0f / 60);
            swirl->update(1.0f / 60);
        }
        target->beginWithClear(&renderer, Color4F(0.05f, 0.05f, 0.12f, 1));
        fire->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        swirl->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        target->end(&renderer);
        renderer.render();
        EXPECT_TRUE(anim_test::matchesGolden(target.get(), "emitter_1s.png"));
    }
    // The block above has closed by now, so the renderer is gone and the references to the target
    // and emitters are released before the director is destroyed.
    Director::destroyInstance();
    fu->setSearchPaths(savedPaths);
}
