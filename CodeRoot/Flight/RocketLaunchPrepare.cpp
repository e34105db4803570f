/*
 * Builds and runs the panel shown before a launch and links its controls to the current planet,
 * the player's gold and the flight layer. init() creates the controls, then the refresh callbacks,
 * and swaps in the purchase variant when the planet's rocket is not bought; a scheduled tick later
 * showUp() slides the groups in or starts automatic boarding. Button handlers change planet or
 * user data and then run the refresh callbacks, two of which also run on gold changes. Outside
 * launcher mode the launch listener's enabled flag is a shared latch: launching or leaving clears
 * it, and neither can then start again.
 */
#include "Flight/RocketLaunchPrepare.h"

#include "Flight/FlightEffects.h"
#include "Flight/FlightPages.h"
#include "Flight/FlightPanelFrame.h"
#include "Flight/FlyingData.h"
#include "Flight/RocketFlyLayer.h"
#include "Platform/AudioEffect.h"
#include "Platform/SdkLeaderBoard.h"
#include "Platform/SdkStatistics.h"
#include "State/PlanetManageData.h"
#include "State/RocketData.h"
#include "State/UserPropertyData.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/KeyCodes.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

RocketLaunchPrepare* RocketLaunchPrepare::instance = nullptr;

namespace {
// Keys for the scheduler: the same key must be given to schedule and unschedule, and isBoarding()
// looks up kAddPeople to tell whether boarding is running.
const char* const kShowUpDelay = "RocketLaunchPrepare::showUpDelay";
const char* const kAddPeople = "RocketLaunchPrepare::AddPeople";
const char* const kCountDown = "RocketLaunchPrepare::countDown";
// Guide steps are stored in the user data by setGuide(), so renumbering them would make existing
// saves resume at the wrong step.
constexpr int kTutorialStart = 1;
constexpr int kTutorialUpgrade = 6;
constexpr int kTutorialBoardPointer = 7;
constexpr int kTutorialBoardDone = 8;
constexpr int kAutoBoarding = 9;
constexpr int kHintPresses = 10;
constexpr float kHintSeconds = 10.0f;
// Out of 255, so a locked button is drawn at 60% opacity.
constexpr uint8_t kLockedOpacity = 153;

PlanetData* currentPlanet() {
    return PlanetManageData::getInstance()->getCurrentPlanet();
}

// Saves at once, so a guide step that has been reached survives leaving the game.
void setGuide(int step) {
    UserPropertyData* user = UserPropertyData::getInstance();
    user->setGuide(step);
    user->saveData();
}

// Builds a button with an icon, a cost icon and price labels, and adds it to the parent. It
// returns null if the button can't be created; the labels are then left unbuilt and callers must
// test the result.
ItemButtonLight* priceButton(e2d::Node* parent, const char* icon, const char* costIcon, const e2d::Vec2& at,
                             flight_ui::PriceLabels& labels) {
    ItemButtonLight* button = ItemButtonLight::create("button/back/0.png");
    if (!button) return nullptr;
    button->setPosition(at);
    parent->addChild(button);
    flight_ui::addPicture(button, icon, e2d::Vec2(68, 86));
    flight_ui::addPicture(button, costIcon, e2d::Vec2(21, 21));
    labels.build(button, 124.0f, 21.0f);
    return button;
}
}  // namespace

RocketLaunchPrepare* RocketLaunchPrepare::create() {
    return e2d::createAutoreleased<RocketLaunchPrepare>();
}

RocketLaunchPrepare::RocketLaunchPrepare() {
    instance = this;
}

RocketLaunchPrepare::~RocketLaunchPrepare() {
    // Balances the retain() calls in init(). Both pointers are still null if init() stopped before
    // creating the listeners.
    if (_launchListener) _launchListener->release();
    if (_keyListener) _keyListener->release();
    // Another panel may have registered itself before this one is destroyed; the test keeps that
    // newer registration.
    if (instance == this) instance = nullptr;
}

// The wait shrinks as the button is held, and the limits are strict: exactly 3.0 s still gives
// 0.1333, while anything above gives 0.0999. The tests must stay in descending order, since the
// first match wins.
float RocketLaunchPrepare::stepInterval(float t) {
    if (t > 3.0f) return 0.0999f;
    if (t > 2.5f) return 0.1333f;
    if (t > 2.0f) return 0.2f;
    if (t > 1.5f) return 0.3f;
    if (t > 1.0f) return 0.4f;
    return 0.5f;
}

