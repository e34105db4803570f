#pragma once
// The packaged game (tables, sheets, animations) on a headless view with a fresh writable folder: every
// saved-state singleton is dropped before and after each test, the clock is frozen and the seed fixed,
// and a recording host takes the statistics and leaderboard calls.

#include <gtest/gtest.h>

#include <memory>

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

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            e2d::Director::getInstance()->mainLoop(dt);
    }

    ScratchDir scratch;
    std::shared_ptr<RecordingHost> host;
};
