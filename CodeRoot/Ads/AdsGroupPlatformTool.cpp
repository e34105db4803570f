#include "Ads/AdsGroupPlatformTool.h"

#include <mutex>

#include "Ads/AdsGroupController.h"
#include "Ads/AdsUnit.h"
#include "Frame/GameUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace {
std::mutex g_hostMutex;
std::shared_ptr<HostAdsController> g_host;
}  // namespace

AdsGroupPlatformTool* AdsGroupPlatformTool::getInstance() {
    static AdsGroupPlatformTool tool;
    return &tool;
}

void AdsGroupPlatformTool::installHost(std::shared_ptr<HostAdsController> host) {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    g_host = std::move(host);
}

std::shared_ptr<HostAdsController> AdsGroupPlatformTool::host() {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    return g_host;
}

void AdsGroupPlatformTool::init() {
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

void AdsGroupPlatformTool::showAds(const AdsUnit* unit) {
    if (auto h = host(); h && unit)
        h->showAds(unit->getPlatform(), unit->getType(), unit->getInstanceID(), unit->getPlacementID());
}

void AdsGroupPlatformTool::_doAdsInit(const AdsUnit* unit) {
    if (auto h = host(); h && unit) h->doAdsInit(unit->getPlatform(), unit->getType(), unit->getAppID());
}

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

void AdsGroupPlatformTool::showAdsScene(const std::string& scene) {
    GameUtils::getInstance()->runOnMainThread([scene] {
        auto* controller = AdsGroupController::getInstance();
        controller->countAdsSceneRequire(scene, "");
        if (controller->isAdsSceneReady(scene, 0)) controller->showAdsScene(scene, "", nullptr);
    });
}

void AdsGroupPlatformTool::runOnMainThread(std::function<void()> fn) {
    e2d::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(fn));
}
