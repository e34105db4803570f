// 2,000 live particles in one emitter: the simulation step and the draw (quads built, queued and
// rendered), main-thread CPU per frame, with draw calls.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/particle/ParticleSystemQuad.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "gl_context.h"

using namespace e2d;

namespace {

// Measures one particle emitter that is already at its working load. fullEmitter configures it and
// runs it forward before any timing starts, and both benchmarks then advance it by 1/60 s per
// iteration. The step benchmark gives it no texture and no renderer; the frame benchmark visits it
// directly, without a scene, into an off-screen target and renders the result. Random is seeded
// before the emitter is built, because the warm-up already draws on it.
HeadlessContext* context() {
    return bench::glContext();
}

// Gravity mode with every variance in use, 2,000 places, living 2 s at 1,000 a second: full.
RefPtr<ParticleSystemQuad> fullEmitter(bool mode, Texture2D* texture) {
    ParticleSettings s;
    s.maxParticles = 2000;
    s.life = 2.5f;
    s.lifeVar = 0.4f;
    // 1,000 particles a second with a mean life of 2.5 s would need 2,500 places, so the limit of
    // 2,000 is what bounds the count.
    s.emissionRate = 2000 / 2.0f;
    s.angle = 90;
    s.angleVar = 40;
    s.speed = 120;
    s.speedVar = 30;
    s.gravity = Vec2(0, -40);
    s.radialAccel = 5;
    s.tangentialAccel = 8;
    s.startSize = 12;
    s.startSizeVar = 4;
    s.endSize = 3;
    s.startSpin = 0;
    s.endSpin = 180;
    s.startColorVar = Color4F(0.2f, 0.2f, 0.2f, 0);
    s.endColor = Color4F(1, 0.3f, 0.2f, 0);
    // The fields of both modes are filled in either way, and this switch alone tells the two
    // variants apart.
    s.mode = mode ? ParticleSettings::Mode::RADIUS : ParticleSettings::Mode::GRAVITY;
    s.startRadius = 200;
    s.endRadius = 10;
    s.rotatePerSecond = 90;
    auto p = RefPtr<ParticleSystemQuad>::adopt(new ParticleSystemQuad());
    p->initWithSettings(s);
    if (texture) p->setTexture(texture);
    p->setPosition(360, 400);
    // 300 steps are 5 s, twice the mean life, so the first particles have died and been replaced
    // before timing begins.
    for (int i = 0; i < 300; ++i)
        p->update(1.0f / 60);
    return p;
}

// Arg: 0 gravity mode, 1 radius mode.
void BM_Emitter2000Step(benchmark::State& state) {
    Random::seed(3);
    AutoreleasePool pool;
    RefPtr<ParticleSystemQuad> p = fullEmitter(state.range(0) != 0, nullptr);
    for (auto _ : state)
        p->update(1.0f / 60);
    state.counters["live"] = p->getParticleCount();
    Director::destroyInstance();
}
BENCHMARK(BM_Emitter2000Step)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Step, build the quads and render them; arg 1 leaves the renderer's work out of the timing.
void BM_Emitter2000Frame(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Random::seed(3);
    // The argument means something else here than in the step benchmark: the emitter below is in
    // gravity mode for both values.
    const bool visitOnly = state.range(0) != 0;
    AutoreleasePool pool;
    // 8 x 8 pixels of four bytes, all 255: an opaque white square, so the particle colours show
    // unchanged.
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithData(px.data(), px.size(), PixelFormat::RGBA8888, 8, 8, true);
    RefPtr<ParticleSystemQuad> p = fullEmitter(false, texture.get());
    Renderer renderer;
    renderer.initGL();
    RefPtr<RenderTarget> target = RenderTarget::create(720, 1280);
    int drawCalls = 0;
    for (auto _ : state) {
        // Without this the draw calls would not be those of a single frame.
        renderer.resetStats();
        p->update(1.0f / 60);
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 1));
        p->visit(&renderer, Mat4::IDENTITY, 0);
        target->end(&renderer);
        // Rendering goes on untimed, so the draw calls are still counted for arg 1.
        if (visitOnly) state.PauseTiming();
        renderer.render();
        if (visitOnly) state.ResumeTiming();
        drawCalls = renderer.getDrawCalls();
    }
    state.counters["live"] = p->getParticleCount();
    state.counters["draw_calls"] = drawCalls;
    Director::destroyInstance();
}
BENCHMARK(BM_Emitter2000Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
