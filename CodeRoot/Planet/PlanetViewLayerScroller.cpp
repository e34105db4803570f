// The scroller mode of the home planet: dragging between planets, travelling to a chosen one, the
// zooms in from space and out before a launch.
#include <algorithm>
#include <cmath>

#include "Effects/ShiningSprite.h"
#include "Frame/GamePlayScene.h"
#include "Planet/PlanetPageLinks.h"
#include "Planet/PlanetUi.h"
#include "Planet/PlanetViewLayer.h"
#include "Platform/AudioMusic.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
#include "engine/action/Actions.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

namespace {
const char* const kScrollStep = "PlanetViewLayer::scrollStep";
const char* const kLightBackStep = "PlanetViewLayer::planetLightBack";
const char* const kFireworkStep = "PlanetViewLayer::fireworkStep";
constexpr int kGuideDragStep = 4;
constexpr int kGuideDragDone = 5;
// A committed drag grows by 6 percent a step and a released one shrinks by 10 percent. From 0.5 it
// takes 12 steps to pass 1, or 49 steps to fall below kRestProgress.
constexpr float kStepGrowth = 1.06f;
constexpr float kStepDecay = 0.9f;
constexpr float kRestProgress = 0.003f;

e2d::Size visibleSize() {
    return e2d::Director::getInstance()->getVisibleSize();
}
e2d::Vec2 visibleOrigin() {
    return e2d::Director::getInstance()->getVisibleOrigin();
}

// The current planet's position in id order, or none.
bool currentIndex(size_t& index) {
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    if (!planet || !planet->getInfo()) return false;
    index = size_t(std::max(0, planet->getInfo()->index));
    return true;
}

bool planetAt(size_t index) {
    return PlanetPool::getInstance()->findUnitByIndex(index) != nullptr;
}
}  // namespace

// Turns on dragging and tapping for the planet that is already built. The figures are updated once
// directly, so they do not wait for the first tick of the per-second step.
void PlanetViewLayer::activeScrollerMode() {
    resetPlanetState();
    _scrollListener->setEnabled(true);
    _tapListener->setEnabled(true);
    updateCoinsPeopleStep(0.0f);
    startPerSecondStep();
    if (UserPropertyData::getInstance()->getGuide() == kGuideDragStep) addTutorialHand();
}

void PlanetViewLayer::addTutorialHand() {
    const e2d::Vec2 start(0.0f, -150.0f);
    if (ShiningSprite* hand = PlanetUi::picture("guide/tap/1.png", start, _inner, 1000)) {
        hand->setOpacity(0);
        // Place puts the hand back at its start while it is faded out, so the jump between rounds
        // is not seen.
        hand->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
            e2d::FadeIn::create(0.5f), e2d::MoveBy::create(1.0f, e2d::Vec2(0.0f, 300.0f)),
            e2d::FadeOut::create(0.5f), e2d::Place::create(start))));
    }
    if (ShiningSprite* hint = PlanetUi::picture("guide/box.png", {200.0f, 50.0f}, _inner, 1000))
        PlanetUi::textLabel("guide_text", "ui/page/guide/change", PlanetUi::kCentre, {230.0f, 315.0f}, hint);
}

// Zooms in from space. With the root at 1.5 screen heights and _inner one height below it, the
// planet's centre is at 1.5 - 2.4 = -0.9 heights at first and at 0.5, mid-screen, once the scale
// is 1. Input and the panel come only after the zoom.
void PlanetViewLayer::viewBack() {
    const e2d::Size size = visibleSize();
    const e2d::Vec2 origin = visibleOrigin();
    _root->setPosition(origin.x + size.width / 2.0f, origin.y + 1.5f * size.height);
    _inner->setPosition(0.0f, -size.height);
    _root->setScale(2.4f);
    _root->runAction(e2d::Sequence::create(e2d::EaseSineOut::create(e2d::ScaleTo::create(1.6f, 1.0f)),
                                           e2d::CallFunc::create([this] {
                                               activeScrollerMode();
                                               PlanetPageLinks::showScrollerPanel();
                                               size_t index = 0;
                                               if (currentIndex(index))
                                                   PlanetPageLinks::scrollerSetIndex(index);
                                           })));
}

void PlanetViewLayer::switchScrollerMode() {
    if (AudioMusic* music = AudioMusic::rebuildInstance("plant_list_1")) music->playMusic(true);
    activeScrollerMode();
    // activeScrollerMode() has just enabled dragging. It is switched off again until the zoom
    // ends, because onScrollBegan() stops the root's actions and would also cancel the callback
    // that shows the panel.
    _scrollListener->setEnabled(false);
    stopScrollerSteps();
    _root->stopAllActions();
    _root->runAction(e2d::Sequence::create(e2d::EaseSineOut::create(e2d::ScaleTo::create(0.4f, 1.0f)),
                                           e2d::CallFunc::create([this] {
                                               setScrollerProgress(0.0f);
                                               _scrollListener->setEnabled(true);
                                               PlanetPageLinks::showScrollerPanel();
                                           })));
}

