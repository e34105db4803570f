// The controller's state as text, for the maintainers' status page and logs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "Ads/AdsGroupController.h"
#include "Ads/AdsPlatform.h"

namespace {
std::string unitState(const AdsUnit& unit) {
    std::string state;
    // Puts the separator before every word but the first, giving "showing, loading".
    auto add = [&state](const std::string& word) { state += (state.empty() ? "" : ", ") + word; };
    if (unit.isDestroyed()) add("destroyed");
    if (unit.isShown()) add("showing");
    if (unit.isLoading()) add("loading");
    if (unit.isLoaded()) {
        // Ready at minute 970 and seen at minute 1000 gives "loaded 30 min ago". The age follows
        // "expired" as well as "ready", so a stale ad can be told from one that never loaded.
        const int age = AdsGroupController::getNowTimeInMinute() - unit.getReadyMinute();
        add(unit.isTimeout() ? "expired" : "ready");
        add("loaded " + std::to_string(age) + " min ago");
    }
    if (unit.isInNoFill()) {
        // A wait of 60 seconds that began 45 seconds ago leaves 15. A wait that is over goes
        // negative and is shown as 0.
        const int64_t left =
            unit.getNoFillWait() - (AdsGroupController::getNowTimeInSecond() - unit.getNoFillSecond());
        add("no fill, " + std::to_string(std::max<int64_t>(0, left)) + " s wait left");
    }
    return state.empty() ? "not loaded" : state;
}

// Takes a plain int, so a type outside the known values still gets a text.
const char* queueTypeName(int type) {
    switch (type) {
        case AdsQueue::TypeDisabled:
            return "disabled";
        case AdsQueue::TypeFixedOrder:
            return "fixed order";
        case AdsQueue::TypeRotateAll:
            return "rotate all";
        case AdsQueue::TypeRotateInStep:
            return "rotate in step";
        default:
            return "unknown type";
    }
}
}  // namespace

// Lists the tables in force first, then the scenes grouped by queue, then each queue directly
// followed by its units. It only reads state, so readiness appears as last recorded, without a
// poll.
std::vector<std::string> AdsGroupController::describeState() const {
    std::vector<std::string> lines;
    const AdsSetting& s = _setting;
    lines.push_back("tables: " + std::string(s.isServerCopy ? "server copy" : "packaged") + ", version " +
                    std::to_string(s.version) + (_serverOrderInFlight ? ", server order in flight" : ""));
    // The scenes by the queue that serves them, in name order.
    std::map<int, std::set<std::string>> served;
    // The scene map is unordered; regrouping it into sorted containers keeps the output the same
    // from call to call.
    for (const auto& [name, scene] : _scenes)
        served[scene.queueID].insert(name);
    for (const auto& [id, names] : served) {
        // Null for an id that scenes name but no queue has, for example after removeQueue; that
        // line is marked as missing.
        const AdsQueue* queue = getQueue(id);
        std::string line = "scenes of ";
        if (id == 0)
            line += "no queue";
        else if (!queue)
            line += "queue " + std::to_string(id) + " (missing)";
        else
            line += "queue " + std::to_string(id) + (queue->isReady(0) ? " (ready)" : " (not ready)");
        AdsType type = AdsTypeNone;
        // Judged by the first unit's type, the same test that refreshAdsSceneReadyStatusSmartly
        // uses.
        if (queue && queue->getFirstUnitType(&type) && isNoAds(type)) line += " (no-ads)";
        line += ": ";
        bool firstName = true;
        for (const std::string& name : names) {
            if (!firstName) line += ", ";
            line += name;
            firstName = false;
        }
        lines.push_back(line);
    }
    for (const auto& [id, queue] : _queues) {
        int loaded = 0, total = 0, steps = 0;
        const float progress = queue->getLoadingProgress(&loaded, &total, &steps);
        // Shared by the queue and unit lines. snprintf cuts longer text to fit and still ends it
        // properly, so a long name or placement shortens the line without overrunning the buffer.
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "queue %d: %s, %d units in %d steps of %d, %d shown", id,
                      queueTypeName(queue->getType()), total, queue->getSubQueueCount(), queue->getSubQueue(),
                      queue->getShowCount());
        std::string line = buffer;
        if (queue->isLoading()) {
            // The progress is rounded, not cut: 0.666 prints as 67%.
            std::snprintf(buffer, sizeof buffer, ", loading step %d (%d%%)%s", steps,
                          int(std::lround(progress * 100.0f)),
                          queue->isWaitingMode() ? ", waiting for loads" : "");
            line += buffer;
        } else {
            line += ", idle";
        }
        if (const AdsUnit* ready = queue->getReadyUnit(0)) line += ", shows " + ready->getName();
        lines.push_back(line);
        for (const AdsUnit* unit : queue->getUnits()) {
            // A type without a report name gives null, which must not reach %s, hence the fallback
            // text.
            std::snprintf(buffer, sizeof buffer,
                          "  unit %d %s (%s %s, placement \"%s\"%s%s): ", unit->getInstanceID(),
                          unit->getName().c_str(), adsPlatformName(unit->getPlatform()),
                          adsTypeReportName(unit->getType()) ? adsTypeReportName(unit->getType()) : "no type",
                          unit->getPlacementID().c_str(), unit->isAutoLoad() ? ", auto-load" : "",
                          unit->isPrior() ? ", prior" : "");
            // The state is appended as a string outside the buffer, so it stays whole even when
            // the part before it was cut.
            lines.push_back(buffer + unitState(*unit));
        }
    }
    return lines;
}
