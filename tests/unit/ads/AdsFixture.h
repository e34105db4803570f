#pragma once
// A scripted ad network and a fixture around the ad controller: tables written into a fresh data
// folder (its Data/ copy wins over the packaged tables), a frozen clock that the test moves, the
// engine's frame run by hand, and the log kept for assertions.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Ads/AdsGroupController.h"
#include "Ads/AdsGroupPlatformTool.h"
#include "Frame/GameUtils.h"
#include "Platform/HostServices.h"
#include "Platform/PlatformBridge.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "support/ScratchDir.h"

// Runs the bridge's native events on the engine's thread at the start of the next frame, without ever
// waiting for that thread (as a real host's render-thread queue does).
class FrameBridgeHost : public HostPlatformBridge {
  public:
    void queryNativeEventOnGLThread() override {
        e2d::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            &PlatformBridge::queryNativeEvent);
    }
};

// Records every call as "method(platform,type,argument)" and answers isAdsReady from `loaded`, which
// the test fills (or which follows the reports when `autoAnswer` is set).
class ScriptedAdsHost : public HostAdsController {
  public:
    void doAdsInit(int platform, int type, const std::string& appID) override {
        record("doAdsInit", platform, type, appID);
    }
    void loadAds(int platform, int type, const std::string& placement) override {
        record("loadAds", platform, type, placement);
    }
    bool isAdsReady(int platform, int type, const std::string& placement) override {
        record("isAdsReady", platform, type, placement);
        std::lock_guard<std::mutex> lock(_mutex);
        return loaded.count(placement) != 0;
    }
    void showAds(int platform, int type, int unitID, const std::string& placement) override {
        record("showAds", platform, type, std::to_string(unitID) + "," + placement);
        std::lock_guard<std::mutex> lock(_mutex);
        loaded.erase(placement);
    }
    void doAdsClose(int platform, int type, const std::string& placement) override {
        record("doAdsClose", platform, type, placement);
    }
    void destroyAds(int platform, int type, const std::string& placement) override {
        record("destroyAds", platform, type, placement);
    }

    // The network finished loading a placement (it holds an ad) and reports it through the bridge.
    void fill(const std::string& placement) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            loaded.insert(placement);
        }
        PlatformBridge::callNativeVoid("onAdsReady", 0, placement);
    }
    void fail(const std::string& placement, bool noFill) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            loaded.erase(placement);
        }
        PlatformBridge::callNativeVoid("onAdsLoadError", noFill ? 1 : 0, placement);
    }
    void close(int unitID, bool rewarded) {
        PlatformBridge::callNativeVoid("onAdsClosed", unitID, rewarded ? "1" : "0");
    }

    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _calls;
    }
    // Only the calls of one method, as their argument texts.
    std::vector<std::string> calls(const std::string& method) {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<std::string> out;
        for (const auto& c : _calls)
            if (c.rfind(method + "(", 0) == 0)
                out.push_back(c.substr(c.rfind(',') + 1, c.size() - c.rfind(',') - 2));
        return out;
    }
    void forget() {
        std::lock_guard<std::mutex> lock(_mutex);
        _calls.clear();
    }

    std::set<std::string> loaded;
    // Calls that came from another thread than the one that made the host (the main thread).
    std::atomic<int> offMainThreadCalls{0};

  private:
    void record(const char* method, int platform, int type, const std::string& argument) {
        if (std::this_thread::get_id() != _mainThread) ++offMainThreadCalls;
        std::lock_guard<std::mutex> lock(_mutex);
        _calls.push_back(std::string(method) + "(" + std::to_string(platform) + "," + std::to_string(type) +
                         "," + argument + ")");
    }
    std::mutex _mutex;
    std::vector<std::string> _calls;
    const std::thread::id _mainThread = std::this_thread::get_id();
};

// A unit row in the packaged layout: the given fields ("\"type\": 2, \"prior\": 1") replace or add to
// the defaults.
inline std::string unitRow(int id, const std::string& placement, const std::string& extra = "") {
    std::map<std::string, std::string> fields = {
        {"id", std::to_string(id)}, {"name", "\"Unit" + std::to_string(id) + "\""},
        {"platform", "1"},          {"type", "1"},
        {"appID", "\"app\""},       {"placementID", "\"" + placement + "\""}};
    size_t begin = 0;
    while (begin < extra.size()) {
        size_t end = extra.find(',', begin);
        if (end == std::string::npos) end = extra.size();
        const std::string field = extra.substr(begin, end - begin);
        const size_t colon = field.find(':');
        const size_t q1 = field.find('"'), q2 = field.find('"', q1 + 1);
        fields[field.substr(q1 + 1, q2 - q1 - 1)] = field.substr(colon + 1);
        begin = end + 1;
    }
    std::string row = "\"u" + std::to_string(id) + "\": {";
    bool first = true;
    for (const auto& [name, value] : fields) {
        row += (first ? "\"" : ", \"") + name + "\": " + value;
        first = false;
    }
    return row + "}";
}

