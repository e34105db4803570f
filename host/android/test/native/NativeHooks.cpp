// Test hooks of the JVM test: natives of org.orvane.jvmtest.NativeHooks that drive the game's side of
// the bridge (registering callbacks, worker threads handing work over, the host services, audio and
// ads calls, the string and map conversions) inside the loaded native library.
#include <jni.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HookRecord.h"
#include "Platform/AudioEffect.h"
#include "Platform/AudioHostServices.h"
#include "Platform/AudioMusic.h"
#include "Platform/HostServices.h"
#include "Platform/PlatformBridge.h"
#include "Platform/SdkLeaderBoard.h"
#include "Platform/SdkStatistics.h"
#include "Platform/SystemManager.h"
#include "Platform/jni/JniHelper.h"
#include "Platform/jni/JniHostServices.h"
#include "Platform/jni/PlatformToolsAndroid.h"
#include "Storage/DataCoder.h"
#include "Storage/GameIOTools.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"

namespace {
// Guards g_workerSeen only; g_record has a lock of its own and the counters are atomic.
std::mutex g_mutex;  // the workers' record
hooks::RecordedLines g_record;
// Holds the id of no thread until markRenderThread runs, so before that each piece of worker work
// counts as off the render thread.
std::atomic<std::thread::id> g_renderThread;
// Worker number to the sequence numbers of its work, in the order they ran. A worker with three
// pieces that kept their order leaves {0, 1, 2}.
std::map<int, std::vector<int>> g_workerSeen;
std::atomic<int> g_workerOffThread{0};
std::atomic<int> g_workerRan{0};
AudioMusic* g_music = nullptr;  // retained

void record(const std::string& line) {
    g_record.add(line);
}

using hooks::text;
}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_registerTestCallbacks(JNIEnv*, jclass) {
    // The size is in UTF-8 bytes: value 5 with "abc" answers 8, while a two-byte letter adds 2.
    PlatformBridge::regPlatformGetIntCallback("len",
                                              [](int v, const std::string& t) { return v + int(t.size()); });
    PlatformBridge::regPlatformGetBoolCallback("yes", [](int, const std::string& t) { return t == "yes"; });
    PlatformBridge::regPlatformGetStringCallback(
        "echo", [](int v, const std::string& t) { return t + "#" + std::to_string(v); });
    // Bytes that are no UTF-8 at all must still reach Java as a string.
    PlatformBridge::regPlatformGetStringCallback(
        "binary", [](int, const std::string&) { return std::string("a\xff\xfe\0b", 5); });
    // The return type is spelled out because a body that only throws would be deduced as void. The
    // exception travels up to guarded in the entry points, where Java gets the fallback.
    PlatformBridge::regPlatformGetStringCallback("throws", [](int, const std::string&) -> std::string {
        throw std::runtime_error("a callback that fails");
    });
    // The same name is registered twice with different lines, so the record shows which
    // registration answered.
    PlatformBridge::regPlatformVoidCallback(
        "onAdsReady", [](int v, const std::string& t) { record("first onAdsReady " + t); });
    PlatformBridge::regPlatformVoidCallback("onAdsReady",
                                            [](int v, const std::string& t) { record("onAdsReady " + t); });
    PlatformBridge::regPlatformVoidCallback("onAdsLoadError", [](int v, const std::string& t) {
        record("onAdsLoadError " + std::to_string(v) + " " + t);
    });
    PlatformBridge::regPlatformVoidCallback("onAdsClosed", [](int v, const std::string& t) {
        record("onAdsClosed " + std::to_string(v) + " " + t);
    });
    // The brackets keep an empty text or outer spaces visible in the recorded line.
    PlatformBridge::regPlatformVoidCallback("record", [](int v, const std::string& t) {
        record("record " + std::to_string(v) + " [" + t + "]");
    });
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_removeTestCallbacks(JNIEnv*, jclass) {
    PlatformBridge::removeAllPlatformCallbacks();
}

JNIEXPORT jobjectArray JNICALL Java_org_orvane_jvmtest_NativeHooks_takeRecord(JNIEnv* env, jclass) {
    return g_record.take(env);
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_markRenderThread(JNIEnv*, jclass) {
    // Must be called on the thread that is to count as the render thread, before startWorkers and
    // before the ads initialiser runs, as both compare against this id.
    g_renderThread = std::this_thread::get_id();
}

// Returns at once, without waiting for the threads or their work. Work left over from an earlier
// round would add to the fresh counts, so start a new round only after the last one has run. With
// 2 threads and 3 pieces each, the report should reach "ran 6".
JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_startWorkers(JNIEnv*, jclass, jint threads,
                                                                        jint each) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_workerSeen.clear();
    }
    g_workerOffThread = 0;
    g_workerRan = 0;
    // Plain native threads, as the ad loading threads are: the hand-off attaches them to call Java,
    // and they end detached.
    for (int who = 0; who < threads; ++who) {
        // Everything is captured by value, since the detached threads and the work they hand over
        // outlive this call.
        std::thread([who, each] {
            for (int i = 0; i < each; ++i) {
                PlatformBridge::activeNativeEventOnMainThread([who, i] {
                    if (std::this_thread::get_id() != g_renderThread.load()) ++g_workerOffThread;
                    {
                        std::lock_guard<std::mutex> lock(g_mutex);
                        g_workerSeen[who].push_back(i);
                    }
                    // Counted last, after the entry is in the map, so a reader that sees N finds
                    // at least N entries there.
                    ++g_workerRan;
                });
            }
        }).detach();
    }
}

