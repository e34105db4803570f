/*
 * Forwards each video request, keyed by scene name, to the single AdsGroupController, keeping no
 * state here; callers thus need neither the controller nor its AdsUnit type.
 */
#include "Pages/VideoAds.h"

#include "Ads/AdsGroupController.h"

namespace video_ads {

namespace {
AdsGroupController* ads() {
    return AdsGroupController::getInstance();
}
}  // namespace

bool isSceneConfigured(const std::string& scene) {
    // A scene counts as configured when the controller has an entry for that name.
    return ads()->getAdsScene(scene) != nullptr;
}

bool refreshReady(const std::string& scene, bool finalCheck) {
    return ads()->refreshAdsSceneReadyStatusSmartly(scene, finalCheck);
}

void cancelLoading(const std::string& scene) {
    ads()->cancelAdsSceneLoading(scene);
}

void load(const std::string& scene, bool foreground) {
    ads()->loadAdsScene(scene, foreground);
}

bool isReady(const std::string& scene) {
    return ads()->isAdsSceneReady(scene, 0);
}

float loadingPercent(const std::string& scene) {
    return ads()->getAdsSceneLoadingPercent(scene);
}

void askSubQueueTimeout(const std::string& scene) {
    ads()->getAdsSceneSubQueueTimeout(scene);
}

// The result is true in every case and says nothing about the video. Only the flag passed to
// `finished` tells whether a reward was earned; an empty `finished` is allowed.
bool show(const std::string& scene, const std::string& extra, std::function<void(bool)> finished) {
    // The controller always calls back, with (null, false) when it could show nothing.
    ads()->showAdsScene(scene, extra, [finished = std::move(finished)](AdsUnit*, bool rewarded) {
        if (finished) finished(rewarded);
    });
    return true;
}

}  // namespace video_ads
