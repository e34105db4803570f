// The web time of GameUtils: the fetch at start, the monotonic offset and the wt.atm file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "Frame/GameUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "support/ServerFixture.h"

namespace {
// Adds a counter for the web time event to the server fixture. Tests can also hang their own code
// on the event through onEvent, which is how they act in the middle of a dispatch.
class WebTimeTest : public ServerFixture {
  protected:
    // The base comes first, and the counter is cleared before the listener is added, so it holds
    // only events seen by this test.
    void SetUp() override {
        ServerFixture::SetUp();
        events = 0;
        listener = e2d::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            GameUtils::WEB_TIME_EVENT, [this](e2d::EventCustom*) {
                // Counts before calling onEvent, so an event raised from inside onEvent is counted
                // after the one that caused it.
                ++events;
                if (onEvent) onEvent();
            });
    }
    // The listener captures this and must be removed before the fixture dies. The clock goes back
    // to real time so that a frozen clock does not reach later tests, and the base is torn down
    // last.
    void TearDown() override {
        e2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        e2d::Clock::setReal();
        ServerFixture::TearDown();
    }

    // Stores each field as eight bytes, lowest byte first, whatever the byte order of the machine.
    // Four fields fill the usual 32 bytes; a smaller size cuts the end off to make a short file.
    static void writeFile(const std::vector<int64_t>& fields, size_t bytes = 32) {
        std::string path = GameUtils::webTimeFilePath();
        e2d::FileUtils::getInstance()->createDirectory(e2d::pathDirectory(path));
        std::string data;
        for (int64_t f : fields) {
            for (int i = 0; i < 8; ++i)
                data += static_cast<char>(static_cast<uint64_t>(f) >> (8 * i));
        }
        // With 31 the highest byte of the fourth field is lost; a size above the data would pad
        // with zero bytes.
        data.resize(bytes);
        FILE* file = std::fopen(path.c_str(), "wb");
        // This ends only the helper. The calling test goes on, with the failure recorded.
        ASSERT_NE(file, nullptr);
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    }
    // The reverse of writeFile. A tail shorter than eight bytes is ignored, so a cut file gives
    // fewer fields.
    static std::vector<int64_t> readFile() {
        e2d::Bytes bytes = e2d::FileUtils::getInstance()->getDataFromFile(GameUtils::webTimeFilePath());
        std::vector<int64_t> fields;
        for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            uint64_t v = 0;
            // The cast to unsigned char matters: a byte such as 0xFF held in a signed char would
            // widen to all ones and spoil the higher bytes of the field.
            for (int i = 0; i < 8; ++i)
                v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
            fields.push_back(static_cast<int64_t>(v));
        }
        return fields;
    }

    int events = 0;
    std::function<void()> onEvent;
    e2d::EventListenerCustom* listener = nullptr;
};

constexpr int64_t kWall = 1800000000000;  // the device's wall clock in these tests
constexpr int64_t kMono = 50000000;       // its monotonic clock: 50 000 s since it started
}  // namespace

TEST_F(WebTimeTest, TheFetchAtStartKeepsTheWebTimeAgainstTheMonotonicClock) {
    // The first GameUtils of this process: it asks the service as it is made.
    server.route("/ts.php", Server::Reply{200, "1700000000.25"});
    // The clock is frozen before the instance is made, so the reading tied to the answer is
    // exactly kMono.
    e2d::Clock::setManual(kWall, kMono);
    GameUtils* utils = GameUtils::getInstance();
    // Until the answer arrives, 0 stands for "no web time known", for the time itself as well as
    // for the day.
    EXPECT_EQ(utils->getWebBeginTime(), 0);
    EXPECT_EQ(utils->getWebTime(), 0);
    EXPECT_EQ(utils->getLocalDayByWebTime(), 0);
    EXPECT_TRUE(utils->isInRefreshWebTime());
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    EXPECT_FALSE(utils->isInRefreshWebTime());
    EXPECT_EQ(events, 1);
    // The service answers in seconds and the result is in milliseconds. The fraction is dropped:
    // 1700000000.25 gives 1700000000000, not 1700000000250.
    EXPECT_EQ(utils->getWebBeginTime(), 1700000000000);
    EXPECT_EQ(utils->getWebTime(), 1700000000000);
    // The order of the file: monotonic and wall clock when it was written, the web time, and the
    // monotonic reading that belongs to that web time. The first and last are equal here because
    // the clock stands still.
    EXPECT_EQ(readFile(), (std::vector<int64_t>{kMono, kWall, 1700000000000, kMono}));

    // The web time follows the monotonic clock, whatever the wall clock does.
    e2d::Clock::setManual(kWall - 86400000, kMono + 5000);
    // The wall clock went back a whole day, yet the result is the web time plus the 5000 ms that
    // passed on the monotonic clock.
    EXPECT_EQ(utils->getWebTime(), 1700000005000);
    int64_t zone = GameUtils::getTimeZone(false);
    // The zone is in hours, and the division counts whole local days. In zone 0 this moment is day
    // 19675; in zone +8 it is already day 19676.
    EXPECT_EQ(utils->getLocalDayByWebTime(), (1700000005000 + zone * 3600000) / 86400000);

    // A failed refresh keeps the time and hands 0 to its callback.
    server.route("/ts.php", Server::Reply{404, ""});
    std::vector<uint64_t> answers;
    utils->refreshWebTime([&answers](uint64_t t) { answers.push_back(t); }, 3);
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    // One callback with a single 0, so a caller can tell failure from an answer without looking at
    // the kept time.
    EXPECT_EQ(answers, (std::vector<uint64_t>{0}));
    EXPECT_EQ(utils->getWebTime(), 1700000005000);
    EXPECT_EQ(events, 1);
}

