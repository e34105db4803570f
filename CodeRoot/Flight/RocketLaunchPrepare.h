#pragma once
// The panel over the rocket on its tower: the player boards people by holding a button (each costs
// gold on the home planet, or comes from a colonised planet's population), upgrades the rocket, adds
// seats, changes the rocket, opens the shops and the leaderboard, goes back to the planet list, and
// taps anywhere else (or presses space) to launch. A planet without launcher offers only the
// launcher's purchase. Before any planet is colonised the panel stays hidden: the rocket fills by
// itself and a single tap launches.
//
// Every economic change goes through the current planet's PlanetData and UserPropertyData; the panel
// only reads, shows and triggers.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Flight/FlightUi.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace e2d {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace e2d

class AudioEffect;
class FlightPanelFrame;
class ItemButton;
class ItemButtonLight;
class ItemButtonLightScale;
class PlanetData;
class ShiningSprite;
class SmartLabel;

class RocketLaunchPrepare : public e2d::Node {
  public:
    static RocketLaunchPrepare* instance;

    static RocketLaunchPrepare* create();
    RocketLaunchPrepare();
    ~RocketLaunchPrepare() override;
    bool init() override;
    void showUpDelay(float dt);
    void showUp();
    void hideDown();
    void updateUI();

    std::function<void()> refreshPeopleInfo;
    std::function<void()> refreshAddPeople;
    std::function<void()> refreshUpgrade;

    void uiFuncStartAddPeople();
    void AddPeople(float dt);
    void uiFuncEndAddPeople();
    void uiFuncUpgradeRocket();
    void uiFuncAddSeats();
    void uiFuncManageRocket();
    void uiFuncBuyDiamond();
    void uiFuncBuyGoldCoin();
    void uiFuncGoUniverse();
    void uiFuncbuyLauncher();
    void countDown(float dt);
    void onExit() override;

    // The wait between boarding steps after holding the button that long.
    static float stepInterval(float holdSeconds);
    // People boarding in one step after holding the button that long.
    static int peoplePerStep(float holdSeconds);

    // Controls, for the built-in player and the tests; any may be none.
    ItemButtonLight* getBoardButton() const { return _boardButton; }
    ItemButtonLight* getUpgradeButton() const { return _upgradeButton; }
    ItemButtonLight* getLauncherButton() const { return _launcherButton; }
    ItemButtonLightScale* getPlanetButton() const { return _planetButton; }
    ItemButtonLightScale* getSeatsButton() const { return _seatsButton; }
    ItemButtonLightScale* getRocketButton() const { return _rocketButton; }
    ItemButtonLightScale* getLeaderButton() const { return _leaderButton; }
    ItemButtonLight* getGoldButton() const { return _goldButton; }
    ItemButtonLight* getDiamondButton() const { return _diamondButton; }
    SmartLabel* getTapLabel() const { return _tapLabel; }
    SmartLabel* getPeopleLabel() const { return _peopleLabel; }
    SmartLabel* getExtraSeatsLabel() const { return _extraSeatsLabel; }
    SmartLabel* getMaxLabel() const { return _maxLabel; }
    SmartLabel* getLevelLabel() const { return _levelLabel; }
    SmartLabel* getNameLabel() const { return _nameLabel; }
    e2d::Sprite* getLongPressHint() const { return _longPressHint; }
    e2d::Sprite* getGuidePointer() const { return _guidePointer; }
    const flight_ui::PriceLabels& getBoardPrice() const { return _boardPrice; }
    const flight_ui::PriceLabels& getUpgradePrice() const { return _upgradePrice; }
    e2d::Node* getBottomGroup() const;
    e2d::Node* getRightGroup() const;
    e2d::Node* getTopGroup() const;
    bool isLaunchEnabled() const;
    bool isSliding() const;
    // Shown once (one frame after its creation).
    bool isShownUp() const { return _shownUp; }
    bool isLauncherMode() const { return _launcherMode; }
    bool isAutoBoarding() const { return _autoBoarding; }
    bool isBoarding() const;
    float getHintCountdown() const { return _hintCountdown; }
    int32_t getPressCount() const { return _pressCount; }

  private:
    void buildBottomGroup(float w);
    void buildRightGroup(float w);
    void buildTopGroup(float w);
    void buildLauncherPurchase();
    void showGold(int64_t gold);
    void showDiamond(int64_t diamond);
    void setGuidePointer(e2d::Node* button);
    void launch();
    void boardingEffect();
    void pressLeaderBoard();
    void onKey(int code);
    static void lockShown(ItemButton* button, e2d::Node* node, bool unlocked);

    std::unique_ptr<FlightPanelFrame> _frame;
    e2d::Node* _launchNode = nullptr;
    e2d::EventListenerTouchOneByOne* _launchListener = nullptr;  // retained
    e2d::EventListenerKeyboard* _keyListener = nullptr;          // retained
    e2d::Sprite* _guidePointer = nullptr;
    e2d::Sprite* _longPressHint = nullptr;
    std::vector<e2d::RefPtr<AudioEffect>> _boardingSounds;
    float _boardTimer = 1.0f;
    float _holdTime = 0.0f;
    float _stepInterval = 0.5f;
    float _hintCountdown = 10.0f;
    int32_t _pressCount = 0;
    bool _launcherMode = false;
    bool _shownUp = false;
    bool _autoBoarding = false;

    ItemButtonLightScale* _planetButton = nullptr;
    e2d::Sprite* _statusPlate = nullptr;
    SmartLabel* _peopleLabel = nullptr;
    SmartLabel* _extraSeatsLabel = nullptr;
    SmartLabel* _maxLabel = nullptr;
    SmartLabel* _nameLabel = nullptr;
    SmartLabel* _levelLabel = nullptr;
    ItemButtonLightScale* _seatsButton = nullptr;
    ItemButtonLight* _boardButton = nullptr;
    flight_ui::PriceLabels _boardPrice;
    ItemButtonLight* _upgradeButton = nullptr;
    flight_ui::PriceLabels _upgradePrice;
    ItemButtonLightScale* _rocketButton = nullptr;
    e2d::Sprite* _redDot = nullptr;
    ItemButtonLight* _diamondButton = nullptr;
    flight_ui::PriceLabels _diamondLabels;
    ItemButtonLight* _goldButton = nullptr;
    flight_ui::PriceLabels _goldLabels;
    ItemButtonLightScale* _leaderButton = nullptr;
    ItemButtonLight* _launcherButton = nullptr;
    flight_ui::PriceLabels _launcherPrice;
    SmartLabel* _tapLabel = nullptr;
};
