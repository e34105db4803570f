// Asking the ad configuration server for its order.
#include "Ads/AdsGroupController.h"
#include "engine/base/Log.h"

void AdsGroupController::requireServerAdsOrder() {
    if (_serverOrderInFlight) return;
    e2d::log("AdsGroupController: Request order failed! (this build has no HTTP client)");
}

void AdsGroupController::_sendServerOrder(bool) {}
