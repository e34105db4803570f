// The heaviest popup page, the rocket collection with every rocket of the table (nine cards, their
// icons, progress bars and labels), over the play scene headless at 720 x 1280: the main thread's CPU
// time of the frame in which the page is made and first drawn, and then, with the page open, steady
// frames: draw calls, heap allocations per frame and the main thread's CPU time.
#include <benchmark/benchmark.h>

#include <vector>

#include "Pages/RocketManagePage.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include "frame_costs.h"
#include "play_stage.h"

using namespace e2d;

namespace {

void frames(int n) {
    for (int i = 0; i < n; ++i)
        Director::getInstance()->mainLoop(1.0f / 60.0f);
    glFinish();
}

// Made, added to the running scene and drawn in one frame; then closed again, untimed.
void BM_RocketPageOpenFrame(benchmark::State& state) {
    if (!bench::startPlayScene()) {
        state.SkipWithError("no headless view or play scene");
        return;
    }
    // The first page of the run also compiles the progress bars' programs: not what a player waits for
    // on every opening.
    PageBase::show(RocketManagePage::create());
    frames(40);
    std::vector<double> ms;
    for (auto _ : state) {
        const double start = bench::threadCpuMs();
        PageBase::show(RocketManagePage::create());
        Director::getInstance()->mainLoop(1.0f / 60.0f);
        ms.push_back(bench::threadCpuMs() - start);
        state.PauseTiming();
        glFinish();
        if (RocketManagePage* page = RocketManagePage::getInstance()) page->removeFromParent();
        frames(2);
        state.ResumeTiming();
    }
    bench::reportSpread(state, "main_cpu_", ms);
    Director::destroyInstance();
}
BENCHMARK(BM_RocketPageOpenFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Steady frames with the page open (after its entry animation).
void BM_RocketPageSteadyFrame(benchmark::State& state) {
    if (!bench::startPlayScene()) {
        state.SkipWithError("no headless view or play scene");
        return;
    }
    PageBase::show(RocketManagePage::create());
    frames(60);
    Director* director = Director::getInstance();
    bench::FrameCosts costs(state);
    int drawCalls = 0;
    for (auto _ : state) {
        costs.measure([director] { director->mainLoop(1.0f / 60.0f); });
        drawCalls = director->getRenderer()->getDrawCalls();
        glFinish();
    }
    state.counters["main_cpu_ms"] = benchmark::Counter(costs.meanMs());
    costs.reportAllocations(state);
    state.counters["draw_calls"] = benchmark::Counter(drawCalls);
    Director::destroyInstance();
}
BENCHMARK(BM_RocketPageSteadyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
BENCHMARK_MAIN();
