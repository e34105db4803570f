#include "devscenes/DevScenes.h"

#include <map>

namespace orvane {

namespace {
std::map<std::string, DevSceneFactory>& registry() {
    static std::map<std::string, DevSceneFactory> scenes;
    return scenes;
}
}  // namespace

void registerDevScene(const std::string& name, DevSceneFactory factory) {
    registry()[name] = std::move(factory);
}

const DevSceneFactory* findDevScene(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> devSceneNames() {
    std::vector<std::string> names;
    for (const auto& [name, f] : registry())
        names.push_back(name);
    return names;
}

void registerBuiltinDevScenes() {
    registerDevScene("engine-demo", createEngineDemoScene);
    registerDevScene("bench-sprites", createBenchSpritesScene);
    registerDevScene("gallery", createGalleryScene);
    registerPageScenes();
}

}  // namespace orvane
