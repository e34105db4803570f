#pragma once
// Development scenes by name (`orvane --scene NAME` or `--scene NAME:ARGUMENT`): each makes an engine
// scene of its own. Scenes are registered explicitly in registerBuiltinDevScenes(), which the runner
// calls once, so that the linker keeps them all.

#include <functional>
#include <string>
#include <vector>

namespace e2d {
class Scene;
}

namespace orvane {

// Returns an autoreleased scene, or nullptr with a one-line reason in `error`. The argument is what
// followed the name and a ':' on the command line ("" without one).
using DevSceneFactory = std::function<e2d::Scene*(const std::string& argument, std::string& error)>;

struct DevScene {
    std::string summary;  // for --help: a line, or lines split by '\n'
    DevSceneFactory create;
};

void registerDevScene(const std::string& name, DevScene scene);
// For a scene that takes no argument: one given is an error.
void registerDevScene(const std::string& name, const std::string& summary,
                      std::function<e2d::Scene*()> create);
// nullptr when no scene has that name.
const DevScene* findDevScene(const std::string& name);
std::vector<std::string> devSceneNames();
// "  NAME  summary" lines, one per scene, for --help.
std::string devSceneHelp();
// "gallery:12" gives "gallery" and "12"; a spec without ':' gives itself and "".
void splitDevSceneSpec(const std::string& spec, std::string& name, std::string& argument);
// False with a one-line reason when the argument names no registered scene.
bool isDevSceneSpec(const std::string& spec, std::string& error);
// Builds the scene a spec names; nullptr with a one-line reason when there is none or it fails.
e2d::Scene* createDevScene(const std::string& spec, std::string& error);
void registerBuiltinDevScenes();

// The scenes this folder provides.
e2d::Scene* createEngineDemoScene();
e2d::Scene* createBenchSpritesScene();
e2d::Scene* createPlatformScene();
// The argument is a page: its number as shown in the title, or a word of its title ("buttons").
e2d::Scene* createGalleryScene(const std::string& argument, std::string& error);
// A list of the popup pages to open; the argument opens one page by its name ("chest").
e2d::Scene* createPagesScene(const std::string& argument, std::string& error);
// The page names pages:NAME takes, separated by ", ".
std::string pageSceneNames();

}  // namespace orvane
