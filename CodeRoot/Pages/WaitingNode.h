#pragma once
// The one way a page asks for a rewarded video: showAds(scene, onRewarded) logs the request, covers
// the screen with a waiting animation while the video of that ad scene loads (up to 60 s), plays it
// through the ad mediation and, when the video was watched to its reward, gives every completed-video
// piece (one to each unfinished video rocket, the satellites' video pieces) before calling
// onRewarded. No video: the network-error tip, a new background load and no reward. An ad scene the
// configuration does not know closes the prompt at once, silently.
//
// The waiting node blocks every touch while it is up and always removes itself. Main thread only.

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace e2d {
class EventListenerTouchOneByOne;
}

class WaitingNode : public e2d::Node {
  public:
    static constexpr float kWaitSeconds = 60.0f;
    static constexpr float kPollSeconds = 0.1f;
    static constexpr int kZOrder = 2147483647;

    // The ad scenes the pages use.
    static constexpr const char* kSceneOpenChest = "OpenChest";
    static constexpr const char* kSceneOpenTurntable = "OpenTurntable";
    static constexpr const char* kSceneReceiveDouble = "ReceiveDouble";
    static constexpr const char* kSceneDoubleTime = "DoubleTime";
    static constexpr const char* kSceneAutoRescueTime = "AutoRescueTime";
    static constexpr const char* kSceneRescueAstronauts = "RescueAstronauts";
    static constexpr const char* kSceneAddSeat = "Add Seat";
    static constexpr const char* kSceneFreeDiamond = "Free Diamond";

    static void showAds(const std::string& sceneName, std::function<void()> onRewarded);

    // The pieces every completed video gives, saved; then "ads_video_finish".
    static void grantVideoPieces();
    static bool isInternetOn();
    // A short tip over everything that no video could be had ("ads_fail_weak" with a network,
    // "ads_fail_off" without); it blocks the screen for about 3.2 s.
    static void pushInternetTip();

    // The waiting node up now, or nullptr.
    static WaitingNode* getCurrent() { return _current; }

    static WaitingNode* create(const std::string& sceneName, std::function<void(bool)> onFinished);
    WaitingNode() = default;
    ~WaitingNode() override;
    virtual bool init(const std::string& sceneName, std::function<void(bool)> onFinished);

    const std::string& getSceneName() const { return _sceneName; }
    float getTimeLeft() const { return _timeLeft; }
    bool isPolling() const;
    // What to do with the video's end: the reward when true.
    void videoFinished(bool rewarded);

  private:
    using e2d::Node::init;
    void start();
    void pollStep(float dt);
    void show();
    void giveUp();
    void close();

    std::string _sceneName;
    std::string _sceneExtra;
    float _timeLeft = kWaitSeconds;
    std::function<void(bool)> _onFinished;
    e2d::Node* _contentNode = nullptr;
    e2d::EventListenerTouchOneByOne* _listener = nullptr;
    bool _closed = false;

    static WaitingNode* _current;
};
