#pragma once
// The packaged game (tables, sheets, animations) on a headless view with a fresh writable folder: every
// saved-state singleton is dropped before and after each test, the clock is frozen and the seed fixed,
// and a recording host takes the statistics and leaderboard calls.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Flight/FlyingData.h"
#include "Flight/RocketFlyCache.h"
#include "Platform/HostServices.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "Storage/GameIOTools.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "support/HeadlessViewEnv.h"
#include "support/RecordingHost.h"
#include "support/ScratchDir.h"

class FlightFixture : public ::testing::Test {
  protected:
    static constexpr int64_t kStart = 1700000000;

    void SetUp() override {
        E2D_REQUIRE_VIEW(720, 1280);
        host = RecordingHost::install();
        resetState();
        e2d::Clock::setManual(kStart * 1000, 0);
        e2d::Random::seed(11);
        for (const char* sheet : {"TexturePacker/GameRes-0", "TexturePacker/GameRes-1",
                                  "TexturePacker/GameRes-2", "TexturePacker/GameUI"})
            GameIOTools::getInstance()->loadFrameRes(sheet);
    }

    void TearDown() override {
        e2d::Director::destroyInstance();
        resetState();
        HostServices::clear();
        e2d::Clock::setReal();
    }

    static void resetState() {
        RocketFlyCache::get().clear();
        FlyingData::destroyInstance();
        PlanetManageData::destroyInstance();
        RocketManageData::destroyInstance();
        SatelliteManageData::destroyInstance();
        ScratchDir::resetSingletons();
    }

    // Frames of dt, the clock moving with them. Texture loads finish before the frame that hands them
    // over, so that their callbacks (and the random draws after them) fall on the same frames however
    // busy the machine is.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            _millis += double(dt) * 1000.0;
            const auto whole = static_cast<int64_t>(_millis);
            e2d::Clock::advance(whole);
            _millis -= static_cast<double>(whole);
            if (e2d::TextureCache* cache = e2d::TextureCache::peekInstance()) {
                while (cache->getPendingAsyncCount() > 0)
                    if (cache->processAsyncCompletions() == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            e2d::Director::getInstance()->mainLoop(dt);
        }
    }

    ScratchDir scratch;
    std::shared_ptr<RecordingHost> host;
    double _millis = 0.0;
};
