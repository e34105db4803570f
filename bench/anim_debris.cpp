// 20 debris groups in the flight's particle set-up beside a world of drifting stones: the physics
// step with its particles, and the views' follow and draw, main-thread CPU per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Animate/FrameResource.h"
#include "Physics/PhysicsParticleView.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "gl_context.h"

using namespace e2d;

namespace {

// Measures the debris load in two parts. Flight builds one physics world with its particle system,
// bodies and particle groups, and both benchmarks advance it by the same fixed step. The step
// benchmark times that alone and needs no GL context; the frame benchmark also gives each group a
// view under a running scene, visits the scene into an off-screen target and renders it. Counters
// are read after the timed loop, so they describe the last frame. Each call builds its own Flight,
// because the library may call a benchmark function several times.
HeadlessContext* context() {
    return bench::glContext();
}

struct Flight {
    // Declared before the particle system, which is created on this world, so that it is destroyed
    // after it.
    b2World world{b2Vec2(0, 0)};
    std::unique_ptr<b2ParticleSystem> particles;
    // Plain pointers that Flight never deletes; the frame benchmark makes one view from each.
    std::vector<b2ParticleGroup*> groups;

    Flight() {
        b2ParticleSystemDef def;
        def.radius = 0.046875f;
        def.dampingStrength = 0.8f;
        def.pressureStrength = 0.05f;
        def.repulsiveStrength = 1.0f;
        particles.reset(createParticleSystem(&world, def));
        particles->setDensity(0.001f);
        particles->setGravityScale(0);
        // Thirty stones drifting through the area.
        for (int i = 0; i < 30; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            // A grid of six columns and five rows: i = 13 gives column 1 and row 2, so x = -1.5
            // and y = 3.0.
            bd.position.Set(static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) * 1.5f);
            bd.linearVelocity.Set(0.1f * static_cast<float>(i % 3), 0.2f);
            b2Body* body = world.CreateBody(&bd);
            b2CircleShape c;
            c.m_radius = 0.25f;
            body->CreateFixture(&c, 1.0f);
        }
        // Ten exploded parts, two overlapping groups each, as the rocket's parts make them.
        for (int i = 0; i < 20; ++i) {
            b2PolygonShape box;
            box.SetAsBox(0.1875f, 0.1875f);
            b2ParticleGroupDef g;
            g.groupFlags = b2_solidParticleGroup;
            g.shape = &box;
            // Integer division puts i and i + 1 of each even i at one spot, where only the angle
            // differs: i = 12 and 13 both land at x = -1, y = 2.7, turned by 3.6 and 3.9 radians.
            g.position.Set(static_cast<float>(i / 2 % 5) - 2.0f, static_cast<float>(i / 10) * 2.0f + 0.7f);
            g.angle = 0.3f * static_cast<float>(i);
            groups.push_back(particles->createParticleGroup(g));
        }
    }
    void step() { stepWorld(&world, particles.get(), 1.0f / 60, 10, 10, 1); }
};

void BM_Debris20Step(benchmark::State& state) {
    Flight flight;
    // Thirty steps are half a second of simulated time, kept out of the timing.
    for (int i = 0; i < 30; ++i)
        flight.step();  // past the first burst
    for (auto _ : state)
        flight.step();
    state.counters["particles"] = flight.particles->getParticleCount();
}
BENCHMARK(BM_Debris20Step)->Unit(benchmark::kMicrosecond);

// The step plus 20 views following their particles and drawing (arg 1: without the renderer's work).
void BM_Debris20Frame(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    FileUtils::getInstance()->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
    FileUtils::getInstance()->addSearchPath("Test");
    const bool visitOnly = state.range(0) != 0;
    AutoreleasePool pool;
    std::vector<FrameResource*> fragments;
    for (int i = 0; i < 3; ++i)
        fragments.push_back(FrameResource::getAnimationByName("test/debris/" + std::to_string(i)));
    if (!fragments[0]) {
        state.SkipWithError("test resources missing (build the resources target)");
        return;
    }
    Flight flight;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* container = Node::create();
    container->setPosition(360, 300);
    scene->addChild(container);
    // The views are made once, outside the loop, so their creation is not part of the frame cost.
    for (b2ParticleGroup* g : flight.groups) {
        PhysicsParticleView* view =
            PhysicsParticleView::create(fragments[0]->getFrame(0)->getTexture(), fragments, g);
        view->randomRotations();
        view->setVelocity(b2Vec2(0.3f, 0.5f));
        container->addChild(view, 11);
    }
    Renderer renderer;
    renderer.initGL();
    RefPtr<RenderTarget> target = RenderTarget::create(720, 1280);
    int drawCalls = 0;
    for (auto _ : state) {
        // Reset every frame, so the draw calls read below belong to this frame and not to a
        // running sum.
        renderer.resetStats();
        flight.step();
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 1));
        scene->visit(&renderer, Mat4::IDENTITY, 0);
        target->end(&renderer);
        // With arg 1 the queued work is still rendered, only off the clock, which keeps the draw
        // call counter meaningful for both arguments.
        if (visitOnly) state.PauseTiming();
        renderer.render();
        if (visitOnly) state.ResumeTiming();
        drawCalls = renderer.getDrawCalls();
    }
    state.counters["particles"] = flight.particles->getParticleCount();
    state.counters["draw_calls"] = drawCalls;
    // Done while flight still exists, since the running scene holds views built on its particle
    // groups.
    Director::destroyInstance();
    FrameResource::clearCachedAnimation();
}
BENCHMARK(BM_Debris20Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
