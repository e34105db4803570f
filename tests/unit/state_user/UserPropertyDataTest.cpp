// The player's properties: defaults, the save file, the day roll-over and the daily helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "State/UserPropertyData.h"
#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"
#include "engine/base/Clock.h"
#include "support/RecordingHost.h"
#include "support/ScratchDir.h"

namespace {

// Checks the player's saved properties over simulated days and process restarts. The clock is set
// by hand to noon of a known day, so day numbers and second counts can be written out as exact
// values. A test changes the singleton, saves, and calls restart, which drops the singletons and
// loads the same files again; the recording host then holds just the events of the new start.
// Other tests write the save file themselves to see how odd contents are read.
constexpr int64_t kDay = 86400000;
// Noon of day 19700 since the epoch.
constexpr int64_t kNoon = 19700 * kDay + kDay / 2;

// The order matters: the tests compare the whole list, and the event at index i is matched with
// the daily counter numbered i.
const std::vector<std::string> kRollOverEvents = {
    "build_rocket_per_day",   "upgrade_rocket_per_day", "force_land_per_day",      "leader_press_p_per_day",
    "leader_press_f_per_day", "change_rocket_per_day",  "change_satellite_per_day"};

class UserProperty : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock has to be fixed before the first getInstance, since loading compares the saved
        // day with today. Noon leaves half a day on either side, so small clock steps do not
        // change the day number.
        e2d::Clock::setManual(kNoon, 0);
        host = RecordingHost::install();
    }
    void TearDown() override {
        // The instance goes while the host and the scratch folder still exist; the fixture's
        // members are destroyed only after TearDown.
        UserPropertyData::destroyInstance();
        HostServices::clear();
        e2d::Clock::setReal();
    }

    // A new process: every singleton is made again on the same files.
    UserPropertyData* restart() {
        // Pointers taken before this call are dead afterwards, so callers must use the returned
        // one. Unsaved changes are not carried over by the test; it has to save first.
        ScratchDir::resetSingletons();
        // Forgetting must come before getInstance, because loading can report the day events that
        // the tests then look for.
        host->forget();
        return UserPropertyData::getInstance();
    }

    std::string savedText() {
        std::string text;
        GameIOTools::unzipSecretFromFullPath(text, GameIOTools::getInstance()->getSavingPath("UserProperty"));
        return text;
    }

    // Writes a save file of this device with the given members.
    void writeSave(const std::string& membersJson) {
        rapidjson::Document doc;
        // A failed assertion here ends only this helper, not the test that called it.
        ASSERT_TRUE(parseJsonText(doc, "{" + membersJson + "}"));
        ASSERT_TRUE(GameIOTools::getInstance()->writeSavingData("UserProperty", doc));
    }

    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const auto& e : host->events())
            names.push_back(e.name);
        return names;
    }

    ScratchDir dir;
    std::shared_ptr<RecordingHost> host;
};

}  // namespace

TEST_F(UserProperty, FirstStartHasTheDefaultsReportsTheDayAndSavesAtOnce) {
    UserPropertyData* user = UserPropertyData::getInstance();
    EXPECT_EQ(user->getGold(), 3000);
    EXPECT_EQ(user->getDiamond(), 0);
    EXPECT_EQ(user->getFreeDiamondTime(), 3);
    EXPECT_EQ(user->getGuide(), 0);
    // The day number is the whole days in the clock's milliseconds: 19700.5 days gives 19700.
    EXPECT_EQ(user->getFirstLaunchDay(), 19700);
    EXPECT_EQ(user->getLastLaunchDay(), 19700);
    EXPECT_FALSE(user->isRateReward());

    // A fresh state counts as a new day, so the roll-over events are sent even on the first start,
    // all with a count of 0.
    EXPECT_EQ(eventNames(), kRollOverEvents);
    for (const auto& e : host->events()) {
        EXPECT_EQ(e.params, (std::map<std::string, std::string>{{"times", "0"}})) << e.name;
        EXPECT_EQ(e.value, 0);
    }
    // Compared as exact text, so the order and spelling of the keys are part of the file format
    // that existing saves depend on. The device code is the last member.
    EXPECT_EQ(
        savedText(),
        R"({"gold":3000,"diamond":0,"signDayPassed":0,"signDayLast":0,"first_launch_day":19700,)"
        R"("chest_last_time":0,"guide":0,"rateRaward":0,"freeDiamondTime":3,"last_launch_day":19700,)"
        R"("_log_build_rocket_per_day":0,"_log_upgrade_rocket_per_day":0,"_log_force_land_per_day":0,)"
        R"("_log_leader_press_p_per_day":0,"_log_leader_press_f_per_day":0,"_log_change_rocket_per_day":0,)"
        R"("_log_change_satellite_per_day":0,"user device":"test-device-0001"})");
}

