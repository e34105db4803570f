/*
 * Passes each request on to a popup page or to the scroller panel, after telling the observer its
 * name. The observer hears of a request even when there is no scene or panel to act on it, as the
 * calls that need one check the instance first and otherwise do nothing.
 */
#include "Planet/PlanetPageLinks.h"

#include "Frame/GamePlayScene.h"
#include "Pages/ChestPage.h"
#include "Pages/CommentPage.h"
#include "Planet/RocketScrollerView.h"

namespace {
PlanetPageLinks::Observer& observer() {
    // A local static is built on first use, so it is ready whichever code asks for it first.
    static PlanetPageLinks::Observer current;
    return current;
}

void tell(const char* link) {
    // Calling an empty std::function throws, so the test lets the links work with no observer set.
    if (observer()) observer()(link);
}
}  // namespace

namespace PlanetPageLinks {

void openChestPage() {
    tell("ChestPage");
    PageBase::show(ChestPage::create());
}

void openRatePage() {
    tell("CommentPage");
    PageBase::show(CommentPage::create());
}

void showScrollerPanel() {
    tell("RocketScrollerView");
    if (GamePlayScene::instance) GamePlayScene::instance->switchNewUI(RocketScrollerView::create());
}

void scrollerToIndex(size_t index) {
    tell("RocketScrollerView::scrollerToIndex");
    if (RocketScrollerView::instance) RocketScrollerView::instance->scrollerToIndex(int(index));
}

void scrollerSetIndex(size_t index) {
    tell("RocketScrollerView::scrollerSetIndex");
    if (RocketScrollerView::instance) RocketScrollerView::instance->scrollerSetIndex(int(index));
}

void refreshScrollerPlanet() {
    tell("RocketScrollerView::refreshPlanet");
    if (RocketScrollerView::instance) RocketScrollerView::instance->refreshPlanet();
}

bool hasScrollerPanel() {
    return RocketScrollerView::instance != nullptr;
}

void setObserver(Observer o) {
    observer() = std::move(o);
}

}  // namespace PlanetPageLinks
