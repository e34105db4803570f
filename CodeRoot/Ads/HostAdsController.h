#pragma once
// What the game asks of the host's ad controller (the host class com/veltutils/lib/ads/AdsGroupController),
// method for method. The host answers through the platform bridge's void callbacks "onAdsReady"
// (placement), "onAdsLoadError" (no-fill flag, placement) and "onAdsClosed" (unit id, "1" when the
// reward was earned), from any thread. Calls arrive on the main thread.
//
// `platform` is the ad network's number, `type` an AdsType; placements and application ids are the
// unit table's texts.

#include <string>

class HostAdsController {
  public:
    virtual ~HostAdsController() = default;

    // Prepares one network for one type of ad, with the network's application id.
    virtual void doAdsInit(int platform, int type, const std::string& appID) = 0;
    // Starts loading; the answer comes later as "onAdsReady" or "onAdsLoadError".
    virtual void loadAds(int platform, int type, const std::string& placement) = 0;
    // Whether the placement holds a loaded ad that can be shown now.
    virtual bool isAdsReady(int platform, int type, const std::string& placement) = 0;
    // Shows the placement's ad; "onAdsClosed" comes back with `unitID` when it is gone.
    virtual void showAds(int platform, int type, int unitID, const std::string& placement) = 0;
    // Closes the placement's ad if it is showing.
    virtual void doAdsClose(int platform, int type, const std::string& placement) = 0;
    // Releases whatever the placement holds.
    virtual void destroyAds(int platform, int type, const std::string& placement) = 0;
};
