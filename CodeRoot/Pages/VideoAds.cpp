#include "Pages/VideoAds.h"

namespace video_ads {

bool isSceneConfigured(const std::string&) {
    return false;
}

bool refreshReady(const std::string&, bool) {
    return false;
}

void cancelLoading(const std::string&) {}

void load(const std::string&, bool) {}

bool isReady(const std::string&) {
    return false;
}

float loadingPercent(const std::string&) {
    return 0.0f;
}

void askSubQueueTimeout(const std::string&) {}

bool show(const std::string&, const std::string&, std::function<void(bool)>) {
    return false;
}

}  // namespace video_ads