TEST_F(UserProperty, EveryMemberSurvivesARestart) {
    UserPropertyData* user = UserPropertyData::getInstance();
    // Larger than 32 bits, so a gold value cut to an int in the setter, the file or the loader
    // would show.
    user->setGold(int64_t(1) << 40);
    user->addGold(-5);
    user->setDiamond(77);
    user->addDiamond(3);
    user->setSignDayPassed(4);
    // Adds one to the 4 set above and stores today, which gives the 5 and 19700 expected after the
    // restart.
    user->finishSignToday();
    user->updateChestTime();
    user->setGuide(6);
    user->setRateReward(true);
    user->setFreeDiamondTime(1);
    user->addDailyCount(UserPropertyData::kForceLand);  // saves
    user->addDailyCount(UserPropertyData::kForceLand);

    user = restart();
    EXPECT_EQ(user->getGold(), (int64_t(1) << 40) - 5);
    EXPECT_EQ(user->getDiamond(), 80);
    EXPECT_EQ(user->getSignDayPassed(), 5);
    EXPECT_EQ(user->getSignDayLast(), 19700);
    // The chest time is kept in seconds while the clock runs in milliseconds, hence the division
    // by 1000.
    EXPECT_EQ(user->getChestLastTime(), kNoon / 1000);
    EXPECT_EQ(user->getGuide(), 6);
    EXPECT_TRUE(user->isRateReward());
    EXPECT_EQ(user->getFreeDiamondTime(), 1);
    // Both counts are back although the test never calls saveData itself.
    EXPECT_EQ(user->getDailyCount(UserPropertyData::kForceLand), 2);
    EXPECT_TRUE(host->events().empty()) << "the same day rolls over only once";
}

TEST_F(UserProperty, ANewDayReportsYesterdaysCountsAndRestoresTheAllowance) {
    UserPropertyData* user = UserPropertyData::getInstance();
    for (int i = 0; i < UserPropertyData::kDailyCounterCount; ++i) {
        // Counter i is raised i + 1 times, so the first reports 1, the second 2 and so on.
        // Different numbers reveal counters that are swapped or reported under the wrong event.
        for (int n = 0; n <= i; ++n)
            user->addDailyCount(UserPropertyData::DailyCounter(i));
    }
    user->setFreeDiamondTime(0);
    user->saveData();

    // Two days pass at once, yet the events are expected only one time: the roll-over runs once
    // per start on a new day, not once per day missed.
    e2d::Clock::setManual(kNoon + 2 * kDay, 0);
    user = restart();
    // Asserted, not just expected, because the loop below indexes the events by counter.
    ASSERT_EQ(eventNames(), kRollOverEvents);
    auto events = host->events();
    for (int i = 0; i < UserPropertyData::kDailyCounterCount; ++i) {
        EXPECT_EQ(events[i].params.at("times"), std::to_string(i + 1)) << events[i].name;
        EXPECT_EQ(user->getDailyCount(UserPropertyData::DailyCounter(i)), 0);
    }
    // The allowance was saved as 0 and is back at 3, while the first launch day must stay at
    // 19700.
    EXPECT_EQ(user->getFreeDiamondTime(), 3);
    EXPECT_EQ(user->getLastLaunchDay(), 19702);
    EXPECT_EQ(user->getFirstLaunchDay(), 19700);

    user = restart();
    EXPECT_TRUE(host->events().empty());
    EXPECT_EQ(user->getLastLaunchDay(), 19702) << "the roll-over was saved";
}

TEST_F(UserProperty, ASaveOfAnotherDeviceLoadsAsAFreshState) {
    UserPropertyData* user = UserPropertyData::getInstance();
    user->setGold(99);
    user->setGuide(8);
    user->saveData();
    // Changed before the restart, so the loader finds the old device code in the file and the new
    // one on the host.
    host->deviceCode = "someone-else";
    user = restart();
    EXPECT_EQ(user->getGold(), 3000);
    EXPECT_EQ(user->getGuide(), 0);
    // The rejected file's last launch day is not used either, so this start counts as a new day
    // although the clock has not moved.
    EXPECT_EQ(eventNames(), kRollOverEvents);
    EXPECT_NE(savedText().find(R"("user device":"someone-else")"), std::string::npos)
        << "overwritten at once";
}