// Works together with stepInterval(): after 4.5 s of holding, two people board about every 0.1 s,
// and after more than 7 s it is five. Up to and including 4 s only the interval gets shorter.
int RocketLaunchPrepare::peoplePerStep(float t) {
    if (t > 7.0f) return 5;
    if (t > 6.0f) return 4;
    if (t > 5.0f) return 3;
    if (t > 4.0f) return 2;
    return 1;
}

// The three group getters rely on the order of the addGroup() calls in init(): 0 is bottom, 1 is
// right, 2 is top. They need a panel whose init() has created the frame.
e2d::Node* RocketLaunchPrepare::getBottomGroup() const {
    return _frame->groups()[0].node;
}
e2d::Node* RocketLaunchPrepare::getRightGroup() const {
    return _frame->groups()[1].node;
}
e2d::Node* RocketLaunchPrepare::getTopGroup() const {
    return _frame->groups()[2].node;
}

// In launcher mode the listener stays enabled although a tap can't launch, so the mode has to be
// tested as well.
bool RocketLaunchPrepare::isLaunchEnabled() const {
    return _launchListener && _launchListener->isEnabled() && !_launcherMode;
}

bool RocketLaunchPrepare::isSliding() const {
    return _frame->isBlocking();
}

bool RocketLaunchPrepare::isBoarding() const {
    return isScheduled(kAddPeople);
}

