// Label costs: building and laying out a 200-character label, and drawing 100 labels a frame (CPU time
// per frame with the draw calls it takes, on the headless context).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/Label.h"
#include "gl_context.h"

using namespace e2d;

namespace {

std::string fontPath() {
    FileUtils::getInstance()->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
    const std::string packaged = "fonts/DejaVuSans.ttf";
    if (!FileUtils::getInstance()->fullPathForFilename(packaged).empty()) return packaged;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string text200() {
    const std::string words = "The rocket climbs past stones and stars, people waving from every window. ";
    std::string s;
    while (s.size() < 200)
        s += words;
    return s.substr(0, 200);
}

HeadlessContext* context() {
    return bench::glContext();
}

// Creating the label and laying out 200 characters wrapped in a box; glyphs are already in the atlas,
// as they are for every label after the first few.
void BM_LabelCreateAndLayout200(benchmark::State& state) {
    const std::string font = fontPath(), text = text200();
    AutoreleasePool pool;
    Label::createWithTTF(text, font, 24, Size(400, 0));  // warms the atlas
    for (auto _ : state) {
        Label* l = Label::createWithTTF(text, font, 24, Size(400, 0), TextHAlignment::CENTER);
        benchmark::DoNotOptimize(l->getStringNumLines());
        pool.clear();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LabelCreateAndLayout200);

// setString on a live label: the common case of a counter or a changing caption.
void BM_LabelSetString200(benchmark::State& state) {
    const std::string font = fontPath(), a = text200();
    std::string b = a;
    b[0] = 'X';
    AutoreleasePool pool;
    RefPtr<Label> l = Label::createWithTTF(a, font, 24, Size(400, 0));
    bool flip = false;
    for (auto _ : state) {
        l->setString(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(l->getContentSize());
    }
}
BENCHMARK(BM_LabelSetString200);

// A frame of 100 labels (about 20 characters each). First arg 1: with outline and shadow; 2: with outline
// and a soft shadow (blur radius 2, as the game's title styles have it: nine shadow copies, measured on
// the labels' own part only, as the software rasteriser's fill of them is no figure of a device's).
// Second arg 0:
// the whole frame, visited and rendered; 1: the labels' own part only (visiting, which builds and
// queues their commands), with the renderer's work left out of the timing.
void BM_Draw100Labels(benchmark::State& state) {
    if (!context()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const std::string font = fontPath();
    const bool effects = state.range(0) != 0;
    const int blur = state.range(0) == 2 ? 2 : 0;
    const bool visitOnly = state.range(1) != 0;
    AutoreleasePool pool;
    Renderer renderer;
    renderer.initGL();
    RefPtr<RenderTarget> target = RenderTarget::create(720, 1280);
    std::vector<RefPtr<Label>> labels;
    for (int i = 0; i < 100; ++i) {
        Label* l = Label::createWithTTF("Gold " + std::to_string(1000 + i * 37) + " people saved", font, 24);
        l->setPosition(float(100 + (i % 5) * 120), float(40 + (i / 5) * 60));
        if (effects) {
            l->enableOutline(Color4B(0, 0, 0, 255), 2);
            l->enableShadow(Color4B(0, 0, 0, 128), Size(2, -2), blur);
        }
        labels.emplace_back(l);
    }
    int drawCalls = 0;
    for (auto _ : state) {
        renderer.resetStats();
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 1));
        for (auto& l : labels)
            l->visit(&renderer, Mat4::IDENTITY, 0);
        target->end(&renderer);
        if (visitOnly) state.PauseTiming();
        renderer.render();
        // Untimed, the driver's queue must not grow without end.
        if (visitOnly) glFinish();
        if (visitOnly) state.ResumeTiming();
        drawCalls = renderer.getDrawCalls();
    }
    state.counters["draw_calls"] = drawCalls;
}
BENCHMARK(BM_Draw100Labels)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
