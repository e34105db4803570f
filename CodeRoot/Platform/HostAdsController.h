#pragma once
// The host's ad controller, mirroring the static methods of com/veltutils/lib/ads/AdsGroupController:
// each ad network is a platform number, each ad kind a type number (video, page, native, other), each
// loaded ad a placement id. The host reports back through the platform bridge's void callbacks
// "onAdsReady" (placement), "onAdsLoadError" (no-fill flag, placement) and "onAdsClosed" (the unit id
// given to showAds, "1" when watched to its reward), from any thread. Calls arrive on the main thread.

#include <string>

class HostAdsController {
  public:
    virtual ~HostAdsController() = default;

    // Starts one ad network with its application id.
    virtual void doAdsInit(int platform, int type, const std::string& appId) = 0;
    virtual void loadAds(int platform, int type, const std::string& placementId) = 0;
    virtual bool isAdsReady(int platform, int type, const std::string& placementId) = 0;
    virtual void showAds(int platform, int type, int unitId, const std::string& placementId) = 0;
    // Closes the ad of the placement that is showing.
    virtual void doAdsClose(int platform, int type, const std::string& placementId) = 0;
    // Releases the placement.
    virtual void destroyAds(int platform, int type, const std::string& placementId) = 0;
};
