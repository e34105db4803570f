#pragma once
// The native half of the host's ad controller: forwards load, readiness, show, close, destroy and
// network initialisation to the host's ad controller (HostServices::adsController()) and takes the
// host's reports back to the controller. The reports arrive through the platform bridge's callbacks,
// which init() registers, on any thread; each is handed to the main thread, where every unit state
// change happens.
//
// The host starts the ad library when its ad controller is ready (its initNative): the bridge then
// runs init() on the render thread. Without a host ad controller nothing loads: readiness is false
// and the other calls do nothing.

#include <functional>
#include <string>

class AdsUnit;

class AdsGroupPlatformTool {
  public:
    static AdsGroupPlatformTool* getInstance();

    // What the host runs once its ad controller is ready: registers the bridge callbacks, rebuilds the
    // tables, initialises each ad network once and starts the queues that load at start.
    void init();
    void doPageMode(bool on) { _pageMode = on; }
    bool isPageMode() const { return _pageMode; }

    // --- Calls to the host (main thread) ---------------------------------------------------------
    bool isAdsReady(const AdsUnit* unit);
    void loadAds(const AdsUnit* unit);
    void destroyAds(const AdsUnit* unit);
    void doAdsClose(const AdsUnit* unit);
    void showAds(const AdsUnit* unit);
    void _doAdsInit(const AdsUnit* unit);

    // --- Reports from the host (any thread) ------------------------------------------------------
    void onAdsReady(const std::string& placement);
    void onAdsLoadError(const std::string& placement, bool noFill);
    void onAdsClosed(int instanceID, bool rewarded);
    // The host asks for the scene's ad: logged as a request, shown when one is ready.
    void showAdsScene(const std::string& scene);

    // Hands work to the render thread through the bridge's native event queue. Any thread.
    static void runOnMainThread(std::function<void()> fn);

  private:
    AdsGroupPlatformTool() = default;

    bool _pageMode = false;
};