bool RocketLaunchPrepare::init() {
    if (!e2d::Node::init()) return false;
    const e2d::Size size = e2d::Director::getInstance()->getVisibleSize();
    const float w = size.width;
    const float h = size.height;
    _frame = std::make_unique<FlightPanelFrame>();
    _frame->init(this);

    _launchNode = e2d::Node::create();
    // The z order of -2 puts the launch node behind the other controls. With scene-graph priority
    // the buttons are then offered a touch first, and only a touch they don't take launches the
    // rocket.
    addChild(_launchNode, -2);
    _launchListener = e2d::EventListenerTouchOneByOne::create();
    // The panel goes on reading and switching this listener through its own pointer, so it holds a
    // reference of its own until the destructor.
    _launchListener->retain();
    _launchListener->setSwallowTouches(true);
    _launchListener->onTouchBegan = [this](e2d::Touch*, e2d::Event*) {
        launch();
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_launchListener, _launchNode);
    _keyListener = e2d::EventListenerKeyboard::create();
    _keyListener->retain();
    _keyListener->onKeyPressed = [this](e2d::EventKeyboard::KeyCode code, e2d::Event*) {
        onKey(static_cast<int>(code));
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_keyListener, this);

    // Groups in the order bottom, right, top: the top group's arrival ends a slide.
    _frame->addGroup(e2d::Vec2(0, 0), e2d::Vec2(0, -192));
    // Each group has a resting position and one beyond the screen edge. With a visible width of
    // 640 the right group rests at x = 640 and waits at 812, so a child at x = -90 ends up at 550.
    _frame->addGroup(e2d::Vec2(w, 0), e2d::Vec2(w + 172, 0));
    _frame->addGroup(e2d::Vec2(0, h), e2d::Vec2(0, h + 192));
    buildBottomGroup(w);
    buildRightGroup(w);
    buildTopGroup(w);
    _tapLabel = flight_ui::addLabel(this, "rocket_launch_tap", "ui/launch/tap_launch", e2d::Vec2(0.5f, 0.5f),
                                    e2d::Vec2(w * 0.5f, h * 0.666666f));
    if (_tapLabel) {
        _tapLabel->startShining(6.66666f);
        // Starts transparent; the label is handed to the frame, which fades it along with the
        // slide.
        _tapLabel->setOpacity(0);
        _frame->addFading(_tapLabel);
    }

    // The refresh callbacks are members rather than plain methods so that buildLauncherPurchase()
    // can replace them. Each tests for a planet and for its labels, since any control may have
    // failed to load.
    refreshPeopleInfo = [this] {
        PlanetData* planet = currentPlanet();
        if (!planet) return;
        if (_nameLabel && planet->getRocketInfo())
            _nameLabel->setText(planet->getRocketInfo()->getTextName());
        if (_levelLabel)
            _levelLabel->setString(
                "LV " + std::to_string(planet->getUpgradeInfo() ? planet->getUpgradeInfo()->level : 0));
        if (_peopleLabel)
            _peopleLabel->setString(std::to_string(planet->peopleRocket) + "/" +
                                    std::to_string(planet->getCurrentSeats()));
        if (_maxLabel) _maxLabel->setVisible(planet->isRocketFull());
        // Seats from ads and added seats are shown as one "+N". With none, the text is emptied
        // instead of showing "+0".
        const int64_t extra = planet->getAdsSeats() + planet->add_seats_number;
        if (_extraSeatsLabel) {
            _extraSeatsLabel->setString(extra < 1 ? "" : "+" + std::to_string(extra));
            // The people label is left-aligned at x = 72, so the extra seats begin where its text
            // ends: a text 50 wide puts them at 122. This has to follow the setString() above,
            // which changes the width.
            if (_peopleLabel) _extraSeatsLabel->setPositionX(_peopleLabel->getContentSize().width + 72.0f);
        }
    };
    refreshAddPeople = [this] {
        PlanetData* planet = currentPlanet();
        if (!planet) return;
        if (planet->isRocketFull()) {
            // Ends a running hold as soon as the rocket is full, without waiting for the next
            // boarding step.
            unschedule(kAddPeople);
            _boardPrice.showText("", "MAX");
        } else {
            // Home shows the gold price of boarding; other planet types show the people still
            // living there, as these are what boarding uses up.
            _boardPrice.showValue(planet->getType() != PlanetInfo::Home ? planet->people
                                                                        : planet->getFillRocketPrice());
        }
        lockShown(_boardButton, _boardButton, planet->isAbleToFillRocket());
        // Moves the guide on from the upgrade to boarding. uiFuncUpgradeRocket() sets step 7 and
        // then runs this callback, which stores step 8 and puts the pointer on the board button,
        // so the move happens once.
        if (UserPropertyData::getInstance()->getGuide() == kTutorialBoardPointer) {
            setGuide(kTutorialBoardDone);
            setGuidePointer(_boardButton);
        }
    };
    refreshUpgrade = [this] {
        PlanetData* planet = currentPlanet();
        if (!planet) return;
        // The maximum is tested first, so the next upgrade's price is read only while there is
        // one.
        if (planet->isRocketUpgradeMax())
            _upgradePrice.showText("", "MAX");
        else
            _upgradePrice.showValue(planet->getUpgradeInfo()->price);
        lockShown(_upgradeButton, _upgradeButton, planet->isAbleToUpgradeRocket());
    };

    PlanetData* planet = currentPlanet();
    // Must come after the build methods and the callback assignments above: it hides buttons that
    // have to exist already, and its replacement callbacks would be overwritten if it ran earlier.
    if (planet && !planet->rocketBought) buildLauncherPurchase();

    UserPropertyData* user = UserPropertyData::getInstance();
    // The callbacks capture this and are registered under it, so onExit() has to remove them with
    // the same key. A gold change also refreshes the buttons, because what the player can afford
    // may have changed.
    user->getGoldRefresh()->insertCallback(this, [this](int64_t gold) {
        showGold(gold);
        updateUI();
    });
    user->getDiamondRefresh()->insertCallback(this, [this](int64_t diamond) { showDiamond(diamond); });
    showGold(user->getGold());
    showDiamond(user->getDiamond());
    // Fills the controls for the first time. In launcher mode these calls reach the replaced
    // callbacks, so only the purchase button is updated.
    refreshPeopleInfo();
    refreshAddPeople();
    refreshUpgrade();

    if (!_launcherMode) {
        if (user->getGuide() == kTutorialUpgrade) {
            setGuidePointer(_upgradeButton);
        } else if (user->getGuide() == kTutorialBoardPointer) {
            setGuide(kTutorialBoardDone);
            setGuidePointer(_boardButton);
        }
    }
    // Slides in on a later scheduler tick rather than inside init(), when the caller has not yet
    // had the chance to add the panel to a scene.
    scheduleOnce([this](float dt) { showUpDelay(dt); }, 0.0f, kShowUpDelay);
    return true;
}