// Leaves for the launch: input and timers stop first, then the root returns to scale 1, changes
// its pivot, zooms out and hands over to the scene.
void PlanetViewLayer::goLaunchRocket() {
    _scrollListener->setEnabled(false);
    _tapListener->setEnabled(false);
    if (_scrollTouch) {
        _scrollTouch->release();
        _scrollTouch = nullptr;
    }
    unschedule(kFireworkStep);
    stopScrollerSteps();
    stopPerSecondStep();
    // A planet still loading is not built on the way out.
    cancelPlanetLoad();
    auto* manage = PlanetManageData::getInstance();
    PlanetData* planet = manage->getCurrentPlanet();
    float endScale = 2.4f;
    // Without a launchable planet the manager goes back to the last launch. The end scale 0 then
    // shrinks the picture into the pivot above the screen, where 2.4 would make it grow and sink
    // below.
    if (!planet || !planet->isLaunchable()) {
        manage->backToLastLaunch();
        endScale = 0.0f;
    }
    // The way back to scale 1 takes longer the further off it is: at scale 0.4 the rest is 0.6,
    // which gives 0.6 seconds. At scale 1 or more it takes no time.
    const float rest = std::max(0.0f, 1.0f - _root->getScale());
    const float toRest = rest * rest * 1.666667f;
    const e2d::Size size = visibleSize();
    const e2d::Vec2 origin = visibleOrigin();
    _root->stopAllActions();
    _root->runAction(e2d::Sequence::create(
        e2d::EaseSineInOut::create(e2d::ScaleTo::create(toRest, 1.0f)),
        e2d::CallFunc::create([this, size, origin] {
            // The pivot moves only at scale 1, where the old and new positions both put the planet
            // mid-screen, so the change does not show.
            _root->setPosition(origin.x + size.width / 2.0f, origin.y + 1.5f * size.height);
            _inner->setPosition(0.0f, -size.height);
        }),
        e2d::EaseSineIn::create(e2d::ScaleTo::create(0.8f, endScale)), e2d::CallFunc::create([this] {
            clearPlanet();
            dropUnusedResources();
            if (GamePlayScene::instance) GamePlayScene::instance->viewLayerRocketLaunch();
        })));
}

// One finger drags at a time, and a second one is refused. The touch is retained because it is
// compared and released in later events. Running zooms and steps stop so that they do not work
// against the finger.
bool PlanetViewLayer::onScrollBegan(e2d::Touch* touch) {
    if (_scrollTouch) return false;
    _scrollTouch = touch;
    _scrollTouch->retain();
    _root->stopAllActions();
    stopScrollerSteps();
    return true;
}

void PlanetViewLayer::onScrollMoved(e2d::Touch* touch) {
    if (touch != _scrollTouch) return;
    updateScroller((touch->getLocation().y - touch->getPreviousLocation().y) / kScrollPixels);
}

void PlanetViewLayer::onScrollEnded(e2d::Touch* touch) {
    if (touch != _scrollTouch) return;
    _scrollTouch->release();
    _scrollTouch = nullptr;
    releaseScroller();
}

// Adds the drag to the progress, and past the threshold hands over to the automatic step. Dragging
// up raises the progress and leads to the lower index, dragging down to the higher one. With no
// planet there, the picture springs back.
void PlanetViewLayer::updateScroller(float delta) {
    _scrollProgress += delta;
    setScrollerProgress(_scrollProgress);
    size_t index = 0;
    if (!currentIndex(index)) return;
    if (_scrollProgress > kScrollThreshold) {
        startScrollStep(index > 0 && planetAt(index - 1) ? ScrollStep::Up : ScrollStep::Release);
    } else if (_scrollProgress < -kScrollThreshold) {
        // Going down also needs getMaxPlanetID() to reach the next index: from index 3 it has to
        // be at least 4.
        const bool found = PlanetManageData::getInstance()->getMaxPlanetID() >= int32_t(index + 1);
        startScrollStep(found && planetAt(index + 1) ? ScrollStep::Down : ScrollStep::Release);
    }
}

