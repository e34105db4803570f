/*
 * Passes ad calls from the game down to the host and host reports back up to AdsGroupController.
 * Downward calls turn an AdsUnit into its platform, type and placement, and do nothing when the
 * host controller or the unit is null. Upward reports enter through callbacks that init()
 * registers by name, and each posts a closure to the main thread before it touches the controller.
 * init() must run before a report can arrive, and its own steps depend on their order.
 */
#include "Ads/AdsGroupPlatformTool.h"

#include "Ads/AdsGroupController.h"
#include "Ads/AdsUnit.h"
#include "Frame/GameUtils.h"
#include "Platform/HostServices.h"
#include "Platform/PlatformBridge.h"

namespace {
// Registered when the library loads, so that the host's initNative finds it however early it comes.
const bool g_nativeInitRegistered = [] {
    PlatformBridge::setAdsNativeInit([] { AdsGroupPlatformTool::getInstance()->init(); });
    return true;
}();

// Asked for anew on each call rather than cached, so a host controller that is set or cleared
// later is noticed. The shared_ptr the caller holds keeps the object alive until its call returns.
std::shared_ptr<HostAdsController> host() {
    return HostServices::adsController();
}
}  // namespace

AdsGroupPlatformTool* AdsGroupPlatformTool::getInstance() {
    static AdsGroupPlatformTool tool;
    return &tool;
}

// Callbacks are registered before the networks are initialised, so that a report raised during
// initialisation finds its handler. The tables are rebuilt before getInitUnits() reads them, and
// the queues start last because their loads need initialised networks.
void AdsGroupPlatformTool::init() {
    (void)g_nativeInitRegistered;
    // Answers straight away on the calling thread, since the host waits for the text; the
    // callbacks below return nothing and can defer their work.
    PlatformBridge::regPlatformGetStringCallback("getAdsSettingExtraArgs", [](int, const std::string& key) {
        return AdsGroupController::getInstance()->getAdsSettingExtraArgs(key);
    });
    PlatformBridge::regPlatformVoidCallback(
        "onAdsReady", [](int, const std::string& placement) { getInstance()->onAdsReady(placement); });
    PlatformBridge::regPlatformVoidCallback("onAdsLoadError", [](int noFill, const std::string& placement) {
        getInstance()->onAdsLoadError(placement, noFill != 0);
    });
    // Here the integer is the unit's instance ID and the text is the reward flag: "1" means
    // rewarded, and any other text, including an empty one, means not rewarded.
    PlatformBridge::regPlatformVoidCallback("onAdsClosed", [](int unitID, const std::string& rewarded) {
        getInstance()->onAdsClosed(unitID, rewarded == "1");
    });
    PlatformBridge::regPlatformVoidCallback(
        "showAdsScene", [](int, const std::string& scene) { getInstance()->showAdsScene(scene); });
    doPageMode(true);
    auto* controller = AdsGroupController::getInstance();
    controller->reloadStaticInfos();
    for (AdsUnit* unit : controller->getInitUnits())
        _doAdsInit(unit);
    controller->checkAllAdsQueueLoadOnInit();
}

bool AdsGroupPlatformTool::isAdsReady(const AdsUnit* unit) {
    auto h = host();
    return h && unit && h->isAdsReady(unit->getPlatform(), unit->getType(), unit->getPlacementID());
}

void AdsGroupPlatformTool::loadAds(const AdsUnit* unit) {
    if (auto h = host(); h && unit) h->loadAds(unit->getPlatform(), unit->getType(), unit->getPlacementID());
}

void AdsGroupPlatformTool::destroyAds(const AdsUnit* unit) {
    if (auto h = host(); h && unit)
        h->destroyAds(unit->getPlatform(), unit->getType(), unit->getPlacementID());
}

void AdsGroupPlatformTool::doAdsClose(const AdsUnit* unit) {
    if (auto h = host(); h && unit)
        h->doAdsClose(unit->getPlatform(), unit->getType(), unit->getPlacementID());
}

// Sends the instance ID along with the placement, unlike load, destroy and close; the close report
// is likewise matched by instance ID.
void AdsGroupPlatformTool::showAds(const AdsUnit* unit) {
    if (auto h = host(); h && unit)
        h->showAds(unit->getPlatform(), unit->getType(), unit->getInstanceID(), unit->getPlacementID());
}

void AdsGroupPlatformTool::_doAdsInit(const AdsUnit* unit) {
    if (auto h = host(); h && unit) h->doAdsInit(unit->getPlatform(), unit->getType(), unit->getAppID());
}

// The closure copies the placement, because the caller's reference may be gone by the time the
// main thread runs it.
void AdsGroupPlatformTool::onAdsReady(const std::string& placement) {
    GameUtils::getInstance()->runOnMainThread(
        [placement] { AdsGroupController::getInstance()->_onPlacementReady(placement, false); });
}

void AdsGroupPlatformTool::onAdsLoadError(const std::string& placement, bool noFill) {
    GameUtils::getInstance()->runOnMainThread([placement, noFill] {
        AdsGroupController::getInstance()->_onPlacementLoadError(placement, noFill, false);
    });
}

void AdsGroupPlatformTool::onAdsClosed(int instanceID, bool rewarded) {
    GameUtils::getInstance()->runOnMainThread([instanceID, rewarded] {
        AdsGroupController::getInstance()->_onUnitClosedEvent(instanceID, rewarded);
    });
}

// The request is counted before readiness is tested, so a scene with no ready ad still shows up in
// the count.
void AdsGroupPlatformTool::showAdsScene(const std::string& scene) {
    GameUtils::getInstance()->runOnMainThread([scene] {
        auto* controller = AdsGroupController::getInstance();
        controller->countAdsSceneRequire(scene, "");
        if (controller->isAdsSceneReady(scene, 0)) controller->showAdsScene(scene, "", nullptr);
    });
}

// Takes the bridge's event queue, whereas the reports above go through GameUtils. AdsQueue posts
// its unit loads this way from the loading thread.
void AdsGroupPlatformTool::runOnMainThread(std::function<void()> fn) {
    PlatformBridge::activeNativeEventOnMainThread(std::move(fn));
}
