#pragma once
// The rewarded-video calls of the video prompt, one per question it asks the ad mediation, all by ad
// scene name, answered by the ad mediation.

#include <functional>
#include <string>

namespace video_ads {

bool isSceneConfigured(const std::string& scene);
// The smart refresh of the scene's readiness; `finalCheck` on the last try before giving up.
bool refreshReady(const std::string& scene, bool finalCheck);
void cancelLoading(const std::string& scene);
void load(const std::string& scene, bool foreground);
bool isReady(const std::string& scene);
// 0..1.
float loadingPercent(const std::string& scene);
void askSubQueueTimeout(const std::string& scene);
// Plays the scene's video; `finished` gets whether the reward was earned. False when nothing could be
// shown (then `finished` is not called).
bool show(const std::string& scene, const std::string& extra, std::function<void(bool)> finished);

}  // namespace video_ads
