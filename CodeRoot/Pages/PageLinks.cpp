#include "Pages/PageLinks.h"

#include "Flight/FlyingData.h"
#include "Planet/PlanetViewLayer.h"

namespace page_links {

void refreshLaunchPanel() {}

void rebuildFlightRocket() {}

void flightBackToLaunch() {}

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
