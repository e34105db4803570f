#pragma once
// Where the home planet's screens hand over to the popup pages and the planet scroller panel: the
// chest page, the rate page and the panel with its ruler. Each hand-over is one call here, so that the
// planet screens name no page class and every link can be followed in one place.
//
// The observer (for tests and tools) hears of every hand-over by its name. Main thread only.

#include <cstddef>
#include <functional>
#include <string>

namespace PlanetPageLinks {

// The chest page, centred on the visible area in the running scene.
void openChestPage();
// The rate page, centred in the running scene.
void openRatePage();
// Puts the planet scroller panel into the play scene's UI holder.
void showScrollerPanel();
// The panel's ruler: animated to a planet, or placed at once.
void scrollerToIndex(size_t index);
void scrollerSetIndex(size_t index);
// The planet refresh the panel stores, called once a newly chosen planet is built.
void refreshScrollerPlanet();
// Whether the panel is on screen.
bool hasScrollerPanel();

using Observer = std::function<void(const std::string& link)>;
void setObserver(Observer observer);

}  // namespace PlanetPageLinks
