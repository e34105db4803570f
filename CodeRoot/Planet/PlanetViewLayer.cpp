/*
 * Draws the current planet and keeps the views around it in step with the planet data. A finished
 * skin load leads to buildPlanet, which empties the inner node and fills it again; a once-a-second
 * step then compares the lists of coins, refugees, chests and walkers with the data. Those lists
 * hold plain pointers into the node tree, so a view has to leave its list when it is sent away or
 * removed. A tap lights the planet, makes the walkers jump and harvests the gold.
 */
#include "Planet/PlanetViewLayer.h"

#include <algorithm>

#include "Animate/AtlasResource.h"
#include "Animate/FrameAnimation.h"
#include "Animate/FrameResource.h"
#include "Animate/SpineAnimation.h"
#include "Animate/SpineResource.h"
#include "Effects/GLProgramStateFree.h"
#include "Effects/ShiningObject.h"
#include "Flight/FlyingData.h"
#include "Planet/PlanetCheastView.h"
#include "Planet/PlanetCoinView.h"
#include "Planet/PlanetPeopleView.h"
#include "Planet/PlanetRefugeeView.h"
#include "Planet/PlanetSatelliteView.h"
#include "Planet/PlanetUi.h"
#include "Platform/AudioEffect.h"
#include "Platform/SdkStatistics.h"
#include "State/PlanetManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/ProgramState.h"
#include "engine/render/TextureCache.h"

using PlanetUi::playSound;

PlanetViewLayer* PlanetViewLayer::instance = nullptr;

namespace {
// A step is stopped by the same string it was started with, hence one shared constant for each.
const char* const kLightBackStep = "PlanetViewLayer::planetLightBack";
const char* const kPerSecondStep = "PlanetViewLayer::updateCoinsPeopleStep";
const char* const kFireworkStep = "PlanetViewLayer::fireworkStep";
const char* const kAddPeopleStep = "PlanetViewLayer::addPeopleStep";
const std::string kMultiple = "_multiple";

bool coin() {
    return e2d::Random::range(0, 1) == 1;
}

// Sends away every view of a list and forgets them.
template <class View, class... Args>
void moveAllOut(std::vector<View*>& views, Args... args) {
    // The member list is already empty when the first moveOut runs, so nothing that happens there
    // can disturb the loop.
    std::vector<View*> leaving;
    leaving.swap(views);
    for (View* view : leaving)
        view->moveOut(args...);
}
}  // namespace

PlanetViewLayer* PlanetViewLayer::create(int32_t openType) {
    return e2d::createAutoreleased<PlanetViewLayer>(openType);
}

PlanetViewLayer::PlanetViewLayer() {
    instance = this;
}

PlanetViewLayer::~PlanetViewLayer() {
    // A skin still loading finds its token gone and builds nothing.
    _loadToken.reset();
    // Each pointer may still be null, as when init gave up early.
    if (_scrollTouch) _scrollTouch->release();
    if (_tapListener) _tapListener->release();
    if (_scrollListener) _scrollListener->release();
    if (_planetLight) _planetLight->release();
    // A newer layer may have registered itself before this one dies; its entry must stay.
    if (instance == this) instance = nullptr;
}