// Travels to the planet at this index. Dragging is off from here until releaseScroller(), called
// once the new planet is built, brings the progress back under the threshold. An index without a
// planet only springs back.
void PlanetViewLayer::updateScroller(size_t index) {
    if (!planetAt(index)) {
        releaseScroller();
        return;
    }
    auto* user = UserPropertyData::getInstance();
    if (user->getGuide() == kGuideDragStep) {
        user->setGuide(kGuideDragDone);
        user->saveData();
    }
    stopScrollerSteps();
    _scrollListener->setEnabled(false);
    if (_scrollTouch) {
        _scrollTouch->release();
        _scrollTouch = nullptr;
    }
    PlanetPageLinks::scrollerToIndex(index);
    // The new planet comes in from the other side.
    setScrollerProgress(-_scrollProgress);
    // These timers belong to the old planet and stop before it is cleared. The current planet
    // changes only afterwards, and the load that follows is for the new one.
    unschedule(kLightBackStep);
    unschedule(kFireworkStep);
    clearPlanet();
    dropUnusedResources();
    PlanetManageData::getInstance()->updateLandingPlanet(index);
    loadPlanetSkin([this] {
        // The planet is built before resetPlanetState(), which may tint its animation. The release
        // comes last and eases the picture in from the flipped progress.
        buildPlanet(PlanetManageData::getInstance()->getCurrentPlanet());
        updateCoinsPeopleStep(0.0f);
        PlanetPageLinks::refreshScrollerPlanet();
        startPerSecondStep();
        resetPlanetState();
        releaseScroller();
    });
}

// Turns the progress into position and scale. Progress 0.5 gives scale 0.25, and -0.5 gives 2.25.
// Exactly 0 restores the centred layout and also clears rounding left by the steps.
void PlanetViewLayer::setScrollerProgress(float progress) {
    _scrollProgress = progress;
    const e2d::Size size = visibleSize();
    const e2d::Vec2 origin = visibleOrigin();
    if (progress == 0.0f) {
        _root->setPosition(origin.x + size.width / 2.0f, origin.y + size.height / 2.0f);
        _inner->setPosition(0.0f, 0.0f);
        _root->setScale(1.0f);
        return;
    }
    // Shrinking (dragged up) towards the top-right corner, growing (dragged down) past the bottom left.
    _root->setPosition(origin.x + size.width, origin.y + size.height);
    // The offset balances the corner pivot: at scale 1 the planet's centre falls mid-screen, the
    // same as in the rest layout, so there is no jump when a drag begins.
    _inner->setPosition(-size.width / 2.0f, -size.height / 2.0f);
    const float s = 1.0f - progress;
    _root->setScale(s * s);
}

void PlanetViewLayer::releaseScroller() {
    startScrollStep(ScrollStep::Release);
}

// Up and Down are commitments, so they shut out further dragging, while Release leaves the
// listener as it is. If the step is already scheduled, only its direction changes.
void PlanetViewLayer::startScrollStep(ScrollStep step) {
    if (step == ScrollStep::Up || step == ScrollStep::Down) {
        _scrollListener->setEnabled(false);
        // The finger that dragged is let go: a disabled listener hears no end of it.
        if (_scrollTouch) {
            _scrollTouch->release();
            _scrollTouch = nullptr;
        }
    }
    _scrollStep = step;
    if (!isScheduled(kScrollStep)) schedule([this](float dt) { scrollStep(dt); }, kScrollStep);
}

void PlanetViewLayer::stopScrollerSteps() {
    _scrollStep = ScrollStep::None;
    unschedule(kScrollStep);
}

// Moves the progress once per tick by a fixed factor, without using the elapsed time. Up and Down
// run until the progress passes 1 or -1 and then change planet; Release runs down to rest.
void PlanetViewLayer::scrollStep(float) {
    size_t index = 0;
    switch (_scrollStep) {
        case ScrollStep::Up:
            setScrollerProgress(_scrollProgress * kStepGrowth);
            // Just past 1 the squared scale is close to 0, so the planet is changed while it is
            // almost invisible. In the other direction the change comes at a scale of about 4.
            if (_scrollProgress > 1.0f && currentIndex(index)) updateScroller(index - 1);
            break;
        case ScrollStep::Down:
            setScrollerProgress(_scrollProgress * kStepGrowth);
            if (_scrollProgress < -1.0f && currentIndex(index)) updateScroller(index + 1);
            break;
        case ScrollStep::Release: {
            const float p = _scrollProgress * kStepDecay;
            // Dragging is allowed again once the progress is under the threshold, before the
            // picture has come fully to rest.
            if (std::fabs(p) < kScrollThreshold) _scrollListener->setEnabled(true);
            if (std::fabs(p) < kRestProgress) {
                setScrollerProgress(0.0f);
                stopScrollerSteps();
            } else {
                setScrollerProgress(p);
            }
            break;
        }
        case ScrollStep::None:
            stopScrollerSteps();
            break;
    }
}
