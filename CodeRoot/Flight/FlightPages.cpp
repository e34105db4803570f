#include "Flight/FlightPages.h"

#include <set>
#include <string>

#include "engine/base/Log.h"

namespace flight_pages {

namespace {
void notYet(const char* page) {
    static std::set<std::string> told;
    if (told.insert(page).second) e2d::log("%s is not part of this build yet; nothing opens", page);
}
}  // namespace

void openRocketManagePage() {
    notYet("RocketManagePage");
}

void openIncreaseSeatPage() {
    notYet("IncreaseSeatPage");
}

void openShopPage() {
    notYet("ShopPage");
}

void openCoinPage() {
    notYet("CoinPage");
}

void openRescuePage() {
    notYet("RescuePage");
}

}  // namespace flight_pages
