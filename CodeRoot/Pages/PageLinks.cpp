/*
 * Passes requests from pages on to the launch panel, flight layer and planet view through their
 * static instance pointers, which are null-checked on each call. The flight's people count goes
 * through the FlyingData singleton instead.
 */
#include "Pages/PageLinks.h"

#include "Flight/FlyingData.h"
#include "Flight/RocketFlyLayer.h"
#include "Flight/RocketLaunchPrepare.h"
#include "Planet/PlanetViewLayer.h"

namespace page_links {

void refreshLaunchPanel() {
    RocketLaunchPrepare* panel = RocketLaunchPrepare::instance;
    if (!panel) return;
    // Each hook is optional and tested on its own, so one can be set without the other.
    if (panel->refreshPeopleInfo) panel->refreshPeopleInfo();
    if (panel->refreshAddPeople) panel->refreshAddPeople();
}

void rebuildFlightRocket() {
    if (RocketFlyLayer::instance) RocketFlyLayer::instance->rebuildRocket();
}

void flightBackToLaunch() {
    if (RocketFlyLayer::instance) RocketFlyLayer::instance->backToLaunch();
}

void updatePlanetSatellites() {
    if (PlanetViewLayer::instance) PlanetViewLayer::instance->updateSatellites();
}

int64_t getFlightPeople() {
    return FlyingData::getInstance()->getPeopleOnFlight();
}

void setFlightPeople(int64_t people) {
    FlyingData::getInstance()->setPeopleOnFlight(people);
}

}  // namespace page_links
