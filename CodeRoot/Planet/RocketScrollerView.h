#pragma once
// The panel over the home planet in the planet list: a ruler at the left edge with a mark for every
// planet, dragged to travel between the planets found; the population, gold and diamond displays;
// the buttons of the shops, the settings, the people leaderboard, the daily reward, the satellites,
// the two boosts with their timers; and the launch button, which travels down to the nearest planet
// that can launch when the current one cannot.
//
// The first time the panel is built after the start (or after a return from the background) it opens
// the welcome page: the offline income when 30 refugees or 100 gold wait, otherwise today's sign-in.
// It slides in a frame after it is made and blocks touches while it moves. At most one panel lives
// at a time (`instance`). Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/Node.h"

class ItemButtonLight;
class ItemButtonLightScale;
class RenderViewNode;
class RenderViewSprite;
class ShiningSprite;
class SmartLabel;

namespace e2d {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace e2d

class RocketScrollerView : public e2d::Node {
  public:
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kMarkStep = 32.0f;
    static constexpr float kRulerWidth = 128.0f;
    static constexpr float kRulerTouchWidth = 72.0f;
    static constexpr int kDimMarks = 31;
    static constexpr int kWelcomeRefugees = 30;
    static constexpr int64_t kWelcomeGold = 100;
    static constexpr int kGuideChangePlanet = 4;
    static constexpr int kGuideChanged = 5;
    static constexpr int kGuideLaunch = 6;
    static constexpr const char* kLeaderPressEvent = "leader_press_p";

    // The live panel, or null.
    static RocketScrollerView* instance;

    static RocketScrollerView* create();

    RocketScrollerView();
    ~RocketScrollerView() override;
    bool init() override;
    void onExit() override;

    void showUpDelay(float dt);
    void showUp();
    void hideDown();

    // The ruler travels to the planet's mark in 0.4 s; it takes no drag meanwhile.
    void scrollerToIndex(int index);
    // The ruler is placed at the planet's mark at once (a travel under way stops) and takes drags again.
    void scrollerSetIndex(int index);
    // Each frame: the mark at the ruler's middle lights up.
    void checkScroller(float dt);
    // What the panel shows of the current planet: the satellite button and the launch icon.
    void refreshPlanet();

    void functionCoinShop();
    void functionShop();
    void functionOption();
    void functionSignIn();
    void functionSatellite();
    void functionDoubleGold();
    void functionRescue();
    void functionLaunch();
    void functionPeopleBoard();
    // The tutorial's pointer on the launch button, once the player has changed planets.
    void upDataGuide(float dt);

    // The page the welcome rule opens now (nullptr for none); it also closes the first-launch flag.
    static e2d::Node* openWelcomePage();

    // What is on screen, for tests and the built-in player.
    e2d::Node* getBottomGroup() const { return _bottom; }
    e2d::Node* getRightGroup() const { return _right; }
    e2d::Node* getTopGroup() const { return _top; }
    e2d::Node* getStrip() const { return _strip; }
    e2d::Node* getRulerHolder() const { return _holder; }
    RenderViewSprite* getRulerSprite() const { return _rulerSprite; }
    const std::vector<ShiningSprite*>& getPlanetMarks() const { return _marks; }
    ItemButtonLightScale* getLaunchButton() const { return _launchButton; }
    ShiningSprite* getLaunchIcon() const { return _launchIcon; }
    ItemButtonLightScale* getSatelliteButton() const { return _satelliteButton; }
    ShiningSprite* getSatelliteDot() const { return _satelliteDot; }
    ItemButtonLight* getGoldButton() const { return _goldButton; }
    ItemButtonLight* getDiamondButton() const { return _diamondButton; }
    ItemButtonLightScale* getOptionButton() const { return _optionButton; }
    ItemButtonLightScale* getBoardButton() const { return _boardButton; }
    ItemButtonLightScale* getSignInButton() const { return _signInButton; }
    ItemButtonLightScale* getDoubleButton() const { return _doubleButton; }
    ItemButtonLightScale* getRescueButton() const { return _rescueButton; }
    SmartLabel* getGoldNumber() const { return _goldNumber; }
    SmartLabel* getDiamondNumber() const { return _diamondNumber; }
    SmartLabel* getPeopleNumber() const { return _peopleNumber; }
    SmartLabel* getDoubleTime() const { return _doubleTime; }
    SmartLabel* getRescueTime() const { return _rescueTime; }
    SmartLabel* getRescueCount() const { return _rescueCount; }
    ShiningSprite* getRescueIdle() const { return _rescueIdle; }
    ShiningSprite* getRescueBusy() const { return _rescueBusy; }
    e2d::Node* getGuidePointer() const { return _guidePointer; }
    e2d::EventListenerTouchOneByOne* getBlocker() const { return _blocker; }
    e2d::EventListenerTouchOneByOne* getScrollListener() const { return _scrollListener; }
    bool isRulerMoving() const { return _rulerMoving; }
    // The planet index the ruler's middle points at.
    int rulerIndex() const;

  private:
    void buildRuler();
    void buildTop();
    void buildBottom();
    void buildRight();
    void slide(bool show);
    void boostStep(float dt);
    bool onScrollBegan(e2d::Touch* touch);
    void onScrollMoved(e2d::Touch* touch);
    void onScrollEnded(e2d::Touch* touch);
    void forgetTouch();
    ItemButtonLightScale* smallButton(e2d::Node* group, const char* frame, float side, const e2d::Vec2& at,
                                      const char* icon, std::function<void()> released);

    e2d::Node* _bottom = nullptr;
    e2d::Node* _right = nullptr;
    e2d::Node* _top = nullptr;
    RenderViewNode* _ruler = nullptr;
    RenderViewSprite* _rulerSprite = nullptr;
    e2d::Node* _holder = nullptr;
    e2d::Node* _strip = nullptr;
    std::vector<ShiningSprite*> _marks;  // one per planet, in id order
    e2d::Touch* _touch = nullptr;        // retained while a drag lasts
    float _touchStartY = 0.0f;
    bool _rulerMoving = false;

    ItemButtonLightScale* _launchButton = nullptr;
    ShiningSprite* _launchIcon = nullptr;
    ItemButtonLightScale* _satelliteButton = nullptr;
    ShiningSprite* _satelliteDot = nullptr;
    ItemButtonLight* _goldButton = nullptr;
    ItemButtonLight* _diamondButton = nullptr;
    ItemButtonLightScale* _optionButton = nullptr;
    ItemButtonLightScale* _boardButton = nullptr;
    ItemButtonLightScale* _signInButton = nullptr;
    ItemButtonLightScale* _doubleButton = nullptr;
    ItemButtonLightScale* _rescueButton = nullptr;
    SmartLabel* _peopleUnit = nullptr;
    SmartLabel* _peopleNumber = nullptr;
    SmartLabel* _goldUnit = nullptr;
    SmartLabel* _goldNumber = nullptr;
    SmartLabel* _diamondUnit = nullptr;
    SmartLabel* _diamondNumber = nullptr;
    SmartLabel* _doubleTime = nullptr;
    SmartLabel* _rescueTime = nullptr;
    SmartLabel* _rescueCount = nullptr;
    ShiningSprite* _rescueIdle = nullptr;
    ShiningSprite* _rescueBusy = nullptr;
    e2d::Node* _guidePointer = nullptr;
    e2d::EventListenerTouchOneByOne* _blocker = nullptr;         // retained
    e2d::EventListenerTouchOneByOne* _scrollListener = nullptr;  // retained

    std::function<void()> _planetRefresh;
    std::function<void(int64_t)> _goldView;
};
