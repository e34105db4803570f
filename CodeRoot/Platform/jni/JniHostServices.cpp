/*
 * Turns calls on the engine's host interfaces into JNI calls on Java classes. Each call follows
 * one path: look up the method by class, name and signature, convert texts to local Java strings,
 * make the call, then clear any Java exception so that it can't leak into the next JNI call. Three
 * helpers carry the common shapes, and the classes spell the path out themselves where arguments
 * or results differ. install() hands one object of each class to the registries. The state shared
 * across threads is the mutex and the counter that serialise and count the statistics calls.
 */
#include "Platform/jni/JniHostServices.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

#include "Platform/AudioHostServices.h"
#include "Platform/HostServices.h"
#include "Platform/jni/JniHelper.h"
#include "Platform/jni/PlatformToolsAndroid.h"
#include "engine/base/Log.h"

namespace {
using Method = JniHelper::Method;

// A local Java string for the length of a call.
class JString {
  public:
    // The string may come back null, so users test get() before the call. The env belongs to one
    // thread, so a JString must stay on the thread that made it.
    JString(JNIEnv* env, const std::string& text) : _env(env), _string(JniHelper::newStringUTF8(env, text)) {}
    ~JString() {
        if (_string) _env->DeleteLocalRef(_string);
    }
    // A copy would delete the same local reference twice.
    JString(const JString&) = delete;
    JString& operator=(const JString&) = delete;
    jstring get() const { return _string; }

  private:
    JNIEnv* _env;
    jstring _string;
};

// The arguments pass through C varargs, where nothing checks them against the signature. Each must
// already have its JNI type, so callers cast first: a volume goes in as jfloat for "(F)V".
template <class... Args>
void callStaticVoid(const char* className, const char* name, const char* signature, Args... args) {
    Method m = JniHelper::getStaticMethodInfo(className, name, signature);
    if (!m) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID, args...);
    JniHelper::clearException(m.env);
}

// A static void method taking one text.
void callStaticVoidText(const char* className, const char* name, const std::string& text) {
    Method m = JniHelper::getStaticMethodInfo(className, name, "(Ljava/lang/String;)V");
    if (!m) return;
    JString s(m.env, text);
    if (!s.get()) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID, s.get());
    JniHelper::clearException(m.env);
}

std::string callStaticText(const char* className, const char* name) {
    Method m = JniHelper::getStaticMethodInfo(className, name, "()Ljava/lang/String;");
    if (!m) return {};
    auto result = static_cast<jstring>(m.env->CallStaticObjectMethod(m.classID, m.methodID));
    // Must come before the copy: JNI permits few calls while an exception is pending, and the
    // result is then unusable.
    if (JniHelper::clearException(m.env)) return {};
    std::unique_ptr<char[]> copy = PlatformToolsAndroid::getCString(m.env, result);
    if (result) m.env->DeleteLocalRef(result);
    return copy ? std::string(copy.get()) : std::string();
}

class JniSystemTool : public HostSystemTool {
  public:
    std::string getDeviceCode() override { return callStaticText(kClass, "getDeviceCode"); }
    std::string getLanguageTag() override { return callStaticText(kClass, "getLanguageTag"); }
    bool getNetType() override {
        Method m = JniHelper::getStaticMethodInfo(kClass, "getNetType", "()Z");
        if (!m) return false;
        jboolean on = m.env->CallStaticBooleanMethod(m.classID, m.methodID);
        // clearException() stands first in the test so that it runs whatever the value is; after a
        // throw the returned boolean means nothing.
        return !JniHelper::clearException(m.env) && on == JNI_TRUE;
    }
    void viewRatePage() override { callStaticVoid(kClass, "viewRatePage", "()V"); }
    void toastText(const std::string& text) override { callStaticVoidText(kClass, "toastText", text); }
    void openEmail(const std::string& address) override { callStaticVoidText(kClass, "openEmail", address); }
    void openHTTPPage(const std::string& url) override { callStaticVoidText(kClass, "openHTTPPage", url); }

  private:
    static constexpr const char* kClass = JniHostServices::kSystemToolClass;
};

