// Saving and loading a realistic save document: the planet list of a player well into the game.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"

namespace {

// About the shape of "PlanetManage" after some weeks of play: 80 planets with their counters,
// boost timers and satellite slots.
void fillRealisticDocument(rapidjson::Document& doc) {
    // Makes the document an empty object again, so one document can be filled repeatedly.
    // AddMember does not look for an existing name, so without this a second fill would append a
    // second "planets" and so on.
    doc.SetObject();
    auto& a = doc.GetAllocator();
    // The fixed seed restarts the shared generator, so each call builds the same values and runs
    // stay comparable.
    e2d::Random::seed(7);
    rapidjson::Value planets(rapidjson::kArrayType);
    for (int id = 1; id <= 80; ++id) {
        rapidjson::Value p(rapidjson::kObjectType);
        p.AddMember("id", id, a);
        // Widened before multiplying, so the product is worked out in 64 bits.
        p.AddMember("_people_number", int64_t(e2d::Random::next()) * 1000, a);
        p.AddMember("_people_colonize", e2d::Random::range(0, 50000), a);
        p.AddMember("_gold_production", int64_t(e2d::Random::next()) * 37, a);
        p.AddMember("_last_gold_time", 1700000000 + e2d::Random::range(0, 900000), a);
        p.AddMember("_last_people_time", 1700000000 + e2d::Random::range(0, 900000), a);
        p.AddMember("_reward_index", e2d::Random::range(0, 3), a);
        p.AddMember("_is_colonized", e2d::Random::range(0, 1), a);
        p.AddMember("_rocket_level", e2d::Random::range(1, 40), a);
        rapidjson::Value satellites(rapidjson::kArrayType);
        for (int s = 0; s < 4; ++s)
            satellites.PushBack(e2d::Random::range(-1, 30), a);
        // AddMember and PushBack move their argument and leave it null, which is why `satellites`
        // and `p` are declared afresh for each planet.
        p.AddMember("_satellites", satellites, a);
        planets.PushBack(p, a);
    }
    doc.AddMember("planets", planets, a);
    doc.AddMember("landingPlanet", 17, a);
    doc.AddMember("_double_time", 1700003600, a);
    doc.AddMember("_auto_rescue_time", 1700007200, a);
    doc.AddMember("_refugee_number", 1234, a);
}

// Gives a benchmark a temporary save directory for as long as it is in scope. Declare it before
// calling GameIOTools::getInstance(), because both constructor and destructor drop the instance,
// and don't use a pointer to it after the scope ends.
struct Folder {
    Folder() {
        // A writable array, since mkdtemp replaces the XXXXXX in place.
        char pattern[] = "/tmp/orvane-bench-XXXXXX";
        path = std::string(mkdtemp(pattern)) + "/";
        e2d::FileUtils::getInstance()->setWritablePath(path);
        GameIOTools::destoryInstance();
    }
    ~Folder() {
        GameIOTools::destoryInstance();
        e2d::FileUtils::getInstance()->removeDirectory(path);
    }
    std::string path;
};

void BM_SaveRealisticDocument(benchmark::State& state) {
    Folder folder;
    GameIOTools* tools = GameIOTools::getInstance();
    rapidjson::Document doc;
    for (auto _ : state) {
        // Refilling the document is kept out of the measured time; only the write counts.
        state.PauseTiming();
        fillRealisticDocument(doc);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tools->writeSavingData("PlanetManage", doc));
    }
    // Filled once more so that json_bytes measures a complete document whatever the last write did
    // to it; the fixed seed makes it equal to the one saved.
    fillRealisticDocument(doc);
    state.counters["json_bytes"] = double(jsonToCompactText(doc).size());
    state.counters["file_bytes"] =
        double(e2d::FileUtils::getInstance()->getFileSize(tools->getSavingPath("PlanetManage")));
}
BENCHMARK(BM_SaveRealisticDocument)->Unit(benchmark::kMicrosecond);

// The same save without the file system: compact JSON, compression and coding.
void BM_EncodeRealisticDocument(benchmark::State& state) {
    rapidjson::Document doc;
    fillRealisticDocument(doc);
    // Outlives `coded`, which is destroyed on each pass, and so carries the last size to the
    // counter.
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> coded = GameIOTools::zipSecret(jsonToCompactText(doc));
        bytes = coded.size();
        benchmark::DoNotOptimize(coded.data());
    }
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_EncodeRealisticDocument)->Unit(benchmark::kMicrosecond);

void BM_LoadRealisticDocument(benchmark::State& state) {
    Folder folder;
    GameIOTools* tools = GameIOTools::getInstance();
    rapidjson::Document doc;
    fillRealisticDocument(doc);
    // Written once before the loop, so the timed part only reads.
    tools->writeSavingData("PlanetManage", doc);
    for (auto _ : state) {
        // A new document on each pass starts with no memory from the previous load; creating and
        // freeing it is part of the measured time.
        rapidjson::Document loaded;
        benchmark::DoNotOptimize(tools->readSavingData("PlanetManage", loaded));
    }
}
BENCHMARK(BM_LoadRealisticDocument)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
