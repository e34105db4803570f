// The planet economy with the shipped tables: the per-second step, the first step after a long
// absence, and saving the planets.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "Data/PlanetInfo.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "Storage/GameIOTools.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

// Times the economy's catch-up and saving on a manual clock and a fixed random seed, so that runs
// are repeatable. All files go to a temporary folder that is removed at exit. Every benchmark
// begins with freshEconomy, which drops the old state and its saves and colonises planets; it then
// moves the clock by hand and calls the time logic or the save. This start time is in seconds,
// while the clock takes milliseconds.
constexpr int64_t kStart = 1700000000;

struct Sandbox {
    Sandbox() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/orvane-bench-XXXXXX";
        dir = std::string(mkdtemp(pattern)) + "/";
        auto* fu = e2d::FileUtils::getInstance();
        fu->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
        fu->setWritablePath(dir);
        // Keeps lower-level log output from adding to the measured times.
        e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    }
    ~Sandbox() { e2d::FileUtils::getInstance()->removeDirectory(dir); }
    std::string dir;
};

Sandbox& sandbox() {
    // Built on the first call, which freshEconomy makes before it touches any game data, so the
    // paths are set in time.
    static Sandbox s;
    return s;
}

// A fresh economy with the first `colonies` colonisable planets colonised, at kStart.
PlanetManageData* freshEconomy(int colonies) {
    sandbox();
    // The old instance must go and its saves be deleted before getInstance below; otherwise the
    // previous colonies would carry over.
    PlanetManageData::destroyInstance();
    e2d::FileUtils::getInstance()->removeDirectory(GameIOTools::getInstance()->getDataRootPath() +
                                                   "UserData");
    GameIOTools::destoryInstance();  // made again, with its folders, on next use
    e2d::Clock::setManual(kStart * 1000, 0);
    e2d::Random::seed(42);
    PlanetManageData* m = PlanetManageData::getInstance();
    int done = 0;
    for (const auto& [id, planet] : m->getPlanets()) {
        // Tested first, so 0 colonises nothing. If there are too few colonisable planets, the loop
        // simply ends with fewer.
        if (done == colonies) break;
        if (planet->getType() != PlanetInfo::Colonisable) continue;
        planet->doColonize(planet->colonize.need + 20);
        ++done;
    }
    return m;
}

void BM_UpdateTimeLogic60Colonies(benchmark::State& state) {
    PlanetManageData* m = freshEconomy(60);
    for (auto _ : state) {
        // The economy is not reset between iterations, so it ages by one second with each.
        e2d::Clock::advance(1000);
        m->updateTimeLogic();
    }
    state.counters["colonies"] = m->getColonizePlanets();
}
BENCHMARK(BM_UpdateTimeLogic60Colonies);

// 61 colonies make the refugee interval one second: 30 days closed are 2.6 million intervals.
void BM_FirstUpdateAfter30Days61Colonies(benchmark::State& state) {
    const bool autoRescue = state.range(0) != 0;
    int64_t intervals = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Rebuilt untimed for every iteration, because a single update uses up the whole absence.
        PlanetManageData* m = freshEconomy(61);
        if (autoRescue) m->refreshAutoRescueTime();  // the first 8 hours rescue every arrival
        const uint32_t before = m->refugeeLastTime;
        // 30 days are 2,592,000,000 ms, more than a 32-bit int holds, hence the LL on the first
        // factor.
        e2d::Clock::advance(30LL * 86400 * 1000);
        state.ResumeTiming();
        m->updateTimeLogic();
        // Seconds moved forward, which equals the number of intervals only because the interval is
        // one second here.
        intervals = m->refugeeLastTime - before;
    }
    state.counters["intervals"] = static_cast<double>(intervals);
}
BENCHMARK(BM_FirstUpdateAfter30Days61Colonies)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveData60Planets(benchmark::State& state) {
    PlanetManageData* m = freshEconomy(60);
    e2d::Clock::advance(3600 * 1000);
    // Settles one hour of game time first; the loop then saves the same state again and again.
    m->updateTimeLogic();
    for (auto _ : state)
        m->saveData();
    const std::string path = GameIOTools::getInstance()->getDataRootPath() + "UserData/PlanetManage.sav";
    state.counters["bytes"] = static_cast<double>(e2d::FileUtils::getInstance()->getFileSize(path));
    state.counters["planets"] = static_cast<double>(m->getPlanets().size());
}
BENCHMARK(BM_SaveData60Planets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