// "ran N off M" and, for each worker whose work ran out of order, "order W".
JNIEXPORT jstring JNICALL Java_org_orvane_jvmtest_NativeHooks_workerReport(JNIEnv* env, jclass) {
    // The count is read before the map is locked, matching the order in which the work writes
    // them.
    std::string report =
        "ran " + std::to_string(g_workerRan.load()) + " off " + std::to_string(g_workerOffThread);
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& [who, seen] : g_workerSeen) {
        for (size_t i = 0; i < seen.size(); ++i) {
            // Each number must equal its position, so {0, 2, 1} fails at position 1 and the worker
            // is named once. A missing tail passes this test: {0, 1} out of three pieces shows
            // only in the "ran" count.
            if (seen[i] != int(i)) {
                report += " order " + std::to_string(who);
                break;
            }
        }
    }
    return JniHelper::newStringUTF8(env, report);
}

// Checks work queued from within work. The third line is added while the first piece runs, when
// the second is already waiting, so a queue that keeps its order records chain 1, 2, 3.
JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_queueChain(JNIEnv*, jclass) {
    PlatformBridge::addNativeEvent([] {
        record("chain 1");
        PlatformBridge::addNativeEvent([] { record("chain 3"); });
    });
    PlatformBridge::addNativeEvent([] { record("chain 2"); });
}

