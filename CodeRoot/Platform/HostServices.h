#pragma once
// Where the host installs its implementations of the host contract (JNI on Android, C++ on the
// desktop, recording fakes in tests). A slot left empty stands for a host class that does not exist:
// callers then fall back to their neutral defaults. Installing and reading are thread-safe; a reader
// gets a shared reference, so an implementation replaced meanwhile stays alive for the call.

#include <memory>

#include "Platform/HostActivity.h"
#include "Platform/HostAdsController.h"
#include "Platform/HostLeaderBoard.h"
#include "Platform/HostPlatformBridge.h"
#include "Platform/HostStatisticsManager.h"
#include "Platform/HostSystemTool.h"

class HostServices {
  public:
    static void installSystemTool(std::shared_ptr<HostSystemTool> tool);
    static void installStatistics(std::shared_ptr<HostStatisticsManager> statistics);
    static void installLeaderBoard(std::shared_ptr<HostLeaderBoard> board);
    static void installActivity(std::shared_ptr<HostActivity> activity);
    static void installPlatformBridge(std::shared_ptr<HostPlatformBridge> bridge);
    static void installAdsController(std::shared_ptr<HostAdsController> ads);
    // Empties every slot.
    static void clear();

    static std::shared_ptr<HostSystemTool> systemTool();
    static std::shared_ptr<HostStatisticsManager> statistics();
    static std::shared_ptr<HostLeaderBoard> leaderBoard();
    static std::shared_ptr<HostActivity> activity();
    static std::shared_ptr<HostPlatformBridge> platformBridge();
    static std::shared_ptr<HostAdsController> adsController();
};