inline std::string queueRow(int id, int type, int subQueue, const std::string& order,
                            const std::string& extra = "") {
    return "\"q" + std::to_string(id) + "\": {\"id\": " + std::to_string(id) +
           ", \"type\": " + std::to_string(type) + ", \"subQueue\": " + std::to_string(subQueue) +
           ", \"order\": \"" + order + "\"" + (extra.empty() ? "" : ", " + extra) + "}";
}

inline std::string sceneRow(const std::string& name, int queue) {
    return "\"" + name + "\": {\"id\": \"" + name + "\", \"queueID\": " + std::to_string(queue) + "}";
}

inline std::string table(const std::vector<std::string>& rows) {
    std::string out = "{";
    for (size_t i = 0; i < rows.size(); ++i)
        out += (i ? ", " : "") + rows[i];
    return out + "}";
}

class AdsFixture : public ::testing::Test {
  protected:
    static constexpr int64_t kStartWallMs = 1700000000000;

    void SetUp() override {
        e2d::Clock::setManual(kStartWallMs, 5000000);
        AdsGroupController::destroyInstance();
        host = std::make_shared<ScriptedAdsHost>();
        HostServices::installAdsController(host);
        HostServices::installPlatformBridge(std::make_shared<FrameBridgeHost>());
        _previousSink = e2d::Log::setSink([this](e2d::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _log.push_back(line);
        });
        writeSetting("");
    }

    void TearDown() override {
        AdsGroupController::destroyInstance();
        HostServices::installAdsController(nullptr);
        HostServices::installPlatformBridge(nullptr);
        PlatformBridge::removeAllPlatformCallbacks();
        PlatformBridge::queryNativeEvent();
        GameUtils::getInstance()->closeMainThreadCheck();
        e2d::Director::destroyInstance();
        e2d::Log::setSink(_previousSink);
        e2d::Clock::setReal();
    }

    // Writes a packaged-layout table into the data root, where it wins over the packaged one.
    void writeTable(const std::string& name, const std::string& text) {
        auto* files = e2d::FileUtils::getInstance();
        const std::string dir = scratch.writable() + "Data/res/ads/";
        files->createDirectory(dir);
        ASSERT_TRUE(files->writeStringToFile(text, dir + name));
        files->purgeCachedEntries();
    }
    void writeSetting(const std::string& extraArgs, int version = 3,
                      const std::string& mainServer = "http://main/",
                      const std::string& secondServer = "http://second/") {
        writeTable("ads_setting.json", "{\"s\": {\"appID\": \"game\", \"mainServer\": \"" + mainServer +
                                           "\", \"secondServer\": \"" + secondServer +
                                           "\", \"versionNeed\": 1, \"version\": " + std::to_string(version) +
                                           ", \"controlVersion\": 7, \"extraArgs\": \"" + extraArgs + "\"}}");
    }
    // Writes the three tables and starts the ad library on them, as the host's initNative does.
    void build(const std::vector<std::string>& scenes, const std::vector<std::string>& queues,
               const std::vector<std::string>& units) {
        writeTable("ads_scene.json", table(scenes));
        writeTable("ads_group.json", table(queues));
        writeTable("ads_units.json", table(units));
        AdsGroupPlatformTool::getInstance()->init();
    }

    static AdsGroupController* controller() { return AdsGroupController::getInstance(); }

    // One engine frame: the main-thread queues, delays and actions.
    void frame(float dt = 1.0f / 60.0f) { e2d::Director::getInstance()->mainLoop(dt); }

    // Moves the clock on by one loading tick and waits until the queue's loading thread has done its
    // work for it (or ended), then runs a frame so that the loads it posted reach the host.
    void tick(AdsQueue* queue) {
        const uint64_t before = queue->getLoadingTicks();
        e2d::Clock::advance(1000);
        waitFor([&] { return queue->getLoadingTicks() > before || !queue->isLoadingThreadRunning(); });
        frame();
    }
    // Waits for the loading thread's first tick after load().
    void started(AdsQueue* queue) {
        waitFor([&] { return queue->getLoadingTicks() > 0 || !queue->isLoadingThreadRunning(); });
        frame();
    }
    template <class F>
    static void waitFor(F done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the loading thread did not answer";
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Log lines that contain the text.
    std::vector<std::string> logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(_logMutex);
        std::vector<std::string> out;
        for (const auto& line : _log)
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
    void forgetLog() {
        std::lock_guard<std::mutex> lock(_logMutex);
        _log.clear();
    }

    ScratchDir scratch;
    std::shared_ptr<ScriptedAdsHost> host;

  private:
    e2d::Log::Sink _previousSink;
    std::mutex _logMutex;
    std::vector<std::string> _log;
};