void RocketLaunchPrepare::buildBottomGroup(float w) {
    e2d::Node* bottom = getBottomGroup();
    _planetButton = flight_ui::iconButton("button/icon/planet.png");
    if (_planetButton) {
        _planetButton->setPosition(90.0f, 90.0f);
        _planetButton->setReleasedCallback([this] { uiFuncGoUniverse(); });
        bottom->addChild(_planetButton);
    }
    _statusPlate = flight_ui::addPicture(bottom, "ui/gameplay/state_back_0.png", e2d::Vec2(w / 2.0f, 76.0f));
    // Without the plate there is nowhere to put the status labels. They stay null, which
    // refreshPeopleInfo allows for.
    if (!_statusPlate) return;
    // Lets the labels on the plate fade with it, so only the plate is handed to the frame.
    _statusPlate->setCascadeOpacityEnabled(true);
    _statusPlate->setOpacity(0);
    _frame->addFading(_statusPlate);
    const e2d::Vec2 left(0.0f, 0.5f);
    _peopleLabel =
        flight_ui::addLabel(_statusPlate, "rocket_launch_people_bottom", "", left, e2d::Vec2(72, 18));
    _extraSeatsLabel =
        flight_ui::addLabel(_statusPlate, "rocket_launch_ads_add_bottom", "", left, e2d::Vec2(72, 18));
    _maxLabel = flight_ui::addLiteralLabel(_statusPlate, "rocket_launch_people_bottom", "MAX",
                                           e2d::Vec2(1.0f, 0.5f), e2d::Vec2(240, 18));
    _nameLabel = flight_ui::addLabel(_statusPlate, "rocket_launch_name_bottom", "", left, e2d::Vec2(72, 48));
    _levelLabel =
        flight_ui::addLabel(_statusPlate, "rocket_launch_level_bottom", "", left, e2d::Vec2(12, 48));
}

void RocketLaunchPrepare::buildRightGroup(float) {
    // The group's origin lies on the right screen edge, which is why the x positions in this
    // method are negative.
    e2d::Node* right = getRightGroup();
    _seatsButton =
        ItemButtonLightScale::create("ui/gird/2.png", e2d::Size(90, 90), "rocket_launch_add_seats", "");
    if (_seatsButton) {
        if (SmartLabel* label = _seatsButton->getLabel()) {
            label->setString("+30");
            label->setAnchorPoint(e2d::Vec2(0.0f, 1.0f));
            label->setPosition(8.0f, 82.0f);
        }
        flight_ui::addPicture(_seatsButton, "button/icon/seats_add.png", e2d::Vec2(50, 40));
        _seatsButton->setPosition(-67.0f, 67.0f);
        _seatsButton->setReleasedCallback([this] { uiFuncAddSeats(); });
        right->addChild(_seatsButton);
    }
    PlanetData* planet = currentPlanet();
    // Chosen once, when the panel is built: people for planets other than home, coins for home and
    // also when there is no planet.
    const char* costIcon =
        planet && planet->getType() != PlanetInfo::Home ? "ui/icon/people_2.png" : "ui/icon/coin_2.png";
    _boardButton =
        priceButton(right, "button/icon/people_add.png", costIcon, e2d::Vec2(-90, 256), _boardPrice);
    if (_boardButton) {
        _boardButton->setPressedCallback([this] { uiFuncStartAddPeople(); });
        _boardButton->setReleasedCallback([this] { uiFuncEndAddPeople(); });
        // A finger sliding off the button must end boarding just like a release, or the schedule
        // would go on boarding people.
        _boardButton->setCanceledCallback([this] { uiFuncEndAddPeople(); });
        _longPressHint = e2d::Sprite::createWithSpriteFrameName("guide/box_2.png");
        if (_longPressHint) {
            _longPressHint->setAnchorPoint(e2d::Vec2(1.0f, 0.5f));
            _longPressHint->setPosition(-20.0f, 85.0f);
            _longPressHint->setCascadeOpacityEnabled(true);
            _longPressHint->setVisible(false);
            if (SmartLabel* hint =
                    flight_ui::addLabel(_longPressHint, "guide_text2", "ui/page/guide/longtouch",
                                        e2d::Vec2(0.5f, 0.5f), e2d::Vec2(113, 48)))
                hint->setScale(0.85f);
            _boardButton->addChild(_longPressHint);
        }
    }
    _upgradeButton = priceButton(right, "button/icon/rocket_upgrade.png", "ui/icon/coin_2.png",
                                 e2d::Vec2(-90, 450), _upgradePrice);
    if (_upgradeButton) _upgradeButton->setReleasedCallback([this] { uiFuncUpgradeRocket(); });
    _rocketButton =
        flight_ui::iconButton("ui/gird/0.png", 90.0f, "button/icon/rocket_switch.png", e2d::Vec2(45, 45));
    if (_rocketButton) {
        _rocketButton->setPosition(-67.0f, 603.0f);
        _redDot = flight_ui::addPicture(_rocketButton, "ui/red_point.png", e2d::Vec2(82, 82), 99);
        if (_redDot) _redDot->setVisible(RocketData::haveNew);
        // The mark is cleared on press, so it is gone even if the press is cancelled and the
        // rocket page never opens.
        _rocketButton->setPressedCallback([this] {
            RocketData::haveNew = false;
            if (_redDot) _redDot->setVisible(false);
        });
        _rocketButton->setReleasedCallback([this] { uiFuncManageRocket(); });
        right->addChild(_rocketButton);
    }
}

