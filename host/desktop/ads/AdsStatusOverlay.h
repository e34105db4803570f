#pragma once
// The ad mediation's state over the running game, for a maintainer who wants to know why a video is
// not ready: F9 shows or hides a panel with every queue and unit, refreshed twice a second. It takes
// no touches, so the game goes on under it.

namespace orvane {

// Listens for F9 on the Director of now; call once per run. Main thread.
void installAdsStatusOverlay();

}  // namespace orvane
