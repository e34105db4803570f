#include "Planet/PlanetPageLinks.h"

#include <set>

#include "engine/base/Log.h"

namespace {
PlanetPageLinks::Observer& observer() {
    static PlanetPageLinks::Observer current;
    return current;
}

// Tells the observer and, the first time for each link, notes in the log that its screen is not in
// this build.
void notBuiltYet(const char* link) {
    if (observer()) observer()(link);
    static std::set<std::string> logged;
    if (logged.insert(link).second) e2d::log("planet: %s: that screen is not in this build yet", link);
}
}  // namespace

namespace PlanetPageLinks {

void openChestPage() {
    notBuiltYet("ChestPage");
}

void openRatePage() {
    notBuiltYet("CommentPage");
}

void showScrollerPanel() {
    notBuiltYet("RocketScrollerView");
}

void scrollerToIndex(size_t) {
    notBuiltYet("RocketScrollerView::scrollerToIndex");
}

void scrollerSetIndex(size_t) {
    notBuiltYet("RocketScrollerView::scrollerSetIndex");
}

void refreshScrollerPlanet() {
    notBuiltYet("RocketScrollerView::refreshPlanet");
}

bool hasScrollerPanel() {
    return false;
}

void setObserver(Observer o) {
    observer() = std::move(o);
}

}  // namespace PlanetPageLinks
