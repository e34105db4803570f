/*
 * Plays the part of an ad network with timers and a local video page. A load moves a placement
 * from loading to loaded or back to idle, a show spends the loaded state and opens the page, and
 * the page's callback ends the show. Answers pass through report, which puts them on the
 * scheduler. Timers and callbacks hold the network weakly, so those still waiting when it goes do
 * nothing.
 */
#include "desktop/ads/DesktopAdNetwork.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Ads/AdsGroupController.h"
#include "Ads/AdsPlatform.h"
#include "Platform/AudioEffect.h"
#include "Platform/AudioMusic.h"
#include "Platform/HostServices.h"
#include "Platform/PlatformBridge.h"
#include "desktop/ads/AdsStatusOverlay.h"
#include "desktop/ads/DesktopVideoPage.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace orvane {

using namespace e2d;

namespace {
// A weak reference, so looking the network up does not keep it alive; the lookup gives null once
// its owners have let go.
std::weak_ptr<DesktopAdNetwork>& current() {
    static std::weak_ptr<DesktopAdNetwork> network;
    return network;
}

// An extra argument of the ad setting, as the host reads it: through the bridge.
std::string extraArg(const std::string& placement, const char* name) {
    // The placement's own argument is asked for first: for placement "bonus" and "fillPercent"
    // that is "testnet.bonus.fillPercent", then "testnet.fillPercent". An empty value counts as
    // not set, so it cannot hide the general one.
    std::string value =
        PlatformBridge::getNativeString("getAdsSettingExtraArgs", 0, "testnet." + placement + "." + name);
    if (value.empty())
        value = PlatformBridge::getNativeString("getAdsSettingExtraArgs", 0, std::string("testnet.") + name);
    return value;
}

// Empty text or text with no leading number gives the fallback; a number is clamped instead. With
// limits 0 and 100, "250" gives 100, "-5" gives 0 and "30x" gives 30, since what follows the
// number is ignored.
float numberOr(const std::string& text, float fallback, float low, float high) {
    if (text.empty()) return fallback;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return fallback;
    return std::clamp(value, low, high);
}
}  // namespace

std::shared_ptr<DesktopAdNetwork> DesktopAdNetwork::install() {
    // It must be owned by a shared_ptr, or weak_from_this would give the timers an empty reference
    // and their answers would be dropped.
    auto network = std::make_shared<DesktopAdNetwork>();
    current() = network;
    // Registered before the ad library is started below, so calls made during that start already
    // find a controller.
    HostServices::installAdsController(network);
    installAdsStatusOverlay();
    // The test network is ready at once; the ad library starts on the main thread.
    PlatformBridge::runAdsNativeInit();
    return network;
}

std::shared_ptr<DesktopAdNetwork> DesktopAdNetwork::installed() {
    return current().lock();
}

void DesktopAdNetwork::shutDown() {
    // The ad library goes first, while the controller it works with is still installed.
    AdsGroupController::destroyInstance();
    // A video still on screen goes with its scene and must find no network to report to.
    HostServices::installAdsController(nullptr);
    current().reset();
}

DesktopAdNetwork::Settings DesktopAdNetwork::settingsFor(const std::string& placement) const {
    // An override replaces all three values at once. Nothing is cached here: the delay is read
    // when a load starts, the fill when it ends and the video length at the show, so a change can
    // fall between them.
    if (_override) return *_override;
    Settings s;
    s.loadSeconds = numberOr(extraArg(placement, "loadSeconds"), s.loadSeconds, 0.0f, 600.0f);
    s.fillPercent = int(numberOr(extraArg(placement, "fillPercent"), float(s.fillPercent), 0.0f, 100.0f));
    s.videoSeconds = numberOr(extraArg(placement, "videoSeconds"), s.videoSeconds, 0.0f, 600.0f);
    return s;
}

// The two values mean different things by callback. For onAdsReady and onAdsLoadError the text is
// the placement, and an error's value is 0 for an unknown network or 1 for no fill. For
// onAdsClosed the value is the unit ID and the text is "1" with the reward, "0" without. The
// counter gives each report its own key, so two waiting together stay separate.
void DesktopAdNetwork::report(const std::string& callback, int value, const std::string& text) {
    // A host's network answers later, never inside the call that asked.
    std::weak_ptr<DesktopAdNetwork> weak = weak_from_this();
    Director::getInstance()->getScheduler()->schedule(
        [weak, callback, value, text](float) {
            if (weak.lock()) PlatformBridge::callNativeVoid(callback, value, text);
        },
        this, 0.0f, 0, 0.0f, false, "report:" + std::to_string(++_reports));
}

