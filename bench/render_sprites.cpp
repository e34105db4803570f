// 10,000 sprites from one atlas, submitted and drawn headless at 720 x 1280.
//
// The figure that counts is BM_10kSpritePicture: the picture of sprite_picture.h (every sprite with its
// own position, rotation, scale, colour and a running action) through the whole Director frame.
// "engine only" runs skip the driver's draw, so their CPU time is the engine's own main-thread work for
// update and submission (target: 2 ms); "with driver" runs draw for real and wait for the GPU inside the
// timed part. Every benchmark reports draw calls per frame (target: at most 2) and heap allocations per
// steady frame (target: none), counted by the replaced operators new of alloc_counter.h. The other
// benchmarks take the picture apart: the renderer alone, and sprites moved by hand without actions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "engine/base/Random.h"
#include "engine/render/QuadCommand.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "engine_picture.h"
#include "frame_stats.h"

using namespace e2d;
using bench::engineStage;
using bench::kSprites;

namespace {

Rect cell(int i) {
    int r[4];
    bench::cellRect(i % (bench::kCellsPerRow * bench::kCellsPerRow), r);
    return Rect(float(r[0]), float(r[1]), float(r[2]), float(r[3]));
}

struct FrameBudget {
    long allocations = 0;
    long frames = 0;
    int drawCalls = 0;
};

void reportBudget(benchmark::State& state, const FrameBudget& b, const char* label) {
    state.counters["draw_calls"] = b.drawCalls;
    state.counters["allocs_per_frame"] = b.frames ? double(b.allocations) / double(b.frames) : 0.0;
    state.counters["quads"] = kSprites;
    state.SetLabel(label);
    if (b.drawCalls > 2) state.SkipWithError("more than 2 draw calls");
    if (b.allocations > 0) state.SkipWithError("heap allocation in a steady frame");
}

// Runs one frame through `frame`, finishes the GPU's work untimed, and checks the budget. The dry-run
// variants (range 1) skip the driver's draw, which Mesa's software renderer runs on the calling thread,
// and so time the engine's own main-thread work.
template <class Frame>
void runFrames(benchmark::State& state, Renderer* renderer, Frame frame) {
    renderer->setDryRun(state.range(0) == 1);
    for (int i = 0; i < 3; ++i)
        frame();  // warm: buffers reach their steady capacity
    glFinish();
    FrameBudget budget;
    for (auto _ : state) {
        long before = bench::allocationCount();
        frame();
        budget.allocations += bench::allocationCount() - before;
        budget.drawCalls = renderer->getDrawCalls();
        ++budget.frames;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    renderer->setDryRun(false);
    reportBudget(state, budget, state.range(0) == 1 ? "engine only" : "with driver");
}

// The renderer alone: 10,000 quad commands of one texture with their own transforms.
void BM_Renderer10kQuadCommands(benchmark::State& state) {
    if (!engineStage().ready()) return state.SkipWithError("no headless GL context");
    Texture2D* atlas = engineStage().atlas;
    Director* director = engineStage().startDirector();
    Renderer* renderer = director->getRenderer();
    std::vector<V3F_C4B_T2F_Quad> quads(kSprites);
    std::vector<Mat4> transforms(kSprites);
    std::vector<QuadCommand> commands(kSprites);
    Random::seed(3);
    for (int i = 0; i < kSprites; ++i) {
        Rect r = cell(i);
        const float u0 = r.getMinX() / 256, u1 = r.getMaxX() / 256, v0 = r.getMinY() / 256,
                    v1 = r.getMaxY() / 256;
        Color4B c(uint8_t(Random::range(100, 255)), 255, 255, 255);
        quads[size_t(i)] = {{Vec3(0, 32, 0), c, {u0, v0}},
                            {Vec3(0, 0, 0), c, {u0, v1}},
                            {Vec3(32, 32, 0), c, {u1, v0}},
                            {Vec3(32, 0, 0), c, {u1, v1}}};
        transforms[size_t(i)] = Mat4::translation(Random::unit() * 720, Random::unit() * 1280) *
                                Mat4::rotationZ(Random::unit() * 6.28f);
    }
    float t = 0;
    runFrames(state, renderer, [&] {
        t += 0.016f;
        renderer->clear(Color4F(0, 0, 0, 1));
        renderer->setProjection(director->getProjectionMatrix());
        for (int i = 0; i < kSprites; ++i) {
            transforms[size_t(i)].m[12] += std::sin(t + float(i)) * 0.5f;
            commands[size_t(i)].init(0, atlas, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &quads[size_t(i)], 1,
                                     transforms[size_t(i)]);
            renderer->addCommand(&commands[size_t(i)]);
        }
        renderer->render();
    });
    engineStage().stopDirector();
}
BENCHMARK(BM_Renderer10kQuadCommands)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 10,000 sprite nodes moved, turned and tinted by hand every frame (no actions): visit and draw.
template <bool Batched>
void BM_Sprites(benchmark::State& state) {
    if (!engineStage().ready()) return state.SkipWithError("no headless GL context");
    Texture2D* atlas = engineStage().atlas;
    Director* director = engineStage().startDirector();
    Renderer* renderer = director->getRenderer();
    Node* root = nullptr;
    if (Batched)
        root = SpriteBatchNode::createWithTexture(atlas, kSprites);
    else
        root = Node::create();
    root->retain();
    std::vector<Sprite*> sprites;
    Random::seed(5);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(atlas, cell(i));
        s->setPosition(Vec2(Random::unit() * 720, Random::unit() * 1280));
        s->setRotation(Random::unit() * 360);
        s->setScale(0.5f + Random::unit());
        root->addChild(s);
        sprites.push_back(s);
    }
    float t = 0;
    runFrames(state, renderer, [&] {
        t += 1.0f / 60;
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = sprites[size_t(i)];
            s->setPosition(s->getPosition() + Vec2(std::sin(t + float(i)), std::cos(t + float(i))));
            s->setRotation(s->getRotation() + 1.0f);
            s->setColor(Color3B(uint8_t(128 + 127 * std::sin(t + float(i))), 255, 255));
        }
        renderer->clear(Color4F(0, 0, 0, 1));
        renderer->setProjection(director->getProjectionMatrix());
        root->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
    });
    root->release();
    engineStage().stopDirector();
}
BENCHMARK(BM_Sprites<true>)->Name("BM_10kSpritesInABatchNode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites<false>)->Name("BM_10kSpritesAutoBatched")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One whole frame of the picture. Not inlined, so that callgrind can count its instructions alone
// (--toggle-collect='*timedPictureFrame*').
[[gnu::noinline]] void timedPictureFrame(Director* director, bool finish) {
    director->mainLoop(bench::kFrameStep);
    if (finish) glFinish();
}

// The sprite picture through the Director's frame: scheduler and actions, visit, render, present, pool
// drain. Arguments: batched (1: one SpriteBatchNode, 0: the renderer's own batching) and dry_run
// (1: no driver draw, the engine's own CPU; 0: drawn for real, glFinish inside the timed part).
void BM_10kSpritePicture(benchmark::State& state) {
    if (!engineStage().ready()) return state.SkipWithError("no headless GL context");
    const bool batched = state.range(0) == 1, dryRun = state.range(1) == 1;
    Director* director = engineStage().startDirector();
    director->runWithScene(bench::buildEnginePicture(engineStage().atlas, batched));
    Renderer* renderer = director->getRenderer();
    // Four seconds of game time, so that every sprite's action has turned round at least once; drawn
    // for real only at the end, where the buffers reach their steady size.
    renderer->setDryRun(true);
    for (int i = 0; i < 240; ++i)
        director->mainLoop(bench::kFrameStep);
    renderer->setDryRun(dryRun);
    for (int i = 0; i < 3; ++i)
        director->mainLoop(bench::kFrameStep);
    glFinish();
    FrameBudget budget;
    std::vector<double> frameCpu;
    frameCpu.reserve(4096);
    for (auto _ : state) {
        long before = bench::allocationCount();
        const double cpu = bench::threadCpuMs();
        timedPictureFrame(director, !dryRun);
        if (frameCpu.size() < frameCpu.capacity()) frameCpu.push_back(bench::threadCpuMs() - cpu);
        budget.allocations += bench::allocationCount() - before;
        budget.drawCalls = renderer->getDrawCalls();
        ++budget.frames;
    }
    renderer->setDryRun(false);
    reportBudget(state, budget, dryRun ? "engine only" : "with driver, glFinish timed");
    // Single frames, main-thread CPU: the mean above takes in every frame that other work on the
    // machine slowed down; the median is the steady frame.
    bench::reportSpread(state, "frame_cpu_", frameCpu);
    engineStage().stopDirector();
}
BENCHMARK(BM_10kSpritePicture)
    ->ArgNames({"batched", "dry_run"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The update half of the picture alone: the scheduler's frame, which runs the 10,000 actions.
void BM_10kSpritePictureUpdate(benchmark::State& state) {
    if (!engineStage().ready()) return state.SkipWithError("no headless GL context");
    Director* director = engineStage().startDirector();
    director->runWithScene(bench::buildEnginePicture(engineStage().atlas, true));
    director->getRenderer()->setDryRun(true);
    for (int i = 0; i < 240; ++i)
        director->mainLoop(bench::kFrameStep);
    director->getRenderer()->setDryRun(false);
    FrameBudget budget;
    for (auto _ : state) {
        long before = bench::allocationCount();
        director->getScheduler()->update(bench::kFrameStep);
        budget.allocations += bench::allocationCount() - before;
        ++budget.frames;
    }
    reportBudget(state, budget, "scheduler and actions");
    state.counters.erase("draw_calls");
    engineStage().stopDirector();
}
BENCHMARK(BM_10kSpritePictureUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
