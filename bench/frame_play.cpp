// One frame of the play scene in steady state, headless at 720 x 1280: the render view, the two star
// batches (512 stars), the back lights and the screen sprite. Reports the whole frame (with glFinish,
// so the software rasteriser's work is in it), the main thread's CPU time, draw calls and the heap
// allocations the main thread makes per frame. A second benchmark isolates the shake effect's
// compile, which happens once per effect.
#include <benchmark/benchmark.h>
#include <time.h>

#include "Effects/EffectShake.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include "frame_costs.h"
#include "play_stage.h"

using namespace e2d;

namespace {

void BM_PlaySceneFrame(benchmark::State& state) {
    if (!bench::startPlayScene()) {
        state.SkipWithError("no headless view or play scene");
        return;
    }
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
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// What a shake costs when it starts: one program compiled and bound for the effect.
void BM_ShakeEffectCreate(benchmark::State& state) {
    if (!bench::playView()) {
        state.SkipWithError("no headless view");
        return;
    }
    bench::playView()->makeCurrent();
    AutoreleasePool pool;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EffectBoomShake::create());
        pool.clear();
    }
}
BENCHMARK(BM_ShakeEffectCreate)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
