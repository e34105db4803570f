#include "desktop/Autoplay.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Flight/FlyingData.h"
#include "Flight/RocketFlyLayer.h"
#include "Flight/RocketHead.h"
#include "Flight/RocketLaunchFly.h"
#include "Flight/RocketLaunchPrepare.h"
#include "Flight/RocketPushSwitch.h"
#include "Frame/GamePlayScene.h"
#include "Pages/PageBase.h"
#include "Planet/RocketScrollerView.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
#include "UI/ItemButton.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/KeyCodes.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"

namespace orvane {

namespace {

// Bytes the allocator has handed out and not had back. glibc counts them in size_t fields; the
// browser's allocator only offers the older int-sized ones, enough for its 32-bit heap.
size_t heapInUse() {
#if defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return static_cast<size_t>(mallinfo().uordblks);
#endif
}

// A button a player could press now: shown (with every parent), opaque enough to see and unlocked.
bool usable(ItemButton* button) {
    e2d::Node* node = button ? button->getDisplayNode() : nullptr;
    if (!node || button->isLocked() || !node->isRunning() || node->getDisplayedOpacity() < 128) return false;
    for (e2d::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool showsFrame(e2d::Node* node, e2d::SpriteFrame* frame) {
    auto* sprite = dynamic_cast<e2d::Sprite*>(node);
    return sprite && sprite->isFrameDisplayed(frame);
}

// A usable button under root that shows the picture itself or carries it as an icon.
e2d::Node* findButton(e2d::Node* root, const char* frameName) {
    auto* frames = e2d::SpriteFrameCache::getInstance();
    e2d::SpriteFrame* frame =
        frames->hasSpriteFrame(frameName) ? frames->getSpriteFrameByName(frameName) : nullptr;
    if (!root || !frame) return nullptr;
    e2d::Node* found = nullptr;
    root->enumerateTree([&](e2d::Node* node) {
        if (found) return;
        auto* button = dynamic_cast<ItemButton*>(node);
        if (!button || !usable(button)) return;
        bool match = showsFrame(node, frame);
        for (e2d::Node* child : node->getChildren())
            match = match || showsFrame(child, frame);
        if (match) found = node;
    });
    return found;
}

e2d::Node* usableNode(ItemButton* button) {
    return usable(button) ? button->getDisplayNode() : nullptr;
}

// Design units (y up) to the view's frame pixels (y down).
e2d::Vec2 toFrame(e2d::View* view, const e2d::Vec2& p) {
    const e2d::Rect& viewport = view->getViewportRect();
    return {viewport.origin.x + p.x * view->getScaleX(),
            view->getFrameSize().height - (viewport.origin.y + p.y * view->getScaleY())};
}

e2d::Vec2 centreOf(e2d::Node* node) {
    const e2d::Size size = node->getContentSize();
    return node->convertToWorldSpace(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
}

PlanetData* currentPlanet() {
    return PlanetManageData::getInstance()->getCurrentPlanet();
}

}  // namespace

Autoplay::Autoplay(uint64_t seed, const AutoplayMix& mix, int64_t flightLimit)
    : _random(seed ^ 0x6f7276616e65ULL), _flightLimit(flightLimit), _mix(mix) {
    _mix.low = std::clamp(_mix.low, 0.0, 1.0);
    _mix.high = std::clamp(_mix.high, _mix.low, 1.0);
    _mix.miss = std::clamp(_mix.miss, 0.0, 1.0);
}

double Autoplay::uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(_random);
}

void Autoplay::wait(double lo, double hi) {
    _cooldown = uniform(lo, hi);
}

void Autoplay::tap(e2d::View* view, const e2d::Vec2& p) {
    const e2d::Vec2 at = toFrame(view, p);
    view->handleTouchBegin(0, at.x, at.y);
    view->handleTouchEnd(0, at.x, at.y);
    _idle = 0.0;
}

void Autoplay::tapButton(e2d::View* view, e2d::Node* button) {
    tap(view, centreOf(button));
}

void Autoplay::drag(e2d::View* view, const e2d::Vec2& from, const e2d::Vec2& to) {
    const e2d::Vec2 a = toFrame(view, from), b = toFrame(view, to);
    view->handleTouchBegin(0, a.x, a.y);
    for (int i = 1; i <= 8; ++i) {
        const e2d::Vec2 m = a + (b - a) * (static_cast<float>(i) / 8.0f);
        view->handleTouchMove(0, m.x, m.y);
    }
    view->handleTouchEnd(0, b.x, b.y);
    _idle = 0.0;
}

void Autoplay::noteFlight() {
    RocketHead* head = RocketHead::instance;
    if (head != _flight) {
        _flight = head;
        _flightCounted = _flightEnded = false;
    }
    if (!head) return;
    if (head->isLaunched() && !_flightCounted) {
        _flightCounted = true;
        ++_tally.launches;
    }
    if (_flightCounted && !_flightEnded && head->isFlightEnded()) {
        _flightEnded = true;
        if (head->isLanded()) ++_tally.landings;
        if (head->isExploded()) ++_tally.crashes;
        _tally.bestHeight = std::max(_tally.bestHeight, FlyingData::getInstance()->getBestRecord());
        const int64_t ended = _tally.landings + _tally.crashes;
        if (ended % 50 == 0) report();
        if (_flightLimit > 0 && ended >= _flightLimit) e2d::Director::getInstance()->end();
    }
}

bool Autoplay::playWindow(e2d::View* view) {
    RocketPushSwitch* s = RocketPushSwitch::instance;
    if (!s || !s->isRunning()) {
        _inWindow = false;
        return false;
    }
    if (!_inWindow) {
        _inWindow = true;
        ++_tally.windows;
        _windowMissed = !s->isGuideRun() && uniform(0.0, 1.0) < _mix.miss;
        _windowTarget = uniform(_mix.low, _mix.high);
    }
    const bool due = s->isWaitingGuideTap() || (!_windowMissed && s->getProgress() >= _windowTarget);
    if (due) {
        const e2d::Size visible = e2d::Director::getInstance()->getVisibleSize();
        tap(view, e2d::Vec2(visible.width * 0.62f, visible.height * 0.42f));
        _inWindow = false;
    }
    return true;
}

bool Autoplay::playPanel(e2d::View* view) {
    RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
    if (!panel) return false;
    if (!panel->isShownUp() || !panel->isVisible()) return true;
    PlanetData* planet = currentPlanet();
    if (_holding) {
        // Holding the board button: let go once nobody more can board.
        if (!planet || planet->isRocketFull() || !planet->isAbleToFillRocket() || _cooldown <= 0.0) {
            const e2d::Vec2 at = toFrame(view, _holdAt);
            view->handleTouchEnd(0, at.x, at.y);
            _holding = false;
            wait(0.3, 0.8);
        }
        return true;
    }
    if (_cooldown > 0.0 || panel->isSliding()) return true;
    if (panel->isLauncherMode()) {
        if (e2d::Node* buy = usableNode(panel->getLauncherButton())) {
            ++_tally.launchers;
            tapButton(view, buy);
        } else if (e2d::Node* back = usableNode(panel->getPlanetButton())) {
            tapButton(view, back);
        }
        wait(0.5, 1.2);
        return true;
    }
    if (!panel->isLaunchEnabled()) return true;
    if (panel->isAutoBoarding()) {
        tap(view, e2d::Vec2(panel->getTapLabel() ? panel->getTapLabel()->getPositionX() : 360.0f, 760.0f));
        wait(0.5, 1.0);
        return true;
    }
    if (e2d::Node* board = usableNode(panel->getBoardButton())) {
        if (planet && !planet->isRocketFull()) {
            _holdAt = centreOf(board);
            const e2d::Vec2 at = toFrame(view, _holdAt);
            view->handleTouchBegin(0, at.x, at.y);
            _holding = true;
            _idle = 0.0;
            // The longest a person holds on before trying something else.
            _cooldown = 14.0;
            return true;
        }
    }
    // The tutorial asks for the first upgrade once the first planet is found (step 6): the player
    // waits for it rather than spending the gold before.
    const int guide = UserPropertyData::getInstance()->getGuide();
    const bool tutorialFlying = guide >= 1 && guide < 6;
    e2d::Node* upgrade = tutorialFlying ? nullptr : usableNode(panel->getUpgradeButton());
    if (upgrade) {
        ++_tally.upgrades;
        tapButton(view, upgrade);
        wait(1.0, 1.6);
        return true;
    }
    const e2d::Size visible = e2d::Director::getInstance()->getVisibleSize();
    tap(view, e2d::Vec2(visible.width * 0.5f, visible.height * 0.55f));
    wait(0.5, 1.0);
    return true;
}

bool Autoplay::playDiedPanel(e2d::View* view) {
    RocketLaunchFly* hud = RocketLaunchFly::instance;
    if (!hud || !hud->isDiedShown()) return false;
    if (_cooldown > 0.0) return true;
    // A page over the panel (the rescue offer after a crash with many aboard) takes the touches:
    // close it first.
    if (PageBase::livePages() > 0) {
        playOtherScreens(view);
        return true;
    }
    e2d::Node* relaunch = usableNode(hud->getRelaunchButton());
    e2d::Node* scroller = usableNode(hud->getScrollerButton());
    e2d::Node* pick = relaunch;
    if (scroller && (!relaunch || uniform(0.0, 1.0) < 0.25)) pick = scroller;
    if (pick) {
        tapButton(view, pick);
        wait(0.8, 1.5);
    }
    return true;
}

bool Autoplay::playPlanetList(e2d::View* view) {
    RocketScrollerView* panel = RocketScrollerView::instance;
    if (!panel || !panel->isRunning() || !panel->isVisible() || panel->isRulerMoving()) return false;
    PlanetManageData* economy = PlanetManageData::getInstance();
    PlanetData* here = economy->getCurrentPlanet();
    if (!here || !here->getInfo()) return false;
    // The furthest planet a rocket can start from now, or could once its launcher is bought.
    const int64_t gold = UserPropertyData::getInstance()->getGold();
    const PlanetInfo* base = nullptr;
    for (const auto& [id, planet] : economy->getPlanets()) {
        const PlanetInfo* info = planet->getInfo();
        if (!info || !planet->isLaunchable() || (!planet->rocketBought && gold < info->rocketPrice)) continue;
        if (!base || info->location > base->location) base = info;
    }
    // The tutorial's step 4 asks for a change of planet before the launch: towards the base, or from
    // home outwards and back.
    const bool tutorialTravel =
        UserPropertyData::getInstance()->getGuide() == RocketScrollerView::kGuideChangePlanet;
    if (tutorialTravel && (!base || base->index == here->getInfo()->index)) base = nullptr;
    if (!tutorialTravel && (!base || base->index == here->getInfo()->index)) {
        e2d::Node* launch = usableNode(panel->getLaunchButton());
        if (!launch) return false;
        tapButton(view, launch);
        wait(1.0, 1.8);
        return true;
    }
    // Beside the planet: a finger moving down travels outwards, one moving up towards home.
    const e2d::Size visible = e2d::Director::getInstance()->getVisibleSize();
    const float y = visible.height * 0.55f;
    const bool outwards = base ? base->index > here->getInfo()->index : here->getInfo()->index == 0;
    const float step = outwards ? -150.0f : 150.0f;
    drag(view, e2d::Vec2(100.0f, y), e2d::Vec2(100.0f, y + step));
    wait(1.0, 1.6);
    return true;
}

bool Autoplay::playOtherScreens(e2d::View* view) {
    if (_cooldown > 0.0) return true;
    e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
    if (!scene || !GamePlayScene::instance) return true;
    // Pages sit above the game in the running scene: close them first.
    if (e2d::Node* close = findButton(scene, "button/close/0.png")) {
        ++_tally.pagesClosed;
        tapButton(view, close);
        wait(0.6, 1.2);
        return true;
    }
    if (PageBase::livePages() == 0 && playPlanetList(view)) return true;
    for (const char* icon :
         {"button/icon/rocket.png", "button/icon/launchable.png", "button/icon/planet.png"}) {
        if (e2d::Node* button = findButton(scene, icon)) {
            tapButton(view, button);
            wait(0.8, 1.6);
            return true;
        }
    }
    return false;
}

void Autoplay::step(e2d::View* view, float dt) {
    if (!view) return;
    _cooldown -= dt;
    _idle += dt;
    noteFlight();
    if (RocketFlyLayer::instance || RocketLaunchPrepare::instance) _unknownFor = 0.0;
    if (playWindow(view)) return;
    if (playPanel(view)) return;
    if (playDiedPanel(view)) return;
    // The launch layer's own screens are played above; a flight under way needs nothing.
    if (RocketFlyLayer::instance && !RocketFlyLayer::instance->isLeaving()) {
        _idle = 0.0;
        return;
    }
    if (playOtherScreens(view)) return;
    // A screen it does not know: a swipe (the planet list travels by it), then the back key.
    _unknownFor += dt;
    if (_unknownFor > 60.0 && !_toldUnknown) {
        _toldUnknown = true;
        e2d::logWarning("autoplay: no screen it knows for a minute; swiping and pressing back");
    }
    if (_idle > 6.0 && _cooldown <= 0.0) {
        const e2d::Size visible = e2d::Director::getInstance()->getVisibleSize();
        if (_idle < 12.0) {
            drag(view, e2d::Vec2(visible.width * 0.5f, visible.height * 0.35f),
                 e2d::Vec2(visible.width * 0.5f, visible.height * 0.65f));
            _idle = 7.0;
        } else {
            view->handleKey(e2d::keycode::BACK, true);
            view->handleKey(e2d::keycode::BACK, false);
            _idle = 0.0;
        }
        wait(1.5, 2.5);
    }
}

// Every fifty flights: the tally and the process's resident memory, with what a leak or a growing cache
// would show in (the heap in use, the engine's live objects, the cached textures), for soaks to follow.
void Autoplay::report() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    const double mib =
        static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    const double heap = static_cast<double>(heapInUse()) / (1024.0 * 1024.0);
    const e2d::TextureCache* textures = e2d::TextureCache::peekInstance();
    e2d::log("%s; resident %.1f MiB, heap %.1f MiB, %ld objects, %zu textures", summary().c_str(), mib, heap,
             e2d::Ref::liveCount(), textures ? textures->getTextureCount() : size_t(0));
}

std::string Autoplay::summary() const {
    return e2d::stringFormat(
        "autoplay: %lld launches, %lld windows, %lld landings, %lld crashes, %lld upgrades, "
        "%lld launchers, %lld pages closed, best height %lld",
        static_cast<long long>(_tally.launches), static_cast<long long>(_tally.windows),
        static_cast<long long>(_tally.landings), static_cast<long long>(_tally.crashes),
        static_cast<long long>(_tally.upgrades), static_cast<long long>(_tally.launchers),
        static_cast<long long>(_tally.pagesClosed), static_cast<long long>(_tally.bestHeight));
}

}  // namespace orvane
