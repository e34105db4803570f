/*
 * Walks the required tables in a fixed order and returns the first problem as one line of text.
 * Asking for each singleton loads its table on first use, so the walk also sets the load order.
 */
#include "Data/GameTables.h"

#include "Data/PlanetInfo.h"
#include "Data/RocketBodyInfo.h"
#include "Data/RocketHeadInfo.h"
#include "Data/RocketObjectInfo.h"
#include "Data/RocketUpgradeInfo.h"

namespace {
std::string unusable(const DataUnits& table, const std::string& why) {
    return "the table " + table.tableName() + " (" + table.source() + ") " + why;
}

// The reason a table that must have rows is unusable, or "".
std::string emptyOrBroken(const DataUnits& table) {
    // A broken table is also empty, so the load error is tested first; otherwise the message would
    // lose the real cause.
    if (!table.loadError().empty()) return unusable(table, "cannot be read: " + table.loadError());
    if (table.size() == 0) return unusable(table, "has no usable rows");
    return {};
}
}  // namespace

std::string essentialTablesProblem() {
    const PlanetPool* planets = PlanetPool::getInstance();
    if (std::string why = emptyOrBroken(*planets); !why.empty()) return why;
    const PlanetInfo* home = planets->findUnit(PlanetPool::kHomePlanetId);
    if (!home || home->type != PlanetInfo::Home)
        return unusable(*planets, "has no home planet (id " + std::to_string(PlanetPool::kHomePlanetId) +
                                      " of type " + std::to_string(PlanetInfo::Home) + ")");
    // Every type other than Home counts as a destination, so a table holding only Home rows fails.
    bool destination = false;
    planets->forEach(
        [&destination](const PlanetInfo* p) { destination = destination || p->type != PlanetInfo::Home; });
    if (!destination) return unusable(*planets, "has no planet to fly to");
    // Heads look their bodies and parts up while they load, so these come first.
    for (const DataUnits* table : {static_cast<const DataUnits*>(RocketObjectPool::getInstance()),
                                   static_cast<const DataUnits*>(RocketBodyPool::getInstance()),
                                   static_cast<const DataUnits*>(RocketHeadPool::getInstance()),
                                   static_cast<const DataUnits*>(RocketUpgradePool::getInstance())}) {
        // The braced list is evaluated left to right before the loop starts, so all four tables
        // are loaded by the time the first is checked.
        if (std::string why = emptyOrBroken(*table); !why.empty()) return why;
    }
    return {};
}