void RocketLaunchPrepare::buildTopGroup(float w) {
    e2d::Node* top = getTopGroup();
    _diamondButton = ItemButtonLight::create("ui/gameplay/diamond_back.png");
    if (_diamondButton) {
        _diamondButton->setPosition(w - 102.0f, -48.0f);
        _diamondLabels.build(_diamondButton, 130.0f, 21.5f);
        _diamondButton->setReleasedCallback([this] { uiFuncBuyDiamond(); });
        top->addChild(_diamondButton);
    }
    _goldButton = ItemButtonLight::create("ui/gameplay/gold_back.png");
    if (_goldButton) {
        _goldButton->setPosition(w - 102.0f, -100.0f);
        _goldLabels.build(_goldButton, 130.0f, 21.5f);
        _goldButton->setReleasedCallback([this] { uiFuncBuyGoldCoin(); });
        top->addChild(_goldButton);
    }
    _leaderButton =
        flight_ui::iconButton("ui/gird/0.png", 50.0f, "button/icon/leader_fly.png", e2d::Vec2(25, 25));
    if (_leaderButton) {
        _leaderButton->setPosition(w - 40.0f, -150.0f);
        _leaderButton->setReleasedCallback([this] { pressLeaderBoard(); });
        top->addChild(_leaderButton);
    }
}

// Turns the finished panel into one that sells the launcher. The boarding, upgrade, seat and
// rocket buttons are locked and hidden along with the status plate, while the planet, shop and
// leaderboard buttons stay usable.
void RocketLaunchPrepare::buildLauncherPurchase() {
    _launcherMode = true;
    if (_tapLabel) {
        _tapLabel->setText("ui/launch/buy_rocket");
        // A long line in a big style: it shrinks to fit the screen.
        const float room = e2d::Director::getInstance()->getVisibleSize().width - 48.0f;
        // Measured after setText(), since the new text sets the width. On a screen 640 wide the
        // room is 592, so a text of 740 is scaled to 0.8; a shorter one keeps its size.
        const float width = _tapLabel->getContentSize().width;
        if (width > room) _tapLabel->setScale(room / width);
    }
    // Returning false leaves the touch unclaimed, so a tap beside the buttons does nothing here.
    _launchListener->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return false; };
    _frame->setBlocking(false);
    refreshPeopleInfo = [] {};
    refreshAddPeople = [] {};
    for (ItemButton* button :
         std::initializer_list<ItemButton*>{_seatsButton, _rocketButton, _boardButton, _upgradeButton})
        if (button) button->lockButton();
    for (e2d::Node* node : std::initializer_list<e2d::Node*>{_seatsButton, _rocketButton, _boardButton,
                                                             _upgradeButton, _statusPlate})
        if (node) node->setVisible(false);
    PlanetData* planet = currentPlanet();
    const int64_t price = planet && planet->getInfo() ? planet->getInfo()->rocketPrice : 0;
    _launcherButton = priceButton(getRightGroup(), "button/icon/buy_rocket.png", "ui/icon/coin_2.png",
                                  e2d::Vec2(-90, 106), _launcherPrice);
    if (_launcherButton) {
        _launcherPrice.showValue(price);
        _launcherButton->setReleasedCallback([this] { uiFuncbuyLauncher(); });
    }
    // Takes the place of the upgrade refresh, so updateUI() unlocks the purchase once the gold
    // reaches the price. The price is captured when the panel is built, and the null node means
    // the button isn't dimmed while locked.
    refreshUpgrade = [this, price] {
        lockShown(_launcherButton, nullptr, UserPropertyData::getInstance()->getGold() >= price);
    };
}

