#pragma once
// `orvane --scene ads`: the ad mediation as a maintainer sees it. Every ad scene with its queue's
// state, every queue and unit with theirs (live), and the scenes as buttons: a tap asks for the scene's
// video the way the game's video prompt does (refresh, load with a time limit, poll, show) and shows
// how it ended. `ads:SCENE` asks for that scene's video at once. R rebuilds the tables as the host's
// start does.

#include <string>

namespace e2d {
class Scene;
}

namespace orvane {

e2d::Scene* createAdsStatusScene(const std::string& argument, std::string& error);

}  // namespace orvane
