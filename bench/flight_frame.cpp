// The busiest frame of a flight, headless at 720 x 1280: an eight-stage rocket blown up half a second
// into its launch, so that the debris of every part drifts among the launch smoke, the stones and the
// speed lines. Reports the main thread's CPU time per frame (with glFinish, so the software
// rasteriser's work is not counted on the main thread), draw calls, the heap allocations the main
// thread makes per frame, and what is on screen. A second benchmark gives drawless flights a second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <vector>

#include "Data/PlanetInfo.h"
#include "Data/RocketHeadInfo.h"
#include "Flight/FlightSimulator.h"
#include "Flight/RocketFlyLayer.h"
#include "Flight/RocketHead.h"
#include "Flight/RocketLaunchPrepare.h"
#include "Frame/AppDelegate.h"
#include "Frame/GamePlayScene.h"
#include "Physics/PhysicsFrameAnimation.h"
#include "Physics/PhysicsParticleView.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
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

HeadlessView* view() {
    static HeadlessView* v = [] {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
        char pattern[] = "/tmp/orvane-bench-flight-XXXXXX";
        if (const char* dir = mkdtemp(pattern)) files->setWritablePath(std::string(dir) + "/");
        HeadlessView* made = HeadlessView::create(720, 1280);
        if (made) made->retain();
        return made;
    }();
    return v;
}

void frame() {
    if (TextureCache* cache = TextureCache::peekInstance()) cache->processAsyncCompletions();
    Director::getInstance()->mainLoop(1.0f / 60.0f);
}

// A veteran's eight-stage rocket, launched and blown up, all its parts in pieces.
bool startBusiestFlight() {
    if (!view()) return false;
    Director* director = Director::getInstance();
    director->setOpenGLView(view());
    AppDelegate::setUpDisplay(view());
    // The seed whose flight has sixty stones.
    Random::seed(6);
    PlanetManageData* economy = PlanetManageData::getInstance();
    PlanetData* first = economy->getPlanetData(PlanetPool::getInstance()->findUnitByIndex(1));
    first->doColonize(first->colonize.need);
    PlanetData* home = economy->getCurrentPlanet();
    UserPropertyData* user = UserPropertyData::getInstance();
    while (!home->isRocketUpgradeMax()) {
        user->addGold(home->getUpgradeInfo()->price);
        home->doRocketUpgrade();
    }
    user->setGuide(8);
    economy->closeFirstLaunch();
    director->runWithScene(GamePlayScene::createScene());
    GamePlayScene::instance->viewLayerRocketLaunch();
    for (int i = 0; i < 120 && !(RocketLaunchPrepare::instance && RocketLaunchPrepare::instance->isShownUp());
         ++i)
        frame();
    for (int i = 0; i < 30; ++i)
        frame();
    view()->handleTouchBegin(0, 360, 580);
    view()->handleTouchEnd(0, 360, 580);
    // The launch smoke for half a second, then the explosion, part after part.
    for (int i = 0; i < 60; ++i)
        frame();
    if (!RocketHead::instance) return false;
    RocketHead::instance->boom();
    for (int i = 0; i < 200 && RocketHead::instance && RocketHead::instance->getBody(); ++i)
        frame();
    return RocketFlyLayer::instance != nullptr;
}

void countOnScreen(benchmark::State& state) {
    int stones = 0, debris = 0, smoke = 0;
    Node* container = RocketFlyLayer::instance->getFlightContainer();
    for (Node* child : container->getChildren()) {
        stones += dynamic_cast<PhysicsFrameAnimation*>(child) != nullptr;
        debris += dynamic_cast<PhysicsParticleView*>(child) != nullptr;
    }
    smoke = static_cast<int>(RocketFlyLayer::instance->getSmokeNode()->getChildrenCount());
    state.counters["stones"] = stones;
    state.counters["debris_groups"] = debris;
    state.counters["smoke_puffs"] = smoke;
}

void BM_BusiestFlightFrame(benchmark::State& state) {
    if (!startBusiestFlight()) {
        state.SkipWithError("no headless view or no flight");
        return;
    }
    countOnScreen(state);
    Director* director = Director::getInstance();
    bench::FrameCosts costs(state);
    int drawCalls = 0;
    for (auto _ : state) {
        costs.measure(frame);
        drawCalls = std::max(drawCalls, director->getRenderer()->getDrawCalls());
        glFinish();
    }
    bench::reportSpread(state, "main_cpu_", costs.cpuMs);
    costs.reportAllocations(state);
    state.counters["draw_calls_max"] = drawCalls;
    Director::destroyInstance();
}
// Thirty frames: the smoke is still thick and the debris spreading.
BENCHMARK(BM_BusiestFlightFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// Drawless flights of every rocket and stage count, tapped at 0.82 of each window, among the stones.
void BM_DrawlessFlights(benchmark::State& state) {
    FileUtils::getInstance()->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
    std::vector<std::pair<RocketHeadInfo*, int>> rockets;
    RocketHeadPool::getInstance()->forEach([&](RocketHeadInfo* rocket) {
        for (int stages = 1; stages <= static_cast<int>(rocket->getBodyCount()); ++stages)
            rockets.emplace_back(rocket, stages);
    });
    size_t next = 0;
    int64_t flights = 0;
    const double start = bench::threadCpuMs();
    for (auto _ : state) {
        FlightSimulator::Plan plan;
        plan.rocket = rockets[next].first;
        plan.stages = rockets[next].second;
        plan.tapAt = [](int) { return 0.82; };
        plan.seed = static_cast<uint64_t>(flights + 1);
        benchmark::DoNotOptimize(FlightSimulator::fly(plan).height);
        next = (next + 1) % rockets.size();
        ++flights;
    }
    const double cpuSeconds = (bench::threadCpuMs() - start) / 1e3;
    state.counters["flights_per_cpu_second"] = double(flights) / cpuSeconds;
}
BENCHMARK(BM_DrawlessFlights)->Unit(benchmark::kMillisecond)->Iterations(360);

}  // namespace
BENCHMARK_MAIN();