// Locks or unlocks the button and, if a node is given, dims it to match. A null button is ignored,
// so callers needn't check whether it was created.
void RocketLaunchPrepare::lockShown(ItemButton* button, e2d::Node* node, bool unlocked) {
    if (!button) return;
    if (unlocked)
        button->unlockButton();
    else
        button->lockButton();
    if (node) node->setOpacity(unlocked ? 255 : kLockedOpacity);
}

void RocketLaunchPrepare::showGold(int64_t gold) {
    _goldLabels.showValue(gold);
}

void RocketLaunchPrepare::showDiamond(int64_t diamond) {
    _diamondLabels.showValue(diamond);
}

void RocketLaunchPrepare::updateUI() {
    if (refreshAddPeople) refreshAddPeople();
    if (refreshUpgrade) refreshUpgrade();
}

// Keeps at most one pointer by removing the old one before adding the next. Passing null just
// clears it.
void RocketLaunchPrepare::setGuidePointer(e2d::Node* button) {
    if (_guidePointer) {
        _guidePointer->removeFromParent();
        _guidePointer = nullptr;
    }
    if (!button) return;
    _guidePointer = flight_ui::guidePointer();
    if (_guidePointer) button->addChild(_guidePointer, 10);
}

void RocketLaunchPrepare::showUpDelay(float) {
    unschedule(kShowUpDelay);
    showUp();
}

void RocketLaunchPrepare::showUp() {
    _shownUp = true;
    _frame->slide(true);
    // Emptied first, so that showing the panel again doesn't add the same six sounds twice.
    _boardingSounds.clear();
    for (int i = 1; i <= 6; ++i)
        _boardingSounds.emplace_back(AudioEffect::getEffectByName("people_boarding_" + std::to_string(i)));

    UserPropertyData* user = UserPropertyData::getInstance();
    // Automatic boarding needs only one of two conditions: guide step 0, or no colonised planet
    // yet.
    if (user->getGuide() != 0 && PlanetManageData::getInstance()->getColonizePlanets() != 0) return;
    if (_launcherMode) return;
    // A new player: the rocket fills by itself and the only thing to do is to tap.
    _autoBoarding = true;
    setGuide(kTutorialStart);
    // Clears the blocking of the slide begun above. The groups' actions are stopped below, so the
    // arrival that normally ends a slide can't be relied on, and onKey() ignores keys for as long
    // as the frame is blocking.
    _frame->setBlocking(false);
    for (const auto& group : _frame->groups()) {
        group.node->stopAllActions();
        group.node->setVisible(false);
        group.node->setPositionY(-2500.0f);
    }
    PlanetData* planet = currentPlanet();
    for (int i = 0; i < kAutoBoarding; ++i) {
        // Only the effects are spread out, at 0.0, 0.1 and so on up to 0.8 s. The nine fills
        // themselves run at once in this loop, so an early tap still launches with all of them
        // done.
        runAction(e2d::Sequence::create(e2d::DelayTime::create(static_cast<float>(i) * 0.1f),
                                        e2d::CallFunc::create([this] { boardingEffect(); })));
        if (planet) planet->fillRocketOnce();
    }
    user->refreashGoldView();
}

void RocketLaunchPrepare::hideDown() {
    // The panel is made invisible only when the slide has ended; from then on onKey() ignores keys
    // because of it.
    _frame->slide(false, [this] { setVisible(false); });
}

void RocketLaunchPrepare::boardingEffect() {
    if (!_boardingSounds.empty()) {
        const int pick = e2d::Random::range(0, static_cast<int>(_boardingSounds.size()) - 1);
        if (AudioEffect* sound = _boardingSounds[static_cast<size_t>(pick)].get()) sound->playEffect();
    }
    if (RocketFlyLayer* layer = RocketFlyLayer::instance) layer->addPeopleAnimation();
}