class JniLeaderBoard : public HostLeaderBoard {
  public:
    void uploadScore(int score, const std::string& boardId) override {
        Method m = JniHelper::getStaticMethodInfo(kClass, "uploadScore", "(ILjava/lang/String;)V");
        if (!m) return;
        JString board(m.env, boardId);
        if (!board.get()) return;
        m.env->CallStaticVoidMethod(m.classID, m.methodID, static_cast<jint>(score), board.get());
        JniHelper::clearException(m.env);
    }
    void openBoards(const std::string& boardId) override {
        callStaticVoidText(kClass, "openBoards", boardId);
    }

  private:
    static constexpr const char* kClass = JniHostServices::kLeaderBoardClass;
};

// The class name is given at run time, unlike the constants of the other classes, and is stored as
// a copy because each logEvent() looks the method up by it.
class JniActivity : public HostActivity {
  public:
    explicit JniActivity(std::string className) : _class(std::move(className)) {}
    void logEvent(const std::string& text) override { callStaticVoidText(_class.c_str(), "logEvent", text); }

  private:
    std::string _class;
};

// Statistics: each call on a thread of its own, attached for the call; one call at a time.
std::mutex g_statisticsMutex;
// Counts from before the thread is made until after its unlock, so zero means that no statistics
// thread holds or awaits the mutex.
std::atomic<int> g_statisticsInFlight{0};

// No lambda here captures this: the class name is a constant and the lock and counter are globals,
// so a running thread doesn't depend on the object still existing.
class JniStatistics : public HostStatisticsManager {
  public:
    void levelStart(const std::string& name) override { level("levelStart", name); }
    void levelFinish(const std::string& name) override { level("levelFinish", name); }
    void levelFail(const std::string& name) override { level("levelFail", name); }
    void logEvent(const std::string& name, const std::map<std::string, std::string>& params,
                  int value) override {
        start([name, params, value] {
            Method m = JniHelper::getStaticMethodInfo(kClass, "logEvent",
                                                      "(Ljava/lang/String;Ljava/util/HashMap;I)V");
            if (!m) return;
            // The Java objects are built on this thread, since local references and the env are
            // valid only on the thread they belong to; just the C++ copies cross over from the
            // caller.
            JString event(m.env, name);
            JniLocal map(m.env, PlatformToolsAndroid::getEventMap(m.env, params));
            if (!event.get() || !map.get()) return;
            m.env->CallStaticVoidMethod(m.classID, m.methodID, event.get(), map.get(),
                                        static_cast<jint>(value));
            JniHelper::clearException(m.env);
        });
    }

  private:
    static constexpr const char* kClass = JniHostServices::kStatisticsClass;

    void level(const char* method, const std::string& name) {
        // method is copied as a bare pointer, which holds up only because level() is given string
        // literals; name is copied whole.
        start([method, name] { callStaticVoidText(kClass, method, name); });
    }

    // The arguments are copies; the caller returns at once.
    template <class Fn>
    void start(Fn call) {
        // Raised before the thread exists, so a caller that asks statisticsInFlight() right after
        // a call can't read zero while the thread is still starting.
        ++g_statisticsInFlight;
        try {
            std::thread([call = std::move(call)] {
                // Waiting threads poll every 10 ms instead of queuing, so calls that overlap may
                // reach Java in another order than they were made.
                while (!g_statisticsMutex.try_lock())
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                {
                    // The inner block ends the attachment before the unlock, so the next thread
                    // attaches only after this one has let go. Without an env the call is skipped,
                    // yet the unlock and the decrement still happen.
                    JniThreadScope attached;
                    if (attached.env()) call();
                }
                g_statisticsMutex.unlock();
                --g_statisticsInFlight;
            }).detach();
        } catch (const std::system_error& e) {
            // The thread never started, so its own decrement won't run; without this one the count
            // would stay above zero for good.
            --g_statisticsInFlight;
            e2d::logWarning("statistics: no thread for the call (%s); it is dropped", e.what());
        }
    }
};

class JniPlatformBridge : public HostPlatformBridge {
  public:
    void queryNativeEventOnGLThread() override {
        callStaticVoid(JniHostServices::kBridgeClass, "queryNativeEventOnGLThread", "()V");
    }
};

