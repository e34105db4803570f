#pragma once
// Development scenes by name (`orvane --scene NAME`): each makes an engine scene of its own.
// Scenes are registered explicitly in registerBuiltinDevScenes(), which the runner calls once, so that
// the linker keeps them all.

#include <functional>
#include <string>
#include <vector>

namespace e2d {
class Scene;
}

namespace orvane {

// Returns an autoreleased scene, or nullptr (after logging why) when it cannot be built.
using DevSceneFactory = std::function<e2d::Scene*()>;

void registerDevScene(const std::string& name, DevSceneFactory factory);
// nullptr when no scene has that name.
const DevSceneFactory* findDevScene(const std::string& name);
std::vector<std::string> devSceneNames();
void registerBuiltinDevScenes();

// The scenes this folder provides.
e2d::Scene* createEngineDemoScene();
e2d::Scene* createBenchSpritesScene();
e2d::Scene* createGalleryScene();
// `pages` and one `page-<name>` scene per popup page.
void registerPageScenes();

}  // namespace orvane
