#include "common/GameRun.h"

#include "devscenes/DevScenes.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/platform/PlatformView.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontFace.h"

namespace orvane {

namespace {
std::function<bool()>& gameStarter() {
    static std::function<bool()> starter;
    return starter;
}

// The game's rule for the design area: wider than 9:16 shows all of it, otherwise the width is kept.
void setDesignResolution(e2d::View* view) {
    const e2d::Size frame = view->getFrameSize();
    const bool wide = frame.width / frame.height > 720.0f / 1280.0f;
    view->setDesignResolutionSize(
        720, 1280, wide ? e2d::ResolutionPolicy::SHOW_ALL : e2d::ResolutionPolicy::FIXED_WIDTH);
}
}  // namespace

void setGameStarter(std::function<bool()> starter) {
    gameStarter() = std::move(starter);
}

bool prepareRun(const CommandLine& cl, e2d::MainLoopOptions& options, std::string& error) {
    registerBuiltinDevScenes();
    if (!cl.scene.empty() && !findDevScene(cl.scene)) {
        std::string names;
        for (const auto& n : devSceneNames())
            names += (names.empty() ? "" : ", ") + n;
        error = "no scene named \"" + cl.scene + "\" (there are: " + names + ")";
        return false;
    }
    if (cl.seed) e2d::Random::seed(*cl.seed);
    if (cl.now) e2d::Clock::startWallAt(*cl.now);
    options.fixedDt = cl.useFixedDt();
    options.maxFrames = cl.frames;
    options.maxSeconds = cl.seconds;
    auto* files = e2d::FileUtils::getInstance();
    for (const auto& s : cl.screenshots) {
        std::string folder = e2d::pathDirectory(s.path);
        if (!folder.empty() && !files->createDirectory(folder)) {
            error = "cannot create the folder of the screenshot " + s.path;
            return false;
        }
        options.screenshots.push_back(s);
    }
    if (!cl.inputFile.empty() && !e2d::loadInputScript(cl.inputFile, options.input, error)) return false;
    return true;
}

bool startFirstScene(const CommandLine& cl, e2d::PlatformView* view, std::string& error) {
    setDesignResolution(view);
    auto* director = e2d::Director::getInstance();
    director->setOpenGLView(view);
    if (!cl.scene.empty()) {
        e2d::Scene* scene = (*findDevScene(cl.scene))();
        if (scene) {
            director->runWithScene(scene);
            return true;
        }
        error = "the scene \"" + cl.scene + "\" could not be built";
        return false;
    }
    if (gameStarter()) {
        if (gameStarter()()) return true;
    } else if (e2d::Scene* scene = createEngineDemoScene()) {
        director->runWithScene(scene);
        return true;
    }
    error = "the game could not start";
    return false;
}

void shutDown(e2d::PlatformView* view) {
    view->makeCurrent();
    e2d::Director::destroyInstance();
    // Glyph pages are GL textures: gone before the context.
    e2d::FontAtlasCache::destroyInstance();
    e2d::FontFaceCache::destroyInstance();
    e2d::SpriteFrameCache::destroyInstance();
    e2d::TextureCache::destroyInstance();
    e2d::GLProgramCache::destroyInstance();
    view->release();
}

}  // namespace orvane