void RocketLaunchPrepare::launch() {
    // Disabling the listener right after this test means that a second tap, or space pressed after
    // a tap, can't start the launch twice.
    if (_launcherMode || !_launchListener->isEnabled()) return;
    _launchListener->setEnabled(false);
    // The board button may still be held when space is pressed, so boarding is stopped before the
    // rocket leaves.
    unschedule(kAddPeople);
    hideDown();
    if (!_tapLabel) {
        if (RocketFlyLayer* layer = RocketFlyLayer::instance) layer->startLaunch();
        return;
    }
    _tapLabel->stopAllActions();
    // The launch starts when the half-second fade ends, or at once in the branch above if there is
    // no label. The flight layer is looked up again at that moment instead of being captured.
    _tapLabel->runAction(e2d::Sequence::create(e2d::FadeTo::create(0.5f, 0), e2d::CallFunc::create([] {
                                                   if (RocketFlyLayer* layer = RocketFlyLayer::instance)
                                                       layer->startLaunch();
                                               })));
}

void RocketLaunchPrepare::onKey(int code) {
    if (!isVisible() || isSliding() || flight_pages::pageOpen()) return;
    if (code == e2d::keycode::SPACE) {
        launch();
    } else if (code == e2d::keycode::BACK && !_autoBoarding && _launchListener->isEnabled()) {
        uiFuncGoUniverse();
    }
}

void RocketLaunchPrepare::uiFuncStartAddPeople() {
    if (_guidePointer) _guidePointer->setVisible(false);
    // At 1.0 the timer already exceeds the first interval of 0.5, so the AddPeople(0) below boards
    // someone straight away and even a short tap counts.
    _boardTimer = 1.0f;
    _holdTime = 0.0f;
    AddPeople(0.0f);
    schedule([this](float dt) { AddPeople(dt); }, kAddPeople);
    // A full countdown means no counting period is running, so this press starts one as number 1.
    // Presses during the period only add to the count.
    if (_hintCountdown >= kHintSeconds) {
        _pressCount = 1;
        schedule([this](float dt) { countDown(dt); }, kCountDown);
    } else {
        _pressCount += 1;
    }
}

// Runs on every tick while the button is held, but boards only when the time since the last step
// exceeds the current interval. It stops its own schedule when there is no planet, the rocket is
// full or the cost can't be met.
void RocketLaunchPrepare::AddPeople(float dt) {
    _holdTime += dt;
    _boardTimer += dt;
    _stepInterval = stepInterval(_holdTime);
    if (_boardTimer <= _stepInterval) return;
    // Reset before the checks and not reduced by the interval, so the time by which a frame
    // overshoots isn't carried into the next step.
    _boardTimer = 0.0f;
    PlanetData* planet = currentPlanet();
    UserPropertyData* user = UserPropertyData::getInstance();
    // The cost depends on the planet: a colonisable one needs people left, home needs gold for at
    // least one fill.
    const bool cannotPay =
        !planet || (planet->getType() == PlanetInfo::Colonisable && planet->people <= 0) ||
        (planet->getType() == PlanetInfo::Home && user->getGold() < planet->getFillRocketPrice());
    if (!planet || planet->isRocketFull() || cannotPay) {
        unschedule(kAddPeople);
        return;
    }
    const int k = peoplePerStep(_holdTime);
    if (!_boardingSounds.empty()) {
        const int pick = e2d::Random::range(0, static_cast<int>(_boardingSounds.size()) - 1);
        if (AudioEffect* sound = _boardingSounds[static_cast<size_t>(pick)].get()) sound->playEffect();
    }
    for (int i = 0; i < k; ++i)
        planet->fillRocketOnce();
    user->refreashGoldView();
    refreshPeopleInfo();
    refreshAddPeople();
    if (RocketFlyLayer* layer = RocketFlyLayer::instance) layer->addPeopleAnimation();
}

void RocketLaunchPrepare::uiFuncEndAddPeople() {
    unschedule(kAddPeople);
    _boardTimer = 1.0f;
    // Saved once when the button is let go, rather than at each boarding step, of which there can
    // be about ten a second.
    PlanetManageData::getInstance()->saveData();
}

// Watches for a player who taps repeatedly instead of holding. Ten presses within ten seconds show
// the hint; if the time runs out first, the count and the countdown are reset and the next press
// starts a new period.
void RocketLaunchPrepare::countDown(float dt) {
    _hintCountdown -= dt;
    if (_hintCountdown <= 0.0f) {
        unschedule(kCountDown);
        _pressCount = 0;
        _hintCountdown = kHintSeconds;
        return;
    }
    if (_pressCount >= kHintPresses) {
        if (_longPressHint) {
            _longPressHint->setVisible(true);
            _longPressHint->setOpacity(0);
            // Fades in for 0.5 s, stays for 5 s and fades out for 0.5 s. The countdown is left
            // below its full value here, so later presses start no new period and this panel
            // doesn't show the hint again.
            _longPressHint->runAction(e2d::Sequence::create(
                e2d::FadeTo::create(0.5f, 255), e2d::DelayTime::create(5.0f), e2d::FadeTo::create(0.5f, 0)));
        }
        unschedule(kCountDown);
        _pressCount = 0;
    }
}

