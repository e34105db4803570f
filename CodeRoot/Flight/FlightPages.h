#pragma once
// The pages the launch and flight panels open. Each is created, centred on the visible area and added
// to the running scene.

#include <functional>

namespace flight_pages {

enum class Page { RocketManage, IncreaseSeat, Shop, Coin, Rescue };

// The rocket collection (the rocket button of the launch panel).
void openRocketManagePage();
// Thirty more seats for a video (the seats button).
void openIncreaseSeatPage();
// The diamond shop (the diamond display).
void openShopPage();
// The gold shop (the gold display).
void openCoinPage();
// The rescue of the people of a lost rocket (the died panel).
void openRescuePage();

// A page is up: it takes every touch, and the panels under it take no key either.
bool pageOpen();

// Told of every page asked for, before it opens; none by default.
std::function<void(Page)>& watcher();

}  // namespace flight_pages
