/*
 * Keeps one shared pointer per kind of host service in a single process-wide Slots object, guarded
 * by one mutex. Install calls go through put and the accessors through get, which copies the
 * pointer under the lock and lets the caller use the service after the lock is released. A null
 * result means that nothing is installed, so callers test it before use.
 */
#include "Platform/HostServices.h"

#include <mutex>

namespace {
struct Slots {
    std::mutex mutex;
    std::shared_ptr<HostSystemTool> systemTool;
    std::shared_ptr<HostStatisticsManager> statistics;
    std::shared_ptr<HostLeaderBoard> leaderBoard;
    std::shared_ptr<HostActivity> activity;
    std::shared_ptr<HostPlatformBridge> platformBridge;
    std::shared_ptr<HostAdsController> adsController;
};

// Built on the first call, so an install made during static initialisation still finds a
// constructed mutex.
Slots& slots() {
    static Slots s;
    return s;
}

// The caller passes a reference to a slot without reading it; the slot itself is touched only once
// the lock is held.
template <class T>
void put(std::shared_ptr<T>& slot, std::shared_ptr<T> value) {
    std::lock_guard<std::mutex> lock(slots().mutex);
    slot = std::move(value);
}

template <class T>
std::shared_ptr<T> get(const std::shared_ptr<T>& slot) {
    std::lock_guard<std::mutex> lock(slots().mutex);
    // The returned copy is made before the lock is released, so a concurrent put cannot change the
    // slot halfway through the read.
    return slot;
}
}  // namespace

void HostServices::installSystemTool(std::shared_ptr<HostSystemTool> tool) {
    put(slots().systemTool, std::move(tool));
}
void HostServices::installStatistics(std::shared_ptr<HostStatisticsManager> statistics) {
    put(slots().statistics, std::move(statistics));
}
void HostServices::installLeaderBoard(std::shared_ptr<HostLeaderBoard> board) {
    put(slots().leaderBoard, std::move(board));
}
void HostServices::installActivity(std::shared_ptr<HostActivity> activity) {
    put(slots().activity, std::move(activity));
}

void HostServices::installPlatformBridge(std::shared_ptr<HostPlatformBridge> bridge) {
    put(slots().platformBridge, std::move(bridge));
}
void HostServices::installAdsController(std::shared_ptr<HostAdsController> ads) {
    put(slots().adsController, std::move(ads));
}

void HostServices::clear() {
    // One lock covers the six resets, so no reader sees some slots emptied and others still
    // filled.
    std::lock_guard<std::mutex> lock(slots().mutex);
    slots().systemTool.reset();
    slots().statistics.reset();
    slots().leaderBoard.reset();
    slots().activity.reset();
    slots().platformBridge.reset();
    slots().adsController.reset();
}

std::shared_ptr<HostSystemTool> HostServices::systemTool() {
    return get(slots().systemTool);
}
std::shared_ptr<HostStatisticsManager> HostServices::statistics() {
    return get(slots().statistics);
}
std::shared_ptr<HostLeaderBoard> HostServices::leaderBoard() {
    return get(slots().leaderBoard);
}
std::shared_ptr<HostActivity> HostServices::activity() {
    return get(slots().activity);
}
std::shared_ptr<HostPlatformBridge> HostServices::platformBridge() {
    return get(slots().platformBridge);
}
std::shared_ptr<HostAdsController> HostServices::adsController() {
    return get(slots().adsController);
}
