/*
 * Every opener goes through one template, which tells the watcher first and then creates and shows
 * the page.
 */
#include "Flight/FlightPages.h"

#include "Pages/CoinPage.h"
#include "Pages/IncreaseSeatPage.h"
#include "Pages/RescuePage.h"
#include "Pages/RocketManagePage.h"
#include "Pages/ShopPage.h"

namespace flight_pages {

namespace {
template <class Page>
void request(flight_pages::Page page) {
    // Calling an empty std::function throws, hence the test.
    if (watcher()) watcher()(page);
    PageBase::show(Page::create());
}
}  // namespace

bool pageOpen() {
    return PageBase::livePages() > 0;
}

// Returns a reference to the one static function, so assigning to the result installs the watcher
// for all later requests.
std::function<void(Page)>& watcher() {
    static std::function<void(Page)> fn;
    return fn;
}

void openRocketManagePage() {
    request<RocketManagePage>(Page::RocketManage);
}

void openIncreaseSeatPage() {
    request<IncreaseSeatPage>(Page::IncreaseSeat);
}

void openShopPage() {
    request<ShopPage>(Page::Shop);
}

void openCoinPage() {
    request<CoinPage>(Page::Coin);
}

void openRescuePage() {
    request<RescuePage>(Page::Rescue);
}

}  // namespace flight_pages