// Each case compares how far the two clocks moved since the file was written. 100 s against 109 s
// is still accepted, 100 s against 120 s is not.
TEST_F(WebTimeTest, TheFileIsTrustedOnlyWhileTheClocksRanTogether) {
    GameUtils* utils = GameUtils::getInstance();
    // The request made at the start has to be over first, or its answer could arrive during a case
    // and replace the time being checked.
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    const int64_t begin = 1650000000000;
    // Besides clock drift, the table covers a monotonic clock that restarted and now reads less
    // than the file, a short file, a zero web time, and values so large that plain subtraction
    // would overflow 64 bits.
    struct Case {
        const char* what;
        std::vector<int64_t> fields;
        size_t bytes;
        bool taken;
    } cases[] = {
        {"written 100 s ago, clocks together",
         {kMono - 100000, kWall - 100000, begin, kMono - 200000},
         32,
         true},
        {"clocks 9 s apart", {kMono - 100000, kWall - 109000, begin, kMono - 200000}, 32, true},
        {"wall clock changed by 20 s", {kMono - 100000, kWall - 120000, begin, kMono - 200000}, 32, false},
        {"written before a restart",
         {kMono + 900000000, kWall - 3600000, begin, kMono + 800000000},
         32,
         false},
        {"31 bytes", {kMono - 100000, kWall - 100000, begin, kMono - 200000}, 31, false},
        {"no web time in it", {kMono - 100000, kWall - 100000, 0, kMono - 200000}, 32, false},
        {"taken in the future", {kMono - 100000, kWall - 100000, begin, kMono + 1}, 32, false},
        {"extreme values", {INT64_MIN, INT64_MAX, INT64_MAX, INT64_MIN}, 32, false},
        {"extreme values, the other way", {INT64_MAX, INT64_MIN, 1, 0}, 32, false},
    };
    for (const auto& c : cases) {
        e2d::Clock::setManual(kWall, kMono);
        // Start from a known web time that the file may replace.
        server.route("/ts.php", Server::Reply{200, "1000"});
        utils->refreshWebTime(nullptr, 3);
        ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
        // The answer "1000" is in seconds, hence 1000000 ms. A refused file must leave exactly
        // this value.
        ASSERT_EQ(utils->getWebTime(), 1000000);
        writeFile(c.fields, c.bytes);
        // The fetch above raised an event of its own, so the count restarts here to hold only what
        // reading the file raises.
        events = 0;
        EXPECT_EQ(utils->refreshWebTimeFromSaveData(), c.taken) << c.what;
        EXPECT_EQ(events, c.taken ? 1 : 0) << c.what;
        // Time is added from the fourth field, not from the moment of writing: the reading is 200
        // s old, so the result is begin + 200000 although the file was written 100 s ago.
        EXPECT_EQ(utils->getWebTime(), c.taken ? begin + 200000 : 1000000) << c.what;
    }
    std::remove(GameUtils::webTimeFilePath().c_str());
    // An absent file is an ordinary refusal.
    EXPECT_FALSE(utils->refreshWebTimeFromSaveData());
}

// Pins the order of work around the event: the file's lock is not held during the dispatch, and
// after a fetch the dispatch comes before the write.
TEST_F(WebTimeTest, ListenersMayReadOrWriteTheFileWhileTheEventIsDispatched) {
    GameUtils* utils = GameUtils::getInstance();
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    e2d::Clock::setManual(kWall, kMono);
    writeFile({kMono - 1000, kWall - 1000, 1650000000000, kMono - 2000});
    // A listener that reads the file again (and so takes the file's lock) must not wait forever.
    int nested = 0;
    // Only the first event reads the file again. That read raises a second event, which just
    // counts; without the guard each read would start another.
    onEvent = [&] {
        if (nested++ == 0) utils->refreshWebTimeFromSaveData();
    };
    EXPECT_TRUE(utils->refreshWebTimeFromSaveData());
    // Two calls: the outer read's event and the one raised by the read nested inside it.
    EXPECT_EQ(nested, 2);
    // After a fetch the event comes before the file is written; a listener reading it finds the old one.
    server.route("/ts.php", Server::Reply{200, "1660000000"});
    // Starting at 1 keeps the listener from reading again, so this part sees only the fetch and
    // its write.
    nested = 1;
    utils->refreshWebTime(nullptr, 3);
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    EXPECT_EQ(readFile()[2], 1660000000000);
    // The lambda refers to locals of this test while the listener lives on until TearDown, so it
    // has to be let go here.
    onEvent = nullptr;
}

// Plays through the fallback in one refresh: an unusable answer hands 0 to the callback, and the
// callback reads the file.
TEST_F(WebTimeTest, WithoutAnAnswerTheStartFallsBackToTheFile) {
    // The start's own fallback: a 0 answer reads the file.
    GameUtils* utils = GameUtils::getInstance();
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    e2d::Clock::setManual(kWall, kMono);
    writeFile({kMono - 1000, kWall - 1000, 1640000000000, kMono - 1000});
    // The request itself succeeds with status 200; it is the text, not being a number, that makes
    // the answer count as 0.
    server.route("/ts.php", Server::Reply{200, "offline"});
    bool fellBack = false;
    utils->refreshWebTime(
        [&](uint64_t t) {
            if (t == 0) fellBack = utils->refreshWebTimeFromSaveData();
        },
        3);
    ASSERT_TRUE(e2d::test::pumpHttpUntilIdle());
    EXPECT_TRUE(fellBack);
    // The saved time plus the 1000 ms since its monotonic reading: 1640000000000 becomes
    // 1640000001000.
    EXPECT_EQ(utils->getWebTime(), 1640000001000);
}