JNIEXPORT jint JNICALL Java_org_orvane_jvmtest_NativeHooks_pendingNativeEvents(JNIEnv*, jclass) {
    return jint(PlatformBridge::pendingNativeEventCount());
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_setAdsInit(JNIEnv*, jclass) {
    // Only stores the function; the line is recorded when the initialiser is run, and names the
    // thread it ran on.
    PlatformBridge::setAdsNativeInit([] {
        bool onRender = std::this_thread::get_id() == g_renderThread.load();
        record(std::string("ads init ") + (onRender ? "on the render thread" : "elsewhere"));
    });
}

// "device|language|net" from SystemManager over the Java system tool.
JNIEXPORT jstring JNICALL Java_org_orvane_jvmtest_NativeHooks_systemAnswers(JNIEnv* env, jclass) {
    SystemManager* system = SystemManager::getInstance();
    std::string answer =
        system->getDeviceCode() + "|" + system->getLanguage() + "|" + (system->isInternetOn() ? "on" : "off");
    return JniHelper::newStringUTF8(env, answer);
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_systemPages(JNIEnv* env, jclass, jstring toast) {
    SystemManager* system = SystemManager::getInstance();
    // A manual clock makes the gap between toasts exact however slow the machine is: the first two
    // see the same time, the third comes 2000 later.
    e2d::Clock::setManual(7000000000LL, 0);
    std::string t = text(env, toast);
    system->pushToast(t);
    system->pushToast("dropped: the same second");
    e2d::Clock::advance(2000);
    system->pushToast("two seconds later");
    // The clock is shared by the whole process, so it must be real again before anything else
    // reads it.
    e2d::Clock::setReal();
    system->pushRatePage();
    system->pushEmailPage("help@orvane.example");
    system->pushHttpPage("https://orvane.example/page?q=1&r=2");
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_statistics(JNIEnv*, jclass, jint burst) {
    SdkStatistics* stats = SdkStatistics::getInstance();
    stats->levelStart("planet-1");
    stats->levelFinish("planet-1");
    stats->levelFail("planet-2");
    stats->logEvent("empty", SdkStatistics::emptyMap, -1);
    // The index goes into both the map and the value, so event 2 carries "2" and 2 and a lost or
    // swapped event can be told apart. The name holds a two-byte UTF-8 letter to exercise the text
    // conversion.
    for (int i = 0; i < burst; ++i)
        stats->logEvent("burst", {{"i", std::to_string(i)}, {"name", "r\xC3\xA4kete"}}, i);
}

JNIEXPORT jint JNICALL Java_org_orvane_jvmtest_NativeHooks_statisticsInFlight(JNIEnv*, jclass) {
    return JniHostServices::statisticsInFlight();
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_leaderboard(JNIEnv* env, jclass, jint score,
                                                                       jstring board) {
    std::string b = text(env, board);
    SdkLeaderBoard::getInstance()->uploadScore(score, b);
    SdkLeaderBoard::getInstance()->openBoards(b);
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_activityLog(JNIEnv* env, jclass, jstring line) {
    GameIOTools::logEvent(text(env, line));
}

JNIEXPORT jobject JNICALL Java_org_orvane_jvmtest_NativeHooks_eventMap(JNIEnv* env, jclass,
                                                                       jobjectArray pairs) {
    std::map<std::string, std::string> map;
    jsize n = pairs ? env->GetArrayLength(pairs) : 0;
    // The array is a flat list of key, value, key, value. An odd last element is left out: with 5
    // elements the pairs are (0, 1) and (2, 3). A null array gives an empty map, and a repeated
    // key keeps its last value.
    for (jsize i = 0; i + 1 < n; i += 2) {
        auto k = static_cast<jstring>(env->GetObjectArrayElement(pairs, i));
        auto v = static_cast<jstring>(env->GetObjectArrayElement(pairs, i + 1));
        map[text(env, k)] = text(env, v);
        // Local references would otherwise pile up until the native returns, and a long array
        // could fill the VM's table.
        env->DeleteLocalRef(k);
        env->DeleteLocalRef(v);
    }
    return PlatformToolsAndroid::getEventMap(env, map);
}

// The text through convertJavaStrToCStr and back; "<null>" when getCString gives none.
JNIEXPORT jstring JNICALL Java_org_orvane_jvmtest_NativeHooks_roundTrip(JNIEnv* env, jclass, jstring s) {
    std::unique_ptr<char[]> copy = PlatformToolsAndroid::getCString(env, s);
    if (!copy) return JniHelper::newStringUTF8(env, "<null>");
    // This overload takes no JNIEnv, unlike the one behind text(), so both get exercised. The test
    // below only asks that the result starts with the C copy, because that copy ends at an
    // embedded zero.
    std::string viaDataCoder = DataCoder::convertJavaStrToCStr(s);
    // The C string ends at the first zero; the text goes on.
    if (viaDataCoder.rfind(copy.get(), 0) != 0) return JniHelper::newStringUTF8(env, "<differs>");
    return JniHelper::newStringUTF8(env, viaDataCoder);
}

JNIEXPORT jint JNICALL Java_org_orvane_jvmtest_NativeHooks_utf8Length(JNIEnv* env, jclass, jstring s) {
    // Counts bytes, not characters: a text of one star sign (U+2605) answers 3.
    return jint(DataCoder::convertJavaStrToCStr(env, s).size());
}

// Drives the host's audio players through the game's audio classes and the host interfaces.
JNIEXPORT jstring JNICALL Java_org_orvane_jvmtest_NativeHooks_audio(JNIEnv* env, jclass, jstring effectPath,
                                                                    jstring musicPath) {
    std::string report;
    // Objects autoreleased here are let go when the function returns, which is why the music
    // object is retained below.
    e2d::AutoreleasePool pool;
    auto effects = AudioHostServices::effect();
    // Without an effect service the ids fall back to -1 and 0, and the report reads "missing -1
    // sound 0 once 0 loop 0".
    int missing = effects ? effects->createEffect("/no/such/sound.ogg") : -1;
    int sound = effects ? effects->createEffect(text(env, effectPath)) : -1;
    int once = effects ? effects->playEffect(sound, 0) : 0;
    int loop = effects ? effects->playEffect(sound, -1) : 0;
    // The loop counts as playing only if its id is positive and differs from the first one's, so
    // two plays of one sound must get separate ids.
    report += "missing " + std::to_string(missing) + " sound " + std::to_string(sound > 0) + " once " +
              std::to_string(once > 0) + " loop " + std::to_string(loop > 0 && loop != once);
    if (effects) {
        effects->setGlobalVolume(0.25f);
        effects->pauseAllEffect();
        effects->stopEffect(once);
    }
    // The game's music object keeps its Java player until it is released.
    if (g_music) g_music->release();
    g_music = AudioMusic::createByPath(text(env, musicPath));
    g_music->retain();
    g_music->playMusic(true);
    AudioMusic::setGlobalVolume(0.5f);
    AudioMusic::pauseAllMusic();
    return JniHelper::newStringUTF8(env, report);
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_releaseMusic(JNIEnv*, jclass) {
    if (g_music) g_music->release();
    // Cleared so that a second call, or a later audio call, does not release the object again.
    g_music = nullptr;
    // Without a file there is no player, and the object stays silent.
    e2d::AutoreleasePool pool;
    AudioMusic::createByPath("/no/such/music.ogg")->playMusic(false);
}

// Nanoseconds per call of a native call into Java that answers a text (the system tool's language).
JNIEXPORT jdouble JNICALL Java_org_orvane_jvmtest_NativeHooks_javaCallNanos(JNIEnv*, jclass, jint count) {
    auto start = std::chrono::steady_clock::now();
    // Summing the lengths uses each answer and also proves that some text came back. A count of 0
    // leaves the sum at 0 and answers -1, so the division never sees zero.
    size_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += SystemManager::getInstance()->getLanguage().size();
    double nanos = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return sum > 0 ? nanos / count : -1.0;
}

JNIEXPORT void JNICALL Java_org_orvane_jvmtest_NativeHooks_adsCalls(JNIEnv*, jclass) {
    // Runs one ad through its whole life with the same numbers and id in each call. The readiness
    // is asked right after the load and only recorded; the show follows whatever the answer was.
    // With no controller installed nothing is recorded.
    auto ads = HostServices::adsController();
    if (!ads) return;
    ads->doAdsInit(3, 1, "app-\xE2\x98\x85");
    ads->loadAds(3, 1, "video-1");
    bool ready = ads->isAdsReady(3, 1, "video-1");
    record(std::string("isAdsReady ") + (ready ? "true" : "false"));
    ads->showAds(3, 1, 501, "video-1");
    ads->doAdsClose(3, 1, "video-1");
    ads->destroyAds(3, 1, "video-1");
}

}  // extern "C"
