// The platform bridge's registries and its native event queue, with real threads.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/HostServices.h"
#include "Platform/PlatformBridge.h"

namespace {
// The callback registries, the native event queue and the installed host are static state shared
// by the whole process, so the fixture clears them both before and after a test. Without that, a
// name registered by one test would answer in the next.
class PlatformBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatformBridge::removeAllPlatformCallbacks();
        // The queue is emptied by running it, so an event still waiting at TearDown executes after
        // the test body's locals are gone. A test whose events capture locals must therefore drain
        // the queue itself.
        PlatformBridge::queryNativeEvent();
        HostServices::clear();
    }
    void TearDown() override { SetUp(); }
};

// A render thread of its own that runs queryNativeEvent whenever the bridge asks for it.
class RenderThreadHost : public HostPlatformBridge {
  public:
    RenderThreadHost() {
        // Started in the constructor body, once the mutex, the condition variable and the flags
        // exist, because the new thread uses them at once.
        _thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(_mutex);
            for (;;) {
                // The predicate is checked before sleeping, so a request made before the thread
                // first gets here is not missed.
                _wake.wait(lock, [this] { return _asked > 0 || _stop; });
                // Stopping waits until no request is outstanding, so work asked for just before
                // destruction is still run.
                if (_asked == 0 && _stop) return;
                // Requests collapse: three asks before a wake-up leave _asked at 3, and one pass
                // serves them all. It is reset before the lock is released, so an ask arriving
                // during the pass raises it to 1 again and brings another pass.
                _asked = 0;
                // The events run unlocked, because one that makes the bridge ask again would reach
                // queryNativeEventOnGLThread, which takes this same non-recursive mutex.
                lock.unlock();
                PlatformBridge::queryNativeEvent();
                lock.lock();
            }
        });
    }
    // The flag is set under the mutex so that the thread cannot miss it between testing its
    // predicate and going to sleep, and the inner scope frees the mutex before the join. The last
    // reference must not be dropped on the render thread, which cannot join itself.
    ~RenderThreadHost() override {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    // Runs on the thread that hands work over, so it only records the request and wakes the render
    // thread. The events themselves never run here.
    void queryNativeEventOnGLThread() override {
        ++askCount;
        std::lock_guard<std::mutex> lock(_mutex);
        ++_asked;
        _wake.notify_all();
    }
    // Meaningful while the thread is joinable; the tests copy it before handing over any work.
    std::thread::id id() const { return _thread.get_id(); }

    std::atomic<int> askCount{0};

  private:
    std::mutex _mutex;
    std::condition_variable _wake;
    int _asked = 0;
    bool _stop = false;
    std::thread _thread;
};
}  // namespace

TEST_F(PlatformBridgeTest, UnknownNamesAnswerNothingAndRegisteredOnesGetTheirArguments) {
    EXPECT_EQ(PlatformBridge::getNativeInt("nobody", 5, "x"), 0);
    EXPECT_FALSE(PlatformBridge::getNativeBool("nobody", 5, "x"));
    EXPECT_EQ(PlatformBridge::getNativeString("nobody", 5, "x"), "");
    PlatformBridge::callNativeVoid("nobody", 5, "x");

    std::vector<std::string> heard;
    PlatformBridge::regPlatformGetIntCallback("len",
                                              [](int v, const std::string& t) { return v + int(t.size()); });
    PlatformBridge::regPlatformGetBoolCallback("yes", [](int, const std::string& t) { return t == "yes"; });
    PlatformBridge::regPlatformGetStringCallback(
        "echo", [](int v, const std::string& t) { return t + "#" + std::to_string(v); });
    PlatformBridge::regPlatformVoidCallback(
        "onAdsReady", [&heard](int v, const std::string& t) { heard.push_back("first " + t); });
    // Registering a name again replaces its callable rather than adding a second listener, which
    // is why one call below leaves a single "second" entry.
    PlatformBridge::regPlatformVoidCallback(
        "onAdsReady", [&heard](int v, const std::string& t) { heard.push_back("second " + t); });
    // The integer and the text both arrive: 3 plus the four characters of "abcd" gives 7.
    EXPECT_EQ(PlatformBridge::getNativeInt("len", 3, "abcd"), 7);
    EXPECT_TRUE(PlatformBridge::getNativeBool("yes", 0, "yes"));
    EXPECT_FALSE(PlatformBridge::getNativeBool("yes", 0, "no"));
    // The three escaped bytes are one UTF-8 character. They must come back unchanged, and the
    // negative number must keep its sign.
    EXPECT_EQ(PlatformBridge::getNativeString("echo", -2, "\xE2\x82\xAC"), "\xE2\x82\xAC#-2");
    PlatformBridge::callNativeVoid("onAdsReady", 0, "placement-1");
    EXPECT_EQ(heard, (std::vector<std::string>{"second placement-1"}));
    // Registries are separate: a name in one is unknown to the others.
    EXPECT_EQ(PlatformBridge::getNativeString("len", 3, "abcd"), "");
    PlatformBridge::removePlatformGetIntCallback("len");
    // Removing a name that is not there must pass quietly.
    PlatformBridge::removePlatformGetIntCallback("never registered");
    PlatformBridge::removePlatformVoidCallback("onAdsReady");
    EXPECT_EQ(PlatformBridge::getNativeInt("len", 3, "abcd"), 0);
    PlatformBridge::callNativeVoid("onAdsReady", 0, "placement-2");
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(PlatformBridgeTest, ACallableMayChangeTheRegistriesWhileItRuns) {
    int calls = 0;
    // The callable erases its own entry and adds to another registry in mid-call. The bridge must
    // therefore not hold a non-recursive lock across the call, nor run the stored object in place,
    // since erasing it would destroy the closure while it executes.
    PlatformBridge::regPlatformVoidCallback("once", [&calls](int, const std::string&) {
        ++calls;
        PlatformBridge::removePlatformVoidCallback("once");
        PlatformBridge::regPlatformGetIntCallback("after", [](int, const std::string&) { return 9; });
    });
    PlatformBridge::callNativeVoid("once", 0, "");
    PlatformBridge::callNativeVoid("once", 0, "");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(PlatformBridge::getNativeInt("after", 0, ""), 9);
}

TEST_F(PlatformBridgeTest, TheQueueRunsInOrderIncludingWorkAddedByWork) {
    PlatformBridge::queryNativeEvent();  // empty: returns at once
    std::vector<int> order;
    // Event 1 queues 3 while 2 is already waiting, so 3 lands behind it. The single
    // queryNativeEvent call below must keep going until the queue is empty, not stop at the two
    // events it began with.
    PlatformBridge::addNativeEvent([&order] {
        order.push_back(1);
        PlatformBridge::addNativeEvent([&order] { order.push_back(3); });
    });
    PlatformBridge::addNativeEvent([&order] { order.push_back(2); });
    // A null event is dropped on entry, so the count below is 2 and not 3.
    PlatformBridge::addNativeEvent(nullptr);
    EXPECT_EQ(PlatformBridge::pendingNativeEventCount(), 2u);
    PlatformBridge::queryNativeEvent();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PlatformBridge::pendingNativeEventCount(), 0u);
}

