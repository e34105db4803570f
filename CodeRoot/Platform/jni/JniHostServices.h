#pragma once
// The host contract over JNI: implementations of every host interface that call the Java classes
// of the host application, with their exact class paths and signatures. A missing Java class or
// method makes a call do nothing and a getter answer its fallback (a null or empty Java string is
// handed over as ""). Statistics calls return at once: each is made on a short-lived thread of its
// own, attached to the VM for the call, one at a time.

#include <string>

class JniHostServices {
  public:
    // The Java classes called, with slashes as separators.
    static constexpr const char* kBridgeClass = "com/veltutils/lib/PlatformBridge";
    static constexpr const char* kAdsClass = "com/veltutils/lib/ads/AdsGroupController";
    static constexpr const char* kSystemToolClass = "tool/trelix/system/SystemTool";
    static constexpr const char* kLeaderBoardClass = "sdk/group/leaderboard/LeaderBoard";
    static constexpr const char* kStatisticsClass = "sdk/group/statistics/StatisticsManager";
    static constexpr const char* kAudioEffectClass = "tool/trelix/audio/AudioEffect";
    static constexpr const char* kAudioMusicClass = "tool/trelix/audio/AudioMusic";
    // The host activity's class unless the host names another one.
    static constexpr const char* kDefaultActivityClass = "com/veltutils/lib/HostActivity";

    // Installs the JNI implementations in HostServices and AudioHostServices. Call after
    // JniHelper::setJavaVM.
    static void install(const std::string& activityClass = kDefaultActivityClass);

    // Statistics calls started and not yet finished (for tests that wait for them).
    static int statisticsInFlight();
};