bool PlanetViewLayer::init(int32_t openType) {
    if (!e2d::Node::init()) return false;
    for (int i = 0; i < 3; ++i) {
        _ships[i] = FrameResource::getAnimationByName("scene/ship/" + std::to_string(i));
        _fireworks[i] = FrameResource::getAnimationByName("fireworks/" + std::to_string(i));
    }
    // The flight record is final once the rocket is down.
    FlyingData::getInstance()->saveData();
    _openType = openType;
    _root = e2d::Node::create();
    addChild(_root, 1);
    _inner = e2d::Node::create();
    _root->addChild(_inner, 1);

    // Both listeners exist from the start, so that any path may disable them; the scroller mode
    // enables them.
    _scrollListener = e2d::EventListenerTouchOneByOne::create();
    // Keeps the listener valid after onExit has taken it from the dispatcher; the destructor gives
    // this reference back.
    _scrollListener->retain();
    _scrollListener->setSwallowTouches(true);
    _scrollListener->onTouchBegan = [this](e2d::Touch* t, e2d::Event*) { return onScrollBegan(t); };
    _scrollListener->onTouchMoved = [this](e2d::Touch* t, e2d::Event*) { onScrollMoved(t); };
    _scrollListener->onTouchEnded = [this](e2d::Touch* t, e2d::Event*) { onScrollEnded(t); };
    _scrollListener->onTouchCancelled = [this](e2d::Touch* t, e2d::Event*) { onScrollEnded(t); };
    _scrollListener->setEnabled(false);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_scrollListener, this);
    _tapListener = e2d::EventListenerTouchOneByOne::create();
    _tapListener->retain();
    _tapListener->onTouchBegan = [this](e2d::Touch* t, e2d::Event*) { return onTapBegan(t); };
    _tapListener->setEnabled(false);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_tapListener, _inner);

    // One program state serves each planet the layer builds. Without the light program it stays
    // null, and setLight then only records the value.
    if (e2d::GLProgram* light = ShiningObject::getLightProgram()) {
        _planetLight = GLProgramStateFree::createFree(light);
        if (_planetLight) _planetLight->setUniformFloat(kMultiple, 1.0f);
    }

    // Must exist before loadPlanetSkin, which writes the load's number through it.
    _loadToken = std::make_shared<uint64_t>(0);
    loadPlanetSkin([this] {
        buildPlanet(PlanetManageData::getInstance()->getCurrentPlanet());
        if (_openType == kOpenLand)
            viewLand();
        else
            viewBack();
    });
    return true;
}

// The people callback is registered under this layer's pointer, so it has to go before the layer
// does.
void PlanetViewLayer::onExit() {
    auto* dispatcher = getEventDispatcher();
    if (_tapListener) dispatcher->removeEventListener(_tapListener);
    if (_scrollListener) dispatcher->removeEventListener(_scrollListener);
    PlanetManageData::getInstance()->removePeopleCallback(this);
    e2d::Node::onExit();
}

void PlanetViewLayer::loadPlanetSkin(std::function<void()> then) {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    PlanetInfo* skin = planet ? planet->getSkinInfo() : nullptr;
    // Taking a new number makes older loads stale. If load 4 is still running when load 5 starts,
    // the token holds 5, and the callback of load 4 finds 5 != 4 and stops.
    const uint64_t number = ++_loadNumber;
    *_loadToken = number;
    std::weak_ptr<uint64_t> token = _loadToken;
    // The token is captured weakly: a strong reference would keep it alive past the layer. It is
    // checked before any member is touched, because `this` may be gone by then.
    auto done = [this, token, number, then = std::move(then)] {
        std::shared_ptr<uint64_t> alive = token.lock();
        if (!alive || *alive != number) return;
        _loadingPath.clear();
        then();
    };
    // Without a skin row there is nothing to draw, and no tap is taken; the rest goes on a frame
    // later as for a loaded skin, so that the panel shows and the player can move to another planet.
    if (!skin) {
        _loadingPath.clear();
        // The number in the key keeps this call apart from an earlier one still waiting.
        scheduleOnce([done](float) { done(); }, 0.0f, "PlanetViewLayer::noSkin" + std::to_string(number));
        return;
    }
    // Set before the request: should the callback come at once, done clears the path, whereas a
    // path set afterwards would leave isLoadingPlanet true.
    _loadingPath = "Spine/" + skin->getAnimationKey() + ".pvr.ccz";
    e2d::TextureCache::getInstance()->addImageAsync(_loadingPath, [done](e2d::Texture2D*) { done(); });
}

// Raising the number without starting a load leaves the pending ones stale. The path is cleared
// here because a stale callback returns before doing so.
void PlanetViewLayer::cancelPlanetLoad() {
    *_loadToken = ++_loadNumber;
    _loadingPath.clear();
}

