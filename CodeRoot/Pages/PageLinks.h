#pragma once
// What the pages ask of the screens that open them: the launch panel's people figures, the flight
// layer's rocket and its way back to a new launch, the home planet's satellite, and the people aboard
// the rocket that was lost. Every call does nothing while that screen is not up.

#include <cstdint>

namespace page_links {

// The launch panel shows the seats and people on board again (refreshPeopleInfo, refreshAddPeople).
void refreshLaunchPanel();
// The flight layer builds the rocket of the current planet again.
void rebuildFlightRocket();
// The flight layer, after a crash, goes back to a new launch.
void flightBackToLaunch();
// The home planet shows the satellite now connected to it.
void updatePlanetSatellites();
// The people that were aboard the flight; the rescue page caps them.
int64_t getFlightPeople();
void setFlightPeople(int64_t people);

}  // namespace page_links
