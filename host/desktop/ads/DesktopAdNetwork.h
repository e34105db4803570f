#pragma once
// The desktop host's ad controller: a local test network that behaves like a real one. A load finishes
// after a delay and either fills or reports no fill; a show puts up a full-screen test video with a
// countdown and a close button (the game's sound pauses meanwhile), and the close is reported with
// whether the reward was earned. Its answers go back through the platform bridge's callbacks, as a
// host's ad networks do, and never inside the call that asked. Only ad network 1 (the test network)
// exists here.
//
// What each placement does comes from the ad setting's extra arguments, read through the bridge as a
// host would: "testnet.loadSeconds", "testnet.fillPercent" and "testnet.videoSeconds", each of which a
// "testnet.<placement>.<name>" argument overrides for one placement. Tests may override all of them.
// Times are game time. The fill draws come from the network's own generator with a fixed seed, so
// runs repeat and the game's shared generator (and so the game) is the same with or without ads.
// Main thread.

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "Platform/HostAdsController.h"

namespace orvane {

class DesktopVideoPage;

class DesktopAdNetwork : public HostAdsController, public std::enable_shared_from_this<DesktopAdNetwork> {
  public:
    struct Settings {
        float loadSeconds = 2.0f;
        int fillPercent = 100;
        float videoSeconds = 15.0f;
    };

    // Installs a network as the host's ad controller (with the F9 status overlay) and tells the ad
    // library the host is ready.
    static std::shared_ptr<DesktopAdNetwork> install();
    // The network installed now, or null.
    static std::shared_ptr<DesktopAdNetwork> installed();
    // Stops the ad library (its loading threads end) and removes the network, before the engine goes.
    static void shutDown();

    // The settings a placement loads and shows with.
    Settings settingsFor(const std::string& placement) const;
    // Replaces every placement's settings (tests); nullopt goes back to the extra arguments.
    void setOverride(std::optional<Settings> settings) { _override = settings; }

    void doAdsInit(int platform, int type, const std::string& appID) override;
    void loadAds(int platform, int type, const std::string& placement) override;
    bool isAdsReady(int platform, int type, const std::string& placement) override;
    void showAds(int platform, int type, int unitID, const std::string& placement) override;
    void doAdsClose(int platform, int type, const std::string& placement) override;
    void destroyAds(int platform, int type, const std::string& placement) override;

    // The video on screen, or null.
    DesktopVideoPage* getShowingPage() const { return _page; }
    bool isLoading(const std::string& placement) const;
    // The (platform, type) pairs initialised so far.
    const std::set<std::pair<int, int>>& getInitialised() const { return _initialised; }

  private:
    struct Placement {
        bool loading = false;
        bool loaded = false;
        // A load finishes only if nothing was destroyed or restarted since it began.
        unsigned generation = 0;
    };

    // Reports on the bridge at the start of the next frame.
    void report(const std::string& callback, int value, const std::string& text);
    void finishLoad(const std::string& placement, unsigned generation);

    std::map<std::string, Placement> _placements;
    std::set<std::pair<int, int>> _initialised;
    std::optional<Settings> _override;
    DesktopVideoPage* _page = nullptr;  // owned by its scene
    std::string _pagePlacement;
    unsigned _reports = 0;
    std::minstd_rand _fillDraws{20240611u};
};

}  // namespace orvane