void RocketLaunchPrepare::uiFuncUpgradeRocket() {
    PlanetData* planet = currentPlanet();
    if (!planet || !planet->isAbleToUpgradeRocket()) return;
    UserPropertyData* user = UserPropertyData::getInstance();
    // The step must be set before refreshAddPeople() runs below, as that call moves the pointer to
    // the board button.
    if (user->getGuide() == kTutorialUpgrade) setGuide(kTutorialBoardPointer);
    flight_fx::playSound("rocket_level_up");
    planet->doRocketUpgrade();
    user->refreashGoldView();
    // An upgrade can change the level, the seats and the next price, so all three callbacks run,
    // and the flight layer rebuilds the rocket it draws.
    refreshPeopleInfo();
    refreshAddPeople();
    refreshUpgrade();
    if (RocketFlyLayer* layer = RocketFlyLayer::instance) layer->rebuildRocketAnimation();
    PlanetManageData::getInstance()->saveData();
    SdkStatistics::getInstance()->logEvent("upgrade_rocket", SdkStatistics::emptyMap, 0);
    user->addDailyCount(UserPropertyData::kUpgradeRocket);
}

void RocketLaunchPrepare::uiFuncAddSeats() {
    flight_pages::openIncreaseSeatPage();
}

void RocketLaunchPrepare::uiFuncManageRocket() {
    flight_pages::openRocketManagePage();
}

void RocketLaunchPrepare::uiFuncBuyDiamond() {
    flight_pages::openShopPage();
}

void RocketLaunchPrepare::uiFuncBuyGoldCoin() {
    flight_pages::openCoinPage();
}

void RocketLaunchPrepare::uiFuncGoUniverse() {
    // Uses the same flag as launch(), so a rocket that is starting can't also go back to the
    // planet list. Launcher mode skips the test.
    if (!_launchListener->isEnabled() && !_launcherMode) return;
    _launchListener->setEnabled(false);
    hideDown();
    if (RocketFlyLayer* layer = RocketFlyLayer::instance) layer->backToUniverse();
}

void RocketLaunchPrepare::uiFuncbuyLauncher() {
    PlanetData* planet = currentPlanet();
    // rocketBought also guards against a second press while the panel slides away, which would
    // otherwise charge the price again.
    if (!planet || !planet->getInfo() || planet->rocketBought) return;
    UserPropertyData* user = UserPropertyData::getInstance();
    const int64_t price = planet->getInfo()->rocketPrice;
    if (user->getGold() < price) return;
    user->addGold(-price);
    user->refreashGoldView();
    planet->rocketBought = true;
    // Saved after the purchase is marked and before the flight layer is told to go back to the
    // launch view.
    PlanetManageData::getInstance()->saveData();
    hideDown();
    if (RocketFlyLayer* layer = RocketFlyLayer::instance) layer->backToLaunch();
    SdkStatistics::getInstance()->logEvent("build_rocket_per", SdkStatistics::emptyMap, 0);
    user->addDailyCount(UserPropertyData::kBuildRocket);
}

void RocketLaunchPrepare::pressLeaderBoard() {
    SdkLeaderBoard::getInstance()->openBoards(FlyingData::getFlightBoardId());
    SdkStatistics::getInstance()->logEvent("leader_press_f", SdkStatistics::emptyMap, 0);
    UserPropertyData::getInstance()->addDailyCount(UserPropertyData::kLeaderPressF);
}

void RocketLaunchPrepare::onExit() {
    UserPropertyData* user = UserPropertyData::getInstance();
    // Both callbacks capture this and must not be called once the panel has left the scene.
    user->getGoldRefresh()->removeCallback(this);
    user->getDiamondRefresh()->removeCallback(this);
    _frame->removeBlocker();
    // The retained pointers stay valid after removal; the destructor gives up the panel's own
    // references.
    if (_launchListener) getEventDispatcher()->removeEventListener(_launchListener);
    if (_keyListener) getEventDispatcher()->removeEventListener(_keyListener);
    e2d::Node::onExit();
}
