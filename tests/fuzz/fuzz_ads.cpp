// Hostile bytes for the ad configuration: server order answers (checked, converted, stored and read
// back by a rebuild) and the packaged ad tables, with the queues they build walked the way showing and
// loading walk them.
//
// The first byte picks the reader; the rest is the input.
#include <rapidjson/document.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "Ads/AdsGroupController.h"
#include "Storage/JsonText.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

std::string g_tables;

bool setUp() {
    char pattern[] = "/tmp/orvane-fuzz-ads-XXXXXX";
    const char* dir = mkdtemp(pattern);
    std::string source = __FILE__;
    auto* files = e2d::FileUtils::getInstance();
    files->setResourceRoot(source.substr(0, source.rfind("tests/fuzz/")) + "content");
    files->setWritablePath(std::string(dir ? dir : "/tmp") + "/w");
    g_tables = files->getWritablePath() + "Data/res/ads/";
    files->createDirectory(g_tables);
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    e2d::Log::setSink([](e2d::LogLevel, const std::string&) {});
    return true;
}

// What showing and loading ask of every queue and unit.
void walk() {
    auto* c = AdsGroupController::getInstance();
    (void)c->describeState();
    (void)c->getInitUnits();
    for (const auto& [id, queue] : c->getQueues()) {
        for (int steps = 0; steps < 4; ++steps)
            (void)queue->getReadyUnit(steps);
        int n = queue->getUnitsCount(), size = queue->getSubQueue();
        for (int start = 0; start < n; start += size)
            for (int i = start; i < std::min(n, start + size); ++i) {
                const int k = queue->candidateIndex(i, start, std::min(n, start + size));
                if (k < 0 || k >= n) abort();
            }
        (void)queue->getLoadingProgress(nullptr, nullptr, nullptr);
    }
    for (const auto& [name, scene] : c->getScenes())
        (void)c->getAdsSceneQueueCountExcludePureAutoLoadUnitsQueue(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto* c = AdsGroupController::getInstance();
    auto* files = e2d::FileUtils::getInstance();
    if (selector % 2 == 0) {
        rapidjson::Document doc;
        if (parseJsonText(doc, text)) c->_onServerOrder(doc);
    } else {
        static const char* tables[] = {"ads_scene.json", "ads_group.json", "ads_units.json"};
        files->writeStringToFile(text, g_tables + tables[(selector >> 1) % 3]);
        files->purgeCachedEntries();
    }
    c->reloadStaticInfos();
    walk();
    return 0;
}