void DesktopAdNetwork::doAdsInit(int platform, int type, const std::string& appID) {
    if (!isKnownAdsPlatform(platform)) {
        logWarning("test network: there is no ad network %d on the desktop", platform);
        return;
    }
    // Only the first call for a platform and type inserts the pair and logs; repeats change
    // nothing.
    if (_initialised.emplace(platform, type).second)
        log("test network: ready for %s ads of %s", adsPlatformName(platform), appID.c_str());
}

void DesktopAdNetwork::loadAds(int platform, int type, const std::string& placement) {
    if (!isKnownAdsPlatform(platform)) {
        report("onAdsLoadError", 0, placement);
        return;
    }
    Placement& p = _placements[placement];
    // Already loaded: the answer is ready again, without a new delay or fill draw.
    if (p.loaded) {
        report("onAdsReady", 0, placement);
        return;
    }
    // The load already under way will answer for this request too, with a single report.
    if (p.loading) return;
    p.loading = true;
    // Ties the timer to this load. If load 1 is destroyed (generation 2) and restarted (3), the
    // timer of load 1 finds 3 and gives up, and the timer of load 3 finishes.
    const unsigned generation = ++p.generation;
    std::weak_ptr<DesktopAdNetwork> weak = weak_from_this();
    Director::getInstance()->getScheduler()->schedule(
        [weak, placement, generation](float) {
            if (auto network = weak.lock()) network->finishLoad(placement, generation);
        },
        this, 0.0f, 0, settingsFor(placement).loadSeconds, false,
        "load:" + placement + ":" + std::to_string(generation));
}

void DesktopAdNetwork::finishLoad(const std::string& placement, unsigned generation) {
    Placement& p = _placements[placement];
    // A stale timer leaves before the draw below, so it does not use up a number and shift the
    // later results.
    if (!p.loading || p.generation != generation) return;
    p.loading = false;
    const int fill = settingsFor(placement).fillPercent;
    // The draw is 0 to 99: a fill of 30 succeeds on 0 to 29, 0 never fills and 100 always does.
    if (int(_fillDraws() % 100u) < fill) {
        p.loaded = true;
        report("onAdsReady", 0, placement);
    } else {
        report("onAdsLoadError", 1, placement);
    }
}

bool DesktopAdNetwork::isLoading(const std::string& placement) const {
    auto it = _placements.find(placement);
    return it != _placements.end() && it->second.loading;
}

bool DesktopAdNetwork::isAdsReady(int platform, int type, const std::string& placement) {
    // Looked up with find so that asking does not create an entry. State is kept per placement;
    // the type plays no part.
    auto it = _placements.find(placement);
    return isKnownAdsPlatform(platform) && it != _placements.end() && it->second.loaded;
}

void DesktopAdNetwork::showAds(int platform, int type, int unitID, const std::string& placement) {
    Scene* scene = Director::getInstance()->getRunningScene();
    auto it = _placements.find(placement);
    // A show that cannot start is still answered, with a close without reward, so the asker is not
    // left waiting. A second show while a page is up ends here too.
    if (!isKnownAdsPlatform(platform) || it == _placements.end() || !it->second.loaded || _page || !scene) {
        report("onAdsClosed", unitID, "0");
        return;
    }
    // One load pays for one show; the placement must be loaded again before the next.
    it->second.loaded = false;
    std::weak_ptr<DesktopAdNetwork> weak = weak_from_this();
    DesktopVideoPage* page = DesktopVideoPage::create(
        placement, settingsFor(placement).videoSeconds, [weak, unitID](bool rewarded) {
            auto network = weak.lock();
            if (!network) return;
            // The page runs this callback at the latest from its destructor, so the raw pointer is
            // cleared before it could dangle.
            network->_page = nullptr;
            network->_pagePlacement.clear();
            AudioMusic::resumeAllMusic();
            AudioEffect::resumeAllEffects();
            log("test network: the video closed %s", rewarded ? "with its reward" : "early, without reward");
            network->report("onAdsClosed", unitID, rewarded ? "1" : "0");
        });
    if (!page) {
        report("onAdsClosed", unitID, "0");
        return;
    }
    _page = page;
    _pagePlacement = placement;
    // A full-screen ad has the screen and the sound to itself, as on a phone.
    AudioMusic::pauseAllMusic();
    AudioEffect::pauseAllEffects();
    // Above everything, the game's own topmost nodes included.
    scene->addChild(page, INT_MAX);
}

void DesktopAdNetwork::doAdsClose(int platform, int type, const std::string& placement) {
    // Another placement's video is left alone. The page reports the close itself, with the reward
    // if the countdown had ended.
    if (_page && _pagePlacement == placement) _page->close();
}

void DesktopAdNetwork::destroyAds(int platform, int type, const std::string& placement) {
    Placement& p = _placements[placement];
    p.loaded = false;
    p.loading = false;
    // Clearing loading is not enough: a new load would set it again, and the old timer would then
    // finish that load too early. A video already on screen is not touched.
    ++p.generation;
}

}  // namespace orvane
