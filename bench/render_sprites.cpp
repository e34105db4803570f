// 10,000 quads from one atlas submitted and drawn headless at 720 x 1280.
//
// Reports main-thread CPU per frame for submission and drawing (the GPU's own work is finished outside
// the timed part), draw calls per frame (target: at most 2) and heap allocations per steady frame
// (target: none), counted by a replaced operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/base/Random.h"
#include "engine/platform/headless/HeadlessView.h"
#include "engine/render/GL.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {
std::atomic<long> g_allocations{0};
}

// GCC cannot see that these news and deletes belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace e2d;

namespace {

constexpr int kSprites = 10000;

struct Fixture {
    HeadlessView* view = nullptr;
    Texture2D* atlas = nullptr;
    Fixture() {
        view = HeadlessView::create(720, 1280);
        if (!view) return;
        view->retain();
        view->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
        // A 256 x 256 atlas of 64 cells.
        std::vector<uint8_t> px(256 * 256 * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = uint8_t(i / 4 % 256), px[i + 1] = uint8_t(i / 1024 % 256), px[i + 2] = 200,
            px[i + 3] = 255;
        }
        atlas = new Texture2D();
        atlas->initWithData(px.data(), px.size(), PixelFormat::RGBA8888, 256, 256, true);
    }
    Rect cell(int i) const { return Rect(float(i % 8 * 32), float(i / 8 % 8 * 32), 32, 32); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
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
    long allocations = 0, frames = 0;
    int drawCalls = 0;
    for (auto _ : state) {
        long before = g_allocations.load();
        frame();
        allocations += g_allocations.load() - before;
        drawCalls = renderer->getDrawCalls();
        ++frames;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
    state.counters["quads"] = kSprites;
    renderer->setDryRun(false);
    state.SetLabel(state.range(0) == 1 ? "engine only" : "with driver");
    if (drawCalls > 2) state.SkipWithError("more than 2 draw calls");
    if (allocations > 0) state.SkipWithError("heap allocation in a steady frame");
}

// The renderer alone: 10,000 quad commands of one texture with their own transforms.
void BM_Renderer10kQuadCommands(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.view) return state.SkipWithError("no headless GL context");
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->initGL();
    std::vector<V3F_C4B_T2F_Quad> quads(kSprites);
    std::vector<Mat4> transforms(kSprites);
    std::vector<QuadCommand> commands(kSprites);
    Random::seed(3);
    for (int i = 0; i < kSprites; ++i) {
        Rect r = f.cell(i);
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
        renderer->setProjection(Director::getInstance()->getProjectionMatrix());
        for (int i = 0; i < kSprites; ++i) {
            transforms[size_t(i)].m[12] += std::sin(t + float(i)) * 0.5f;
            commands[size_t(i)].init(0, f.atlas, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &quads[size_t(i)],
                                     1, transforms[size_t(i)]);
            renderer->addCommand(&commands[size_t(i)]);
        }
        renderer->render();
    });
}
BENCHMARK(BM_Renderer10kQuadCommands)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 10,000 sprite nodes that move, turn and change colour every frame: update, visit and draw.
template <bool Batched>
void BM_Sprites(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.view) return state.SkipWithError("no headless GL context");
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    renderer->initGL();
    Node* root = nullptr;
    if (Batched)
        root = SpriteBatchNode::createWithTexture(f.atlas, kSprites);
    else
        root = Node::create();
    root->retain();
    std::vector<Sprite*> sprites;
    Random::seed(5);
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(f.atlas, f.cell(i));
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
}
BENCHMARK(BM_Sprites<true>)->Name("BM_10kSpritesInABatchNode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites<false>)->Name("BM_10kSpritesAutoBatched")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