TEST_F(PlatformBridgeTest, TwoWorkersHandingOverAtOnceLoseNothingAndKeepTheirOrder) {
    auto host = std::make_shared<RenderThreadHost>();
    HostServices::installPlatformBridge(host);
    constexpr int kEach = 2000;
    std::mutex seenMutex;
    std::map<int, std::vector<int>> seen;
    std::atomic<int> offThread{0};
    std::atomic<int> ran{0};
    const std::thread::id render = host->id();
    auto worker = [&](int who) {
        for (int i = 0; i < kEach; ++i) {
            // who and i are copied because the loop has moved on by the time the event runs. The
            // rest is captured by reference and must outlive the render thread's work.
            PlatformBridge::activeNativeEventOnMainThread([&, who, i] {
                if (std::this_thread::get_id() != render) ++offThread;
                // Keeps the map intact even if events ran on several threads, the very case
                // offThread counts.
                std::lock_guard<std::mutex> lock(seenMutex);
                seen[who].push_back(i);
                // Raised after the push, so a total of 4000 means that every number has been
                // recorded.
                ++ran;
            });
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    // Gives up after 5000 sleeps of at least a millisecond, so a lost wake-up ends in a failed
    // assertion instead of a hang.
    for (int spins = 0; ran.load() < 2 * kEach && spins < 5000; ++spins)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The services' reference has to go first, or resetting host would not destroy it. Once the
    // thread is joined, seen can be read below without its mutex.
    HostServices::clear();
    host.reset();  // joins the render thread
    ASSERT_EQ(ran.load(), 2 * kEach);
    EXPECT_EQ(offThread.load(), 0);
    // Order is promised within each worker only; how the two sequences interleave is left open.
    for (int who : {0, 1}) {
        ASSERT_EQ(seen[who].size(), size_t(kEach));
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(seen[who][i], i) << "worker " << who;
    }
}

TEST_F(PlatformBridgeTest, TheAdLibraryStartsOnTheRenderThreadWhenTheHostIsReady) {
    // The game's ad library registers its start when it loads; this test starts without one.
    PlatformBridge::setAdsNativeInit(nullptr);
    PlatformBridge::runAdsNativeInit();  // nothing set: a log line and nothing queued
    EXPECT_EQ(PlatformBridge::pendingNativeEventCount(), 0u);
    auto host = std::make_shared<RenderThreadHost>();
    HostServices::installPlatformBridge(host);
    std::atomic<bool> started{false};
    std::atomic<bool> onRender{false};
    const std::thread::id render = host->id();
    PlatformBridge::setAdsNativeInit([&] {
        // Stored before started, because the wait below ends on started and onRender must be final
        // by then.
        onRender = std::this_thread::get_id() == render;
        started = true;
    });
    PlatformBridge::runAdsNativeInit();
    for (int spins = 0; !started && spins < 2000; ++spins)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(started);
    EXPECT_TRUE(onRender);
    EXPECT_GE(host->askCount.load(), 1);
    // The start function refers to this test's locals and the fixture does not reset it, so it is
    // taken out before they go.
    PlatformBridge::setAdsNativeInit(nullptr);
    HostServices::clear();
}
