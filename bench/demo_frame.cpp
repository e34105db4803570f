// One frame of the `engine-demo` scene, headless at 720 x 1280 with the game's design resolution
// (720 x 1280, width kept): the Director's whole frame and glFinish, as a screenshot run draws it.
//
// Each iteration is one frame of 1/60 s game time; 600 frames make ten seconds of the demo, so every
// repeating part of it (the flash every two seconds, the pulses, the frame animation) comes round
// several times. Besides the mean, the counters give the spread of single frames (standard deviation,
// median, 95th and 99th percentile, slowest) in wall time and in the main thread's CPU time (cpu_...),
// the most draw calls in a frame and the heap allocations per frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "devscenes/DevScenes.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/platform/headless/HeadlessView.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "frame_stats.h"

using namespace e2d;

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr float kStep = 1.0f / 60.0f;

using bench::reportSpread;
using bench::threadCpuMs;

// The view, its GL context and the caches (textures, frames, glyphs) live for the whole program, as in
// a run of the game: repetitions reuse what the first one loaded.
struct Stage {
    HeadlessView* view = nullptr;
    std::string dataDir = "/tmp/orvane-bench-demo-XXXXXX";
    Stage() {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
        if (!mkdtemp(dataDir.data())) return;
        files->setWritablePath(dataDir);
        view = HeadlessView::create(kWidth, kHeight);
        if (view) view->retain();
    }
    ~Stage() { FileUtils::getInstance()->removeDirectory(dataDir); }
};

void BM_EngineDemoFrame(benchmark::State& state) {
    static Stage stage;
    HeadlessView* view = stage.view;
    if (!view) return state.SkipWithError("no headless GL context or data folder");
    view->makeCurrent();
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    director->getRenderer()->initGL();
    Random::seed(1);
    Scene* scene = orvane::createEngineDemoScene();
    if (!scene) {
        Director::destroyInstance();
        return state.SkipWithError("the engine demo could not be built");
    }
    director->runWithScene(scene);
    // Textures uploaded, glyphs rendered, buffers at their steady size.
    for (int i = 0; i < 60; ++i)
        director->mainLoop(kStep);
    glFinish();

    std::vector<double> wallMs, cpuMs;
    wallMs.reserve(size_t(state.max_iterations));
    cpuMs.reserve(size_t(state.max_iterations));
    long allocations = 0;
    int drawCalls = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        const double cpu = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        director->mainLoop(kStep);
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        cpuMs.push_back(threadCpuMs() - cpu);
        allocations += bench::allocationCount() - before;
        drawCalls = std::max(drawCalls, director->getRenderer()->getDrawCalls());
        wallMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    reportSpread(state, "", wallMs);
    // The main thread's own CPU per frame: what other load on the machine moves least.
    reportSpread(state, "cpu_", cpuMs);
    state.counters["draw_calls_max"] = drawCalls;
    state.counters["allocs_per_frame"] = double(allocations) / double(wallMs.size());

    view->makeCurrent();
    Director::destroyInstance();
}
BENCHMARK(BM_EngineDemoFrame)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
