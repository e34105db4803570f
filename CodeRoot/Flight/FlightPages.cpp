#include "Flight/FlightPages.h"

#include <set>
#include <string>

#include "engine/base/Log.h"

namespace flight_pages {

namespace {
void request(Page page, const char* name) {
    if (watcher()) watcher()(page);
    static std::set<std::string> told;
    if (told.insert(name).second) e2d::log("%s is not part of this build yet; nothing opens", name);
}
}  // namespace

std::function<void(Page)>& watcher() {
    static std::function<void(Page)> fn;
    return fn;
}

void openRocketManagePage() {
    request(Page::RocketManage, "RocketManagePage");
}

void openIncreaseSeatPage() {
    request(Page::IncreaseSeat, "IncreaseSeatPage");
}

void openShopPage() {
    request(Page::Shop, "ShopPage");
}

void openCoinPage() {
    request(Page::Coin, "CoinPage");
}

void openRescuePage() {
    request(Page::Rescue, "RescuePage");
}

}  // namespace flight_pages
