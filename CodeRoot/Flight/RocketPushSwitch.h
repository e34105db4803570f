#pragma once
// The timing switch: while a stage is ready, a ring empties over the stage's window and a tap
// anywhere (or the space key) fires it. The part of the window that had passed at the tap ranks the
// tap (sad, good, great, perfect, crazy), scales the stage's thrust and pays the rank's gold; a
// window that runs out blows the rocket up. A player's very first window is a guided one that cannot
// run out: it stops the flight's physics just past the perfect mark and waits for the tap.
//
// One switch lives during a flight, on the flight panel; stages open its windows and the rocket head
// closes an open one when it lands (then without thrust and without gold).

#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/scene/Node.h"

namespace e2d {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class SpriteFrame;
}  // namespace e2d

class AudioEffect;
class FrameAnimation;
class ItemProgressCircle;
class RocketBody;
class ShiningSprite;
class SmartLabel;

class RocketPushSwitch : public e2d::Node {
  public:
    enum Rank : int32_t { kSad = 0, kGood = 1, kGreat = 2, kPerfect = 3, kCrazy = 4 };
    static constexpr int kRankCount = 5;
    static constexpr int kRollFrames = 60;
    // The green mark: the last 8 % of the window.
    static constexpr float kPerfectMark = 0.92f;

    static RocketPushSwitch* instance;

    static RocketPushSwitch* create();
    RocketPushSwitch();
    ~RocketPushSwitch() override;
    bool init() override;

    void updateRankRewards();
    void startTimer(float seconds);
    void timerUpdate(float dt);
    void setProgress(float progress);
    static e2d::Color3B getRankColor(float progress);
    static int32_t rankOf(float progress);
    static const char* rankText(int32_t rank);
    void effectPressed();
    void effectFailed();
    void onExit() override;

    void setStage(RocketBody* stage);
    RocketBody* getStage() const { return _stage.get(); }
    bool isRunning() const { return _running; }
    int32_t getRank() const { return _rank; }
    float getProgress() const { return _progress; }
    float getElapsed() const { return _elapsed; }
    float getWindowLength() const { return _windowLength; }
    int32_t getRankReward(int rank) const {
        return (rank >= 0 && rank < kRankCount) ? _rankRewards[rank] : 0;
    }
    bool isGuideRun() const { return _guideRun; }
    bool isWaitingGuideTap() const { return _waitingGuideTap; }
    bool isGuidePending() const { return _guidePending; }
    ItemProgressCircle* getRing() const { return _ring; }
    ItemProgressCircle* getMarker() const { return _marker; }
    ShiningSprite* getRollSprite() const { return _roll; }
    e2d::Node* getGuideBox() const { return _guideBox; }
    e2d::EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

  private:
    void showRing(bool visible);
    void showReward(int32_t gold);
    void showRank(int32_t rank);
    void pressFlash(const e2d::Color3B& color, bool playPress);
    void pausePhysics(bool paused);
    void keepOnScreen(e2d::Node* node);
    void setGuideText(const std::string& textId);

    std::array<int32_t, kRankCount> _rankRewards{};
    std::array<e2d::RefPtr<e2d::SpriteFrame>, kRankCount> _rankFrames;
    std::array<e2d::RefPtr<e2d::SpriteFrame>, kRollFrames> _rollFrames;
    bool _running = false;
    int32_t _rank = kSad;
    e2d::EventListenerTouchOneByOne* _touchListener = nullptr;  // retained
    e2d::EventListenerKeyboard* _keyListener = nullptr;         // retained
    ItemProgressCircle* _ring = nullptr;
    ItemProgressCircle* _marker = nullptr;
    ShiningSprite* _roll = nullptr;
    e2d::RefPtr<AudioEffect> _tapSound;
    e2d::RefPtr<AudioEffect> _crazySound;
    e2d::Node* _guideBox = nullptr;
    SmartLabel* _guideLabel = nullptr;
    e2d::RefPtr<FrameAnimation> _guideHand;
    bool _guidePending = false;
    bool _guideRun = false;
    bool _waitingGuideTap = false;
    float _windowLength = 3.0f;
    float _elapsed = 0.0f;
    float _progress = 0.0f;
    e2d::Color3B _rankColor;
    e2d::RefPtr<RocketBody> _stage;
};