class JniAdsController : public HostAdsController {
  public:
    void doAdsInit(int platform, int type, const std::string& appId) override {
        three("doAdsInit", platform, type, appId);
    }
    void loadAds(int platform, int type, const std::string& placementId) override {
        three("loadAds", platform, type, placementId);
    }
    bool isAdsReady(int platform, int type, const std::string& placementId) override {
        Method m = JniHelper::getStaticMethodInfo(kClass, "isAdsReady", "(IILjava/lang/String;)Z");
        if (!m) return false;
        JString placement(m.env, placementId);
        if (!placement.get()) return false;
        jboolean ready = m.env->CallStaticBooleanMethod(m.classID, m.methodID, static_cast<jint>(platform),
                                                        static_cast<jint>(type), placement.get());
        return !JniHelper::clearException(m.env) && ready == JNI_TRUE;
    }
    void showAds(int platform, int type, int unitId, const std::string& placementId) override {
        Method m = JniHelper::getStaticMethodInfo(kClass, "showAds", "(IIILjava/lang/String;)V");
        if (!m) return;
        JString placement(m.env, placementId);
        if (!placement.get()) return;
        m.env->CallStaticVoidMethod(m.classID, m.methodID, static_cast<jint>(platform),
                                    static_cast<jint>(type), static_cast<jint>(unitId), placement.get());
        JniHelper::clearException(m.env);
    }
    void doAdsClose(int platform, int type, const std::string& placementId) override {
        three("doAdsClose", platform, type, placementId);
    }
    void destroyAds(int platform, int type, const std::string& placementId) override {
        three("destroyAds", platform, type, placementId);
    }

  private:
    static constexpr const char* kClass = JniHostServices::kAdsClass;

    // Shared by the calls whose Java method takes two ints and a text and returns nothing.
    // showAds() has a third int and isAdsReady() a result, so both make their call themselves.
    void three(const char* name, int platform, int type, const std::string& text) {
        Method m = JniHelper::getStaticMethodInfo(kClass, name, "(IILjava/lang/String;)V");
        if (!m) return;
        JString s(m.env, text);
        if (!s.get()) return;
        m.env->CallStaticVoidMethod(m.classID, m.methodID, static_cast<jint>(platform),
                                    static_cast<jint>(type), s.get());
        JniHelper::clearException(m.env);
    }
};

class JniAudioEffect : public AudioHostEffect {
  public:
    // Failure at each stage gives -1: no method, no string or a Java exception. playEffect()
    // answers 0 instead, so the two results can't be tested in the same way.
    int createEffect(const std::string& path) override {
        Method m = JniHelper::getStaticMethodInfo(kClass, "createEffect", "(Ljava/lang/String;)I");
        if (!m) return -1;
        JString s(m.env, path);
        if (!s.get()) return -1;
        jint id = m.env->CallStaticIntMethod(m.classID, m.methodID, s.get());
        return JniHelper::clearException(m.env) ? -1 : id;
    }
    int playEffect(int effectId, int loop) override {
        Method m = JniHelper::getStaticMethodInfo(kClass, "playEffect", "(II)I");
        if (!m) return 0;
        jint stream = m.env->CallStaticIntMethod(m.classID, m.methodID, static_cast<jint>(effectId),
                                                 static_cast<jint>(loop));
        return JniHelper::clearException(m.env) ? 0 : stream;
    }
    void stopEffect(int streamId) override {
        callStaticVoid(kClass, "stopEffect", "(I)V", static_cast<jint>(streamId));
    }
    void removeEffect(int effectId) override {
        callStaticVoid(kClass, "removeEffect", "(I)V", static_cast<jint>(effectId));
    }
    void setGlobalVolume(float volume) override {
        callStaticVoid(kClass, "setGlobalVolume", "(F)V", static_cast<jfloat>(volume));
    }
    void pauseAllEffect() override { callStaticVoid(kClass, "pauseAllEffect", "()V"); }
    void resumeAllEffect() override { callStaticVoid(kClass, "resumeAllEffect", "()V"); }

  private:
    static constexpr const char* kClass = JniHostServices::kAudioEffectClass;
};

