// The home planet in steady state, headless at 720 x 1280: the play scene with the planet layer of a
// colony showing 30 walkers, 33 coins, 10 refugees, the chest and a satellite, with and without the
// planet list panel over it. Reports the main thread's CPU per frame (the whole frame: the layer, the
// back lights, the star field and the screen sprite, drawn through the software rasteriser), draw
// calls and the heap allocations of the main thread per frame, and the same scene without the planet
// for comparison (the layer's own share is the difference). A second benchmark plays a
// whole landing that colonises a planet and reports its frames, the worst among them and the worst of
// the colonisation moment (the fireworks and the celebration).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Flight/FlyingData.h"
#include "Frame/AppDelegate.h"
#include "Frame/GamePlayScene.h"
#include "Planet/PlanetViewLayer.h"
#include "State/PlanetManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/platform/headless/HeadlessView.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include "frame_costs.h"

using namespace e2d;

namespace {

constexpr int64_t kStart = 1700000000;

HeadlessView* view() {
    static HeadlessView* v = [] {
        FileUtils::getInstance()->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
        // A throw-away data folder: the benchmark never touches a player's saves.
        char pattern[] = "/tmp/orvane-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) FileUtils::getInstance()->setWritablePath(made);
        HeadlessView* created = HeadlessView::create(720, 1280);
        if (created) created->retain();
        return created;
    }();
    return v;
}

// One frame of 1/60 s with the clock; texture loads are finished first, so runs are repeatable.
void frame() {
    if (TextureCache* cache = TextureCache::peekInstance()) {
        while (cache->getPendingAsyncCount() > 0)
            if (cache->processAsyncCompletions() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Clock::advance(17);
    Director::getInstance()->mainLoop(1.0f / 60.0f);
}

void resetState() {
    PlanetManageData::destroyInstance();
    SatelliteManageData::destroyInstance();
    UserPropertyData::destroyInstance();
    FlyingData::destroyInstance();
}

bool startScene() {
    Director* director = Director::getInstance();
    director->setOpenGLView(view());
    AppDelegate::setUpDisplay(view());
    Scene* scene = GamePlayScene::createScene();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

// A colony of 40 people with 100 gold and 10 refugees waiting, a chest due and a satellite placed.
bool openColony() {
    if (!view()) return false;
    Clock::setManual(kStart * 1000, 0);
    Random::seed(7);
    resetState();
    auto* manage = PlanetManageData::getInstance();
    PlanetData* colony = manage->getPlanetData(1001);
    colony->doColonize(colony->colonize.need);
    colony->people = 40;
    colony->goldProduction = 100;
    colony->refugee = 10;
    manage->updateFilterRefugee();
    manage->updateLandingPlanet(size_t(colony->getInfo()->index));
    SatelliteManageData::getInstance()->getSatellites().begin()->second->setPlanetId(1001);
    // No welcome page over the planet: it is not part of the planet's steady state.
    manage->closeFirstLaunch();
    if (!startScene()) return false;
    for (int i = 0; i < 60 * 4 && !(PlanetViewLayer::instance && PlanetViewLayer::instance->isPlanetBuilt());
         ++i)
        frame();
    PlanetViewLayer* layer = PlanetViewLayer::instance;
    if (!layer) return false;
    for (int i = 0; i < 60 * 3; ++i)
        frame();
    // The crowd grows to its full 30 (each count is drawn anew, never shrinking).
    for (int i = 0; i < 1000 && layer->getWalkers().size() < 30; ++i)
        layer->updatePeople();
    for (int i = 0; i < 60 * 4; ++i)
        frame();  // the refugees have shrunk in, the chest has faded in
    return layer->getWalkers().size() == 30 && layer->getCoins().size() == 33 &&
           layer->getRefugees().size() == 10 && layer->getChests().size() == 1 &&
           layer->getSatellites().size() == 1;
}

void measureFrames(benchmark::State& state) {
    Director* director = Director::getInstance();
    bench::FrameCosts costs(state);
    int drawMin = INT32_MAX, drawMax = 0;
    std::vector<int> draws;
    draws.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        const long made = costs.measure(frame);
        glFinish();
        if (made > 0 && std::getenv("PLANET_BENCH_TRACE"))
            std::fprintf(stderr, "frame %zu allocs %ld\n", draws.size(), made);
        const int drawCalls = director->getRenderer()->getDrawCalls();
        drawMin = std::min(drawMin, drawCalls);
        drawMax = std::max(drawMax, drawCalls);
        draws.push_back(drawCalls);
    }
    bench::reportSpread(state, "main_cpu_", costs.cpuMs);
    costs.reportAllocations(state);
    state.counters["frames"] = benchmark::Counter(double(costs.cpuMs.size()));
    std::sort(draws.begin(), draws.end());
    state.counters["draw_calls_min"] = benchmark::Counter(drawMin);
    state.counters["draw_calls_p50"] = benchmark::Counter(draws.empty() ? 0 : draws[draws.size() / 2]);
    state.counters["draw_calls_max"] = benchmark::Counter(drawMax);
}

// The whole planet screen: the layer and the planet list panel over it.
void BM_PlanetScreenSteadyFrame(benchmark::State& state) {
    if (!openColony()) {
        state.SkipWithError("no headless view, or the colony did not show its full crowd");
        return;
    }
    measureFrames(state);
    Director::destroyInstance();
}
BENCHMARK(BM_PlanetScreenSteadyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1200);

// The planet layer alone: the panel taken away.
void BM_PlanetLayerSteadyFrame(benchmark::State& state) {
    if (!openColony()) {
        state.SkipWithError("no headless view, or the colony did not show its full crowd");
        return;
    }
    GamePlayScene::instance->getUIHolder()->removeAllChildren();
    for (int i = 0; i < 10; ++i)
        frame();
    measureFrames(state);
    Director::destroyInstance();
}
BENCHMARK(BM_PlanetLayerSteadyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1200);

// The same frame with the planet layer and the panel taken away: what the play scene costs around them.
void BM_PlaySceneWithoutPlanetFrame(benchmark::State& state) {
    if (!openColony()) {
        state.SkipWithError("no headless view or play scene");
        return;
    }
    GamePlayScene::instance->getLayerHolder()->removeAllChildren();
    GamePlayScene::instance->getUIHolder()->removeAllChildren();
    for (int i = 0; i < 10; ++i)
        frame();
    measureFrames(state);
    Director::destroyInstance();
}
BENCHMARK(BM_PlaySceneWithoutPlanetFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1200);

// A whole landing that colonises planet 1003, frame by frame from the flash to the buttons.
void BM_LandingColonisation(benchmark::State& state) {
    for (auto _ : state) {
        if (!view()) {
            state.SkipWithError("no headless view");
            return;
        }
        Clock::setManual(kStart * 1000, 0);
        Random::seed(7);
        resetState();
        auto* manage = PlanetManageData::getInstance();
        PlanetData* target = manage->getPlanetData(1003);
        target->doColonize(2);
        manage->refreahLastLaunch();
        manage->updateLandingPlanet(size_t(target->getInfo()->index));
        FlyingData::getInstance()->setPeopleOnFlight(target->colonize.need);
        if (!startScene()) {
            state.SkipWithError("no play scene");
            return;
        }
        frame();
        GamePlayScene::instance->viewLayerRocketLand();
        std::vector<double> all, celebration;
        // Build, zoom 1.6 s, arrival 3.04 s, colonise box 1.62 s, celebration 2.8 s, people box.
        const int celebrationFrom = int((1.6 + 3.04 + 1.62) * 60),
                  celebrationTo = celebrationFrom + int(2.8 * 60);
        for (int i = 0; i < 60 * 12; ++i) {
            const double start = bench::threadCpuMs();
            frame();
            const double ms = bench::threadCpuMs() - start;
            glFinish();
            all.push_back(ms);
            if (i >= celebrationFrom && i < celebrationTo) celebration.push_back(ms);
        }
        bench::reportSpread(state, "landing_", all);
        bench::reportSpread(state, "celebration_", celebration);
        // When the worst frames come, in seconds from the flash.
        const auto worst = std::max_element(all.begin(), all.end()) - all.begin();
        state.counters["landing_worst_at_s"] = double(worst) / 60.0;
        const auto worstCelebration =
            std::max_element(celebration.begin(), celebration.end()) - celebration.begin();
        state.counters["celebration_worst_at_s"] = double(celebrationFrom + worstCelebration) / 60.0;
        Director::destroyInstance();
    }
}
BENCHMARK(BM_LandingColonisation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