void PlanetViewLayer::clearPlanet() {
    // The box's labels go with the children: so does the callback that writes them.
    PlanetManageData::getInstance()->removePeopleCallback(this);
    unschedule("PlanetViewLayer::refreshDoubleMark");
    _inner->removeAllChildren();
    // These pointers own nothing, and the views went with the children, the walkers as part of the
    // planet holder. All must be forgotten together.
    _chests.clear();
    _refugees.clear();
    _satellites.clear();
    _coins.clear();
    _walkers.clear();
    _planetHolder = nullptr;
    _planetAnimation = nullptr;
    _starPage = nullptr;
    _landedRocket = nullptr;
    _doubleMark = nullptr;
}

void PlanetViewLayer::dropUnusedResources() {
    // Skeletons hold their atlases, and atlases their page textures: all three, or every planet seen
    // keeps its big picture for the process.
    SpineResource::clearCachedResources();
    AtlasResource::clearCachedAtalas();
    // Comes last: run earlier, it would find the page textures still held by the atlases and keep
    // them.
    e2d::TextureCache::getInstance()->removeUnusedTextures();
}

void PlanetViewLayer::buildPlanet(PlanetData* planet) {
    unschedule(kLightBackStep);
    clearPlanet();
    // Has to follow clearPlanet, which would otherwise remove the new satellite again.
    updateSatellites();
    _planetHolder = e2d::Node::create();
    _planetHolder->setRotation(float(e2d::Random::range(0, 359)));
    // Up to 16 degrees a second either way, so the fastest full turn takes 22.5 s and a draw of 0
    // stands still. Walkers are children of the holder and turn with it.
    _planetHolder->runAction(
        e2d::RepeatForever::create(e2d::RotateBy::create(1.0f, float(e2d::Random::range(-16, 16)))));
    _inner->addChild(_planetHolder, 1);

    PlanetInfo* skin = planet ? planet->getSkinInfo() : nullptr;
    if (skin) _planetAnimation = SpineAnimation::create(skin->getAnimationKey());
    if (_planetAnimation) {
        skin->playSpineNormal(_planetAnimation);
        // The program state outlives the planet, so light left over from a tap would otherwise
        // show on the new one.
        setLight(1.0f);
        _planetAnimation->setProgramState(_planetLight);
        // In front of the landed rocket once it has set down (z 0), behind the flag and the walkers.
        _planetHolder->addChild(_planetAnimation, 1);
    }
    stopPerSecondStep();
    // Drawn once, outside the loop condition, because the target can differ at each call.
    const int32_t walkers = walkerTarget();
    for (int32_t i = 0; i < walkers; ++i)
        addWalker(float(e2d::Random::range(0, 359)));
}

int32_t PlanetViewLayer::walkerTarget() const {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    if (!planet) return 0;
    if (planet->getType() == PlanetInfo::Home) return e2d::Random::range(20, 30);
    // Settled planets count their people, others those gathered so far. 7 gives 7 walkers, 25
    // gives 20 to 25, and 5000 gives 20 to 30; taking the minimum before the cast keeps huge
    // counts from overflowing.
    const int64_t n = planet->isColonized() ? planet->people : planet->colonize.have;
    if (n > 20) return e2d::Random::range(20, int32_t(std::min<int64_t>(n, 30)));
    return int32_t(std::max<int64_t>(n, 0));
}

void PlanetViewLayer::addWalker(float angle) {
    if (!_planetHolder) return;
    if (PlanetPeopleView* walker = PlanetPeopleView::create(angle)) {
        _planetHolder->addChild(walker, 3);
        _walkers.push_back(walker);
    }
}

void PlanetViewLayer::updatePeople() {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    if (!planet || planet->getType() != PlanetInfo::Colonisable) return;
    const size_t target = size_t(walkerTarget());
    // Walkers are only added. With 24 present, a draw of 22 changes nothing and one of 28 adds
    // four, so a big crowd creeps towards its upper limit. The holder is tested because addWalker
    // adds nothing without one.
    while (_walkers.size() < target && _planetHolder)
        addWalker(float(e2d::Random::range(0, 359)));
}

