#pragma once
// The flight panel: the height, the new-record banner, the meter of the planets passed, the timing
// switch and the land button; after an explosion the people's voices and the died panel with its two
// ways out (the planet list or a new launch).
//
// The flight layer puts it in the play scene's UI holder two seconds after the launch; it lives until
// the flight layer is replaced. While it lives it is FlyingData's listener. Once the flight has ended
// (landing or explosion) the land button is never offered again.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace e2d {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
}  // namespace e2d

class AudioEffect;
class FlightPanelFrame;
class FrameAnimation;
class ItemButtonLightScale;
class RenderViewNode;
class RenderViewSprite;
class RocketPushSwitch;
class SmartLabel;

class RocketLaunchFly : public e2d::Node {
  public:
    static RocketLaunchFly* instance;

    // The land button is offered above this height.
    static constexpr int64_t kLandButtonHeight = 2560;
    // A crash with this many people on board or more offers their rescue.
    static constexpr int64_t kRescuePeople = 20;

    static RocketLaunchFly* create();
    RocketLaunchFly();
    ~RocketLaunchFly() override;
    bool init() override;
    void showUpDelay(float dt);
    void showUp();
    void hideDown();
    void functionLaunch();
    void functionScroller();
    void startRoleEffect();
    void roleEffect(float dt);
    void showDied();
    void onExit() override;

    // The score's opacity at a height: invisible up to 744, opaque from 1000.
    static uint8_t scoreOpacity(int64_t height);

    // Run by the rocket head when the flight ends by landing or explosion.
    std::function<void()> onFlightEnd;

    RocketPushSwitch* getPushSwitch() const { return _pushSwitch; }
    ItemButtonLightScale* getLandButton() const { return _landButton; }
    ItemButtonLightScale* getScrollerButton() const { return _scrollerButton; }
    ItemButtonLightScale* getRelaunchButton() const { return _relaunchButton; }
    SmartLabel* getScoreLabel() const { return _scoreLabel; }
    e2d::Node* getRecordNode() const { return _recordNode; }
    e2d::Node* getMeterContent() const { return _meterContent; }
    FrameAnimation* getPlanetPointer() const { return _planetPointer; }
    e2d::Node* getLandGuide() const { return _landGuide; }
    bool isFlightEnded() const { return _flightEnded; }
    bool isDiedShown() const { return _diedShown; }
    bool isRoleEffectRunning() const;
    e2d::Node* getBottomGroup() const { return _bottom; }
    e2d::Node* getRightGroup() const { return _right; }
    e2d::Node* getTopGroup() const { return _top; }

  private:
    void buildMeter();
    void onLocation(int64_t height, int64_t distance, int64_t index);
    void onRecord(int64_t height);
    void flightEnded();
    void forceLanding();
    void onBack();

    std::unique_ptr<FlightPanelFrame> _frame;
    e2d::EventListenerKeyboard* _keyListener = nullptr;  // retained
    e2d::Node* _bottom = nullptr;
    e2d::Node* _right = nullptr;
    e2d::Node* _top = nullptr;
    std::vector<e2d::RefPtr<AudioEffect>> _roleVoices;
    SmartLabel* _scoreLabel = nullptr;
    e2d::Node* _recordNode = nullptr;
    SmartLabel* _recordLabel = nullptr;
    ItemButtonLightScale* _landButton = nullptr;
    e2d::Node* _landGuide = nullptr;
    ItemButtonLightScale* _scrollerButton = nullptr;
    ItemButtonLightScale* _relaunchButton = nullptr;
    RenderViewNode* _meterView = nullptr;
    RenderViewSprite* _meterSprite = nullptr;
    e2d::Node* _meterContent = nullptr;
    std::vector<e2d::Node*> _markers;
    FrameAnimation* _planetPointer = nullptr;
    RocketPushSwitch* _pushSwitch = nullptr;
    bool _flightEnded = false;
    bool _landOffered = false;
    bool _diedShown = false;
};
