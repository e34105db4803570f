/*
 * Keeps a table from scene name to summary and creator, and turns a spec such as "gallery:3" into
 * a built scene. The table has to be filled before it is of use, which registerBuiltinDevScenes
 * does for the scenes known here. createDevScene then checks the spec, splits it and calls the
 * entry's creator; a failure comes back as nullptr with the reason in error.
 */
#include "devscenes/DevScenes.h"

#include <map>
#include <utility>

#include "devscenes/AdsStatusScene.h"

namespace orvane {

namespace {
// Created on first use, so registering works even during static initialisation. The map is
// ordered, which makes the name list and the help alphabetical.
std::map<std::string, DevScene>& registry() {
    static std::map<std::string, DevScene> scenes;
    return scenes;
}
}  // namespace

void registerDevScene(const std::string& name, DevScene scene) {
    // A name registered twice keeps the later entry.
    registry()[name] = std::move(scene);
}

void registerDevScene(const std::string& name, const std::string& summary,
                      std::function<e2d::Scene*()> create) {
    // Wraps a creator without parameters into the general form and refuses an argument for it.
    // "bench-sprites:5" is an error, while "bench-sprites:" passes, since its argument is empty.
    registerDevScene(
        name, {summary, [name, create = std::move(create)](const std::string& argument, std::string& error) {
                   if (!argument.empty()) {
                       error = "the scene " + name + " takes no argument";
                       // The cast gives both returns the same type, which the lambda's deduced
                       // return type requires.
                       return static_cast<e2d::Scene*>(nullptr);
                   }
                   e2d::Scene* scene = create();
                   if (!scene) error = "the scene " + name + " could not be built";
                   return scene;
               }});
}

const DevScene* findDevScene(const std::string& name) {
    auto it = registry().find(name);
    // Points into the map, where entries stay in place while others are added.
    return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> devSceneNames() {
    std::vector<std::string> names;
    for (const auto& [name, scene] : registry())
        names.push_back(name);
    return names;
}

std::string devSceneHelp() {
    size_t width = 0;
    for (const auto& [name, scene] : registry())
        width = std::max(width, name.size());
    std::string text;
    // A summary of several lines keeps its later lines under its first.
    const std::string indent = "\n" + std::string(width + 4, ' ');
    for (const auto& [name, scene] : registry()) {
        // Pads to a common column: with "bench-sprites" the longest at 13, "ads" is followed by 12
        // spaces and summaries start after 17 characters, the width of the indent.
        text += "  " + name + std::string(width - name.size() + 2, ' ');
        for (char c : scene.summary)
            text += c == '\n' ? indent : std::string(1, c);
        text += "\n";
    }
    return text;
}

void splitDevSceneSpec(const std::string& spec, std::string& name, std::string& argument) {
    const size_t colon = spec.find(':');
    // Splits at the first colon, so "a:b:c" gives "a" and "b:c". Without a colon the whole spec is
    // the name.
    name = spec.substr(0, colon);
    argument = colon == std::string::npos ? std::string() : spec.substr(colon + 1);
}

bool isDevSceneSpec(const std::string& spec, std::string& error) {
    std::string name, argument;
    splitDevSceneSpec(spec, name, argument);
    // Checks the name alone; whether the argument makes sense is for the creator to say.
    if (findDevScene(name)) return true;
    std::string names;
    for (const auto& n : devSceneNames())
        names += (names.empty() ? "" : ", ") + n;
    error = "no scene named \"" + name + "\" (there are: " + names + ")";
    return false;
}

e2d::Scene* createDevScene(const std::string& spec, std::string& error) {
    if (!isDevSceneSpec(spec, error)) return nullptr;
    std::string name, argument;
    splitDevSceneSpec(spec, name, argument);
    // Cannot be null here, because the check above has already found the name.
    const DevScene* scene = findDevScene(name);
    e2d::Scene* made = scene->create(argument, error);
    // Keeps the creator's own reason and fills in a general one only when error is empty, so
    // callers should pass in an empty string.
    if (!made && error.empty()) error = "the scene " + name + " could not be built";
    return made;
}

// Scenes given as a bare function take no argument; those given in braces receive whatever follows
// the colon.
void registerBuiltinDevScenes() {
    registerDevScene("engine-demo", "the engine's own demo: sprites, labels, actions, render texture, touch",
                     createEngineDemoScene);
    registerDevScene("bench-sprites", "10,000 moving sprites from one atlas, with their count and frame time",
                     createBenchSpritesScene);
    registerDevScene("gallery",
                     {"every animation, skeleton, emitter, body, label style, button and sound\n"
                      "(gallery:N opens page N, gallery:WORD the first page with WORD in its title)",
                      createGalleryScene});
    registerDevScene("ads", {"the ad scenes, queues and units, live; a tap asks for a scene's video\n"
                             "(ads:SCENE asks for that scene's video at once)",
                             createAdsStatusScene});
    // The page names are put into the summary now, at registration, not when the help is printed.
    registerDevScene("pages", {"a list of every popup page to open, with the saved state of the data folder\n"
                               "(pages:NAME opens one by itself a second after the start: " +
                                   pageSceneNames() + ")",
                               createPagesScene});
    registerDevScene("platform",
                     "the host services: language, network, server addresses, web time; toast, pages,\n"
                     "leaderboard, statistics, server and web time requests, a worker's hand-off",
                     createPlatformScene);
}

}  // namespace orvane