void PlanetViewLayer::updateCoins() {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    // A production of 50 shows 33 coins; a negative one shows none.
    const size_t target = planet ? size_t(std::clamp<int64_t>(planet->goldProduction, 0, kMaxCoins)) : 0;
    while (_coins.size() < target) {
        PlanetCoinView* view = PlanetCoinView::create();
        if (!view) break;
        // The negated radius puts coins behind the planet, wider circles further back. Refugees
        // use the plain radius and pass in front.
        _inner->addChild(view, -view->getRadius());
        _coins.push_back(view);
    }
    while (_coins.size() > target) {
        _coins.back()->moveOut();
        _coins.pop_back();
    }
}

void PlanetViewLayer::updateRefugee() {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    const size_t target = planet ? size_t(std::max<int64_t>(planet->refugee, 0)) : 0;
    while (_refugees.size() < target) {
        PlanetRefugeeView* view = PlanetRefugeeView::create();
        if (!view) break;
        _inner->addChild(view, view->getRadius());
        _refugees.push_back(view);
    }
    while (_refugees.size() > target) {
        // The flag is false for a refugee that merely leaves and true in savePeople, where it has
        // joined the planet's people.
        _refugees.back()->moveOut(false);
        _refugees.pop_back();
    }
}

void PlanetViewLayer::updateCheasts() {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    if (planet && planet->isColonized() && UserPropertyData::getInstance()->haveChest()) {
        // At most one chest is shown, so the repeated calls of the once-a-second step add no
        // second one.
        if (_chests.empty()) {
            if (PlanetCheastView* view = PlanetCheastView::create()) {
                _inner->addChild(view, view->getLocalZOrder());
                _chests.push_back(view);
            }
        }
        return;
    }
    moveAllOut(_chests, false);
}

// Replaces the view instead of comparing it, so a changed satellite is picked up as well. The
// once-a-second step does not call this.
void PlanetViewLayer::updateSatellites() {
    for (PlanetSatelliteView* view : _satellites)
        view->removeFromParent();
    _satellites.clear();
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    if (!planet) return;
    SatelliteData* satellite = SatelliteManageData::getInstance()->getSatelliteByPlanetId(planet->id);
    if (!satellite || !satellite->getInfo()) return;
    if (PlanetSatelliteView* view = PlanetSatelliteView::create(satellite->getInfo())) {
        _inner->addChild(view, view->getLocalZOrder());
        _satellites.push_back(view);
    }
}

void PlanetViewLayer::updateCoinsPeopleStep(float) {
    updateCoins();
    updateRefugee();
    updateCheasts();
    updatePeople();
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    // The coin toss lets ships appear in about half of the steps.
    if (!planet || !planet->isColonized() || !coin()) return;
    const int ships = e2d::Random::range(1, 2);
    for (int i = 0; i < ships; ++i) {
        e2d::Node* lane = e2d::Node::create();
        const int turn = e2d::Random::range(0, 359);
        // The ship only moves along the lane's own x axis, from -960 to 960; turning and shifting
        // the lane gives it its course across the screen.
        lane->setRotation(float(turn));
        lane->setPosition(float(e2d::Random::range(-191, 191)), float(e2d::Random::range(-191, 191)));
        _inner->addChild(lane, coin() ? 500 : -500);
        FrameAnimation* ship = FrameAnimation::create(_ships[e2d::Random::range(0, 2)].get());
        if (!ship) continue;
        // On a lane turned between 90 and 270 degrees the ship would fly upside down, so it is
        // flipped.
        ship->setFlippedY(turn > 90 && turn < 270);
        ship->setPositionX(-960.0f);
        ship->playAnimationLoop(0.0f);
        lane->addChild(ship);
        const float seconds = float(e2d::Random::range(9, 12));
        ship->runAction(e2d::Sequence::create(
            e2d::EaseSineInOut::create(e2d::MoveTo::create(seconds, e2d::Vec2(960.0f, 0.0f))),
            e2d::CallFunc::create([lane] { lane->removeFromParent(); })));
    }
}

void PlanetViewLayer::startPerSecondStep() {
    schedule([this](float dt) { updateCoinsPeopleStep(dt); }, 1.0f, kPerSecondStep);
}

void PlanetViewLayer::stopPerSecondStep() {
    unschedule(kPerSecondStep);
}