class JniAudioMusic : public AudioHostMusic {
  public:
    // Wraps one Java player and owns the global reference it is built with, which must not be null
    // or deleted elsewhere. Instance methods are looked up in kClass and called on _object.
    class JniPlayer : public Player {
      public:
        explicit JniPlayer(jobject global) : _object(global) {}
        ~JniPlayer() override {
            if (JNIEnv* env = JniHelper::getEnv()) env->DeleteGlobalRef(_object);
        }
        void play(bool loop) override {
            Method m = JniHelper::getMethodInfo(kClass, "play", "(Z)V");
            if (!m) return;
            m.env->CallVoidMethod(_object, m.methodID, static_cast<jboolean>(loop ? JNI_TRUE : JNI_FALSE));
            JniHelper::clearException(m.env);
        }
        void stop() override { call("stop"); }
        void pause() override { call("pause"); }
        void resume() override { call("resume"); }
        jobject object() const { return _object; }

      private:
        void call(const char* name) {
            Method m = JniHelper::getMethodInfo(kClass, name, "()V");
            if (!m) return;
            m.env->CallVoidMethod(_object, m.methodID);
            JniHelper::clearException(m.env);
        }
        jobject _object;
    };

    std::shared_ptr<Player> createMusic(const std::string& path) override {
        // The signature names the Java class again, in the "L...;" form, as does removeMusic(). If
        // kAudioMusicClass changes, both strings must change with it, or the lookups fail.
        Method m = JniHelper::getStaticMethodInfo(kClass, "createMusic",
                                                  "(Ljava/lang/String;)Ltool/trelix/audio/AudioMusic;");
        if (!m) return nullptr;
        JString s(m.env, path);
        if (!s.get()) return nullptr;
        jobject local = m.env->CallStaticObjectMethod(m.classID, m.methodID, s.get());
        if (JniHelper::clearException(m.env) || !local) return nullptr;
        // The local reference is bound to this thread and ends when control returns to Java, while
        // the player may outlive both. The global one is taken before the local is deleted, as the
        // object might otherwise be collected.
        jobject global = m.env->NewGlobalRef(local);
        m.env->DeleteLocalRef(local);
        return global ? std::make_shared<JniPlayer>(global) : nullptr;
    }
    void removeMusic(const std::shared_ptr<Player>& player) override {
        // Null players and players of another implementation fail the cast and are ignored.
        // Removal only tells Java: the global reference stays until the last shared_ptr is gone.
        auto* jniPlayer = dynamic_cast<JniPlayer*>(player.get());
        if (!jniPlayer) return;
        Method m = JniHelper::getStaticMethodInfo(kClass, "removeMusic", "(Ltool/trelix/audio/AudioMusic;)V");
        if (!m) return;
        m.env->CallStaticVoidMethod(m.classID, m.methodID, jniPlayer->object());
        JniHelper::clearException(m.env);
    }
    void setGlobalVolume(float volume) override {
        callStaticVoid(kClass, "setGlobalVolume", "(F)V", static_cast<jfloat>(volume));
    }
    void pauseAllMusic() override { callStaticVoid(kClass, "pauseAllMusic", "()V"); }
    void resumeAllMusic() override { callStaticVoid(kClass, "resumeAllMusic", "()V"); }

  private:
    static constexpr const char* kClass = JniHostServices::kAudioMusicClass;
};
}  // namespace

// The constructors of these classes make no Java call, so method lookups start with the first use.
// activityClass needs slashes as separators, like the other class paths.
void JniHostServices::install(const std::string& activityClass) {
    HostServices::installSystemTool(std::make_shared<JniSystemTool>());
    HostServices::installStatistics(std::make_shared<JniStatistics>());
    HostServices::installLeaderBoard(std::make_shared<JniLeaderBoard>());
    HostServices::installActivity(std::make_shared<JniActivity>(activityClass));
    HostServices::installPlatformBridge(std::make_shared<JniPlatformBridge>());
    HostServices::installAdsController(std::make_shared<JniAdsController>());
    AudioHostServices::installEffect(std::make_shared<JniAudioEffect>());
    AudioHostServices::installMusic(std::make_shared<JniAudioMusic>());
}

int JniHostServices::statisticsInFlight() {
    return g_statisticsInFlight.load();
}
