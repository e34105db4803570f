/*
 * Runs the load, show and destroy cycle of one ad unit. The methods write none of the state flags
 * themselves: they ask the host through AdsGroupPlatformTool and pass changes to
 * AdsGroupController, which sets the flags. Queries such as isReady() then combine those flags
 * with the current time.
 */
#include "Ads/AdsUnit.h"

#include "Ads/AdsGroupController.h"
#include "Ads/AdsGroupPlatformTool.h"
#include "engine/base/Log.h"

AdsUnit::AdsUnit(const AdsUnitConfig& config, int instanceID) : _config(config), _instanceID(instanceID) {}

// A limit of 0 means no expiry. With limit 30 and ready minute 100, minute 130 still counts and
// 131 is too old.
bool AdsUnit::isTimeout() const {
    if (_destroyed || !_ready || _config.limitMinutes == 0) return false;
    return AdsGroupController::getNowTimeInMinute() - _readyMinute > _config.limitMinutes;
}

bool AdsUnit::isReady() const {
    return !_destroyed && _ready && !_shown && !isTimeout();
}

bool AdsUnit::refreshReadyState(bool poll) {
    if (_destroyed) return false;
    if (poll || !_config.isAutoLoad) {
        const bool hostReady = AdsGroupPlatformTool::getInstance()->isAdsReady(this);
        // Only a difference is reported, and against the raw _ready flag, so expiry or a showing
        // ad alone is no change.
        if (hostReady != _ready) {
            auto* controller = AdsGroupController::getInstance();
            if (_ready)
                controller->_onPlacementLoadError(_config.placementID, false, poll);
            else
                controller->_onPlacementReady(_config.placementID, poll);
        }
    }
    return isReady();
}

bool AdsUnit::isInNoFillWithRefreshNoFillState() {
    if (!_inNoFill) return false;
    // A wait of 60 begun at second 1000 ends at 1060; this query itself has the state cleared.
    if (AdsGroupController::getNowTimeInSecond() - _noFillSecond >= _config.noFillWait) {
        AdsGroupController::getInstance()->_onUnitClearNoFillState(this);
        return false;
    }
    e2d::log("AdsGroupController: %s load fail by In No Fill Status!", _config.name.c_str());
    return true;
}

void AdsUnit::load() {
    if (_destroyed || _shown) return;
    if (isInNoFillWithRefreshNoFillState()) return;
    // The host may have filled an auto-loading unit meanwhile; polling first keeps isReady() below
    // from using an old answer.
    if (_config.isAutoLoad) refreshReadyState(true);
    if (_loading || isReady()) return;
    if (!_config.isAutoLoad) AdsGroupController::getInstance()->_onUnitChangeLoading(this, true);
    e2d::log("AdsGroupController: %s -> Load", _config.name.c_str());
    AdsGroupPlatformTool::getInstance()->loadAds(this);
}

bool AdsUnit::show() {
    if (_destroyed) return false;
    auto* controller = AdsGroupController::getInstance();
    auto* tool = AdsGroupPlatformTool::getInstance();
    if (isReady() && tool->isAdsReady(this)) {
        e2d::log("AdsGroupController: %s -> Show", _config.name.c_str());
        controller->_onUnitShow(this);
        tool->showAds(this);
        return true;
    }
    // The close runs the caller's show callback, which may rebuild the tables and so delete this unit.
    const uint64_t generation = controller->getTablesGeneration();
    controller->_onUnitClosed(this, false);
    if (controller->getTablesGeneration() == generation) load();
    return false;
}

void AdsUnit::destroy() {
    AdsGroupController::getInstance()->_onUnitChangeDestroy(this, true);
    AdsGroupPlatformTool::getInstance()->destroyAds(this);
}