bool PlanetViewLayer::isTouchingPlanet(const e2d::Vec2& screenPoint) const {
    // Measured in the inner node's own units with the planet centre as origin, so the touch circle
    // follows when the planet is moved or scaled.
    return _inner->convertToNodeSpace(screenPoint).length() <= kTouchRadius;
}

bool PlanetViewLayer::isTouchingPlanet(e2d::Touch* touch) const {
    return touch && isTouchingPlanet(touch->getLocation());
}

void PlanetViewLayer::setLight(float value) {
    _light = value;
    if (_planetLight) _planetLight->setUniformFloat(kMultiple, value);
}

bool PlanetViewLayer::onTapBegan(e2d::Touch* touch) {
    // Returning false leaves the touch unclaimed.
    if (!_planetAnimation || !isTouchingPlanet(touch)) return false;
    playSound("planet_touch");
    if (!_coins.empty()) {
        SdkStatistics::getInstance()->logEvent("GoldTouch", {{"Touch", "number"}}, 0);
        playSound("gold_touch");
    }
    setLight(kLightPeak);
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    if (PlanetInfo* skin = planet ? planet->getSkinInfo() : nullptr) skin->playSpineTap(_planetAnimation);
    schedule([this](float dt) { planetLightBack(dt); }, kLightBackStep);
    for (PlanetPeopleView* walker : _walkers)
        walker->startJump();

    const int64_t gold = planet ? planet->harvestGoldProduction(1) : 0;
    if (gold > 0) {
        auto* user = UserPropertyData::getInstance();
        user->refreashGoldView();
        moveAllOut(_coins);
        PlanetManageData::getInstance()->removePeopleCallback(this);
        showGainPopup(gold);
        // A harvest concerns both records; writing only one could leave the stored gold and the
        // stored production at odds.
        user->saveData();
        PlanetManageData::getInstance()->saveData();
    }
    return true;
}

void PlanetViewLayer::planetLightBack(float dt) {
    // Falls by 1.6 a second, so the way from 1.6 to 1.0 takes 0.375 s. The last step is clamped to
    // end at exactly 1.
    float light = _light - kLightPeak * dt;
    if (light <= 1.0f) {
        light = 1.0f;
        unschedule(kLightBackStep);
    }
    setLight(light);
}

void PlanetViewLayer::savePeople(PlanetRefugeeView* refugee) {
    auto* manage = PlanetManageData::getInstance();
    PlanetData* planet = manage->getCurrentPlanet();
    if (planet && planet->refugee > 0) {
        planet->people += 1;
        planet->refugee -= 1;
        manage->refreashPeopleView();
    }
    auto it = std::find(_refugees.begin(), _refugees.end(), refugee);
    // The count and the list must shrink together: with 3 views left for 2 refugees, updateRefugee
    // would send another one away.
    if (it != _refugees.end()) _refugees.erase(it);
    if (refugee) refugee->moveOut(true);
    manage->saveData();
}

// Changes the views only. Unless the planet's counts have dropped too, the next once-a-second step
// brings coins and refugees back.
void PlanetViewLayer::playHarvest() {
    moveAllOut(_refugees, false);
    moveAllOut(_coins);
}

void PlanetViewLayer::fireworkStep(float) {
    if (!coin()) return;
    FrameAnimation* firework = FrameAnimation::create(_fireworks[e2d::Random::range(0, 2)].get());
    if (!firework) return;
    firework->setPosition(float(e2d::Random::range(-360, 360)), float(e2d::Random::range(120, 640)));
    // Added at the default z of 0, so it bursts behind the planet holder at z 1.
    _inner->addChild(firework);
    firework->playAnimationOnce(0.0f);
    playSound(coin() ? "firework_2" : "firework_1");
}

void PlanetViewLayer::addPeopleStep(float) {
    // From 20, twenty runs add a walker each and the next one ends the step.
    if (_peopleToAdd < 1) {
        unschedule(kAddPeopleStep);
        return;
    }
    addWalker(-30.0f);
    if (AudioEffect* sound = _boardingSounds[e2d::Random::range(0, 5)].get()) sound->playEffect();
    --_peopleToAdd;
}