TEST_F(UserProperty, MissingOrMistypedKeysKeepTheirDefaults) {
    // Today as the last launch day keeps the roll-over out of the way. Otherwise the 3 free
    // diamonds below could come from a new day instead of the default.
    writeSave(R"("gold":12,"signDayPassed":2,"guide":4,"last_launch_day":19700)");
    UserPropertyData* user = restart();
    EXPECT_EQ(user->getGold(), 12);
    EXPECT_EQ(user->getDiamond(), 0);
    EXPECT_EQ(user->getSignDayPassed(), 2);
    EXPECT_EQ(user->getGuide(), 4);
    EXPECT_EQ(user->getFreeDiamondTime(), 3);

    struct Case {
        const char* json;
        int64_t gold;
        int signDayLast;
        int guide;
        bool rate;
    };
    // In the first row 4294967301 is 2^32 + 5, so its low 32 bits give the expected 5, and a rate
    // value of 5 reads as true because it is not 0.
    const Case cases[] = {
        // 64-bit readers take any integer; 32-bit members from 64-bit keep the low 32 bits.
        {R"("gold":-9000000000,"signDayLast":4294967301,"guide":2,"rateRaward":5)", -9000000000LL, 5, 2,
         true},
        // A 32-bit member refuses an integer out of its range; text and fractions are ignored.
        {R"("gold":"12","signDayLast":1.5,"guide":4294967296,"rateRaward":"1")", 3000, 0, 0, false},
        {R"("gold":null,"signDayLast":true,"guide":[1],"rateRaward":0)", 3000, 0, 0, false},
    };
    for (const auto& c : cases) {
        // Each case replaces the whole file, so nothing from the case before can leak into this
        // one. The day is added for the same reason as above.
        writeSave(std::string(c.json) + R"(,"last_launch_day":19700)");
        user = restart();
        EXPECT_EQ(user->getGold(), c.gold) << c.json;
        EXPECT_EQ(user->getSignDayLast(), c.signDayLast) << c.json;
        EXPECT_EQ(user->getGuide(), c.guide) << c.json;
        EXPECT_EQ(user->isRateReward(), c.rate) << c.json;
    }
}

TEST_F(UserProperty, SignInCountsOncePerDay) {
    UserPropertyData* user = UserPropertyData::getInstance();
    EXPECT_TRUE(user->needSignToday());
    user->finishSignToday();
    // The second call on the same day must leave the count at 1.
    user->finishSignToday();
    EXPECT_EQ(user->getSignDayPassed(), 1);
    EXPECT_FALSE(user->needSignToday());
    // No restart here: the running object has to notice the new day from the clock by itself.
    e2d::Clock::advance(kDay);
    EXPECT_TRUE(user->needSignToday());
    user->finishSignToday();
    EXPECT_EQ(user->getSignDayPassed(), 2);
    EXPECT_EQ(user->getSignDayLast(), 19701);
}

TEST_F(UserProperty, TheChestReturnsMoreThan600SecondsLater) {
    UserPropertyData* user = UserPropertyData::getInstance();
    // A fresh save has a chest time of 0, which lies far more than 600 seconds before the test's
    // clock.
    EXPECT_TRUE(user->haveChest());
    user->updateChestTime();
    EXPECT_FALSE(user->haveChest());
    e2d::Clock::advance(600 * 1000);
    EXPECT_FALSE(user->haveChest()) << "exactly 600 seconds is not enough";
    // At 601 seconds the wait is over; the comparison is strictly greater than 600.
    e2d::Clock::advance(1000);
    EXPECT_TRUE(user->haveChest());
}

TEST_F(UserProperty, GoldAndDiamondViewsGetTheCurrentValues) {
    UserPropertyData* user = UserPropertyData::getInstance();
    std::vector<int64_t> gold, diamonds;
    struct Display : e2d::Ref {};
    Display display;
    // The same node is registered in both lists, which must stay independent of each other.
    user->getGoldRefresh()->insertCallback(&display, [&](int64_t v) { gold.push_back(v); });
    user->getDiamondRefresh()->insertCallback(&display, [&](int64_t v) { diamonds.push_back(v); });
    user->addGold(500);
    user->refreashGoldView();
    user->addDiamond(2);
    user->refreshDiamondView();
    // Exactly one entry each: neither inserting the callback nor adding gold calls the view, only
    // the refresh does, and it passes the new total of 3000 + 500.
    EXPECT_EQ(gold, std::vector<int64_t>{3500});
    EXPECT_EQ(diamonds, std::vector<int64_t>{2});
}
