#include "desktop/Runner.h"

#include <cstdio>

#include "Platform/ServerSettings.h"
#include "desktop/audio/DesktopAudio.h"
#include "desktop/services/DesktopHost.h"
#include "devscenes/DevScenes.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/PlatformView.h"
#include "engine/platform/headless/HeadlessView.h"
#include "engine/platform/sdl/SdlView.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/FontFace.h"

#ifndef ORVANE_DEFAULT_RESOURCES
#define ORVANE_DEFAULT_RESOURCES "resources"
#endif

namespace orvane {

namespace {
std::function<bool()>& gameStarter() {
    static std::function<bool()> starter;
    return starter;
}

int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "orvane: %s\n", message.c_str());
    return status;
}

// The game's rule for the design area: wider than 9:16 shows all of it, otherwise the width is kept.
void setDesignResolution(e2d::View* view) {
    const e2d::Size frame = view->getFrameSize();
    const bool wide = frame.width / frame.height > 720.0f / 1280.0f;
    view->setDesignResolutionSize(
        720, 1280, wide ? e2d::ResolutionPolicy::SHOW_ALL : e2d::ResolutionPolicy::FIXED_WIDTH);
}

void shutDown(e2d::PlatformView* view) {
    // Requests still under way are dropped with their callbacks, which may refer to the game.
    e2d::HttpClient::destroyInstance();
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
}  // namespace

void setGameStarter(std::function<bool()> starter) {
    gameStarter() = std::move(starter);
}

int run(const CommandLine& cl) {
    registerBuiltinDevScenes();
    auto* files = e2d::FileUtils::getInstance();
    std::string resources = cl.resources.empty() ? std::string(ORVANE_DEFAULT_RESOURCES) : cl.resources;
    if (!files->isDirectoryExist(resources))
        return fail("the resource folder " + resources + " does not exist");
    files->setResourceRoot(resources);
    std::string dataDir = cl.dataDir.empty() ? defaultDataDir() : cl.dataDir;
    if (!files->createDirectory(dataDir)) return fail("cannot create the data folder " + dataDir);
    files->setWritablePath(dataDir);
    // Server addresses: the data folder's settings file (written with the defaults when missing),
    // then the command line.
    ServerSettings* servers = ServerSettings::getInstance();
    servers->load(files->getWritablePath(), true);
    if (cl.serverUrl) servers->overrideGameServerURL(*cl.serverUrl);
    if (cl.webtimeUrl) servers->overrideWebTimeURL(*cl.webtimeUrl);
    if (cl.adsServerUrl) servers->overrideAdsServers(*cl.adsServerUrl);
    // The host side of the game's services: system tool, statistics, leaderboard, audio.
    DesktopHost::install(files->getWritablePath(), !cl.headless);
    installDesktopAudio(cl.headless);
    if (cl.seed) e2d::Random::seed(*cl.seed);
    if (cl.now) e2d::Clock::startWallAt(*cl.now);

    e2d::MainLoopOptions options;
    options.fixedDt = cl.useFixedDt();
    options.maxFrames = cl.frames;
    options.maxSeconds = cl.seconds;
    for (const auto& s : cl.screenshots) {
        std::string folder = e2d::pathDirectory(s.path);
        if (!folder.empty() && !files->createDirectory(folder))
            return fail("cannot create the folder of the screenshot " + s.path);
        options.screenshots.push_back(s);
    }
    if (!cl.inputFile.empty()) {
        std::string error;
        if (!e2d::loadInputScript(cl.inputFile, options.input, error)) return fail(error);
    }
    if (!cl.scene.empty() && !findDevScene(cl.scene)) {
        std::string names;
        for (const auto& n : devSceneNames())
            names += (names.empty() ? "" : ", ") + n;
        return fail("no scene named \"" + cl.scene + "\" (there are: " + names + ")");
    }
    if (cl.autoplay) std::fprintf(stderr, "orvane: --autoplay is not yet available; running without it\n");

    e2d::PlatformView* view = nullptr;
    if (cl.headless) {
        view = e2d::HeadlessView::create(cl.width, cl.height);
        if (!view)
            return fail("no headless GL context: " + e2d::PlatformView::getCreateError() +
                        " (Mesa's EGL with the surfaceless platform is needed)");
    } else {
        view = e2d::SdlView::create("Orvane", cl.width, cl.height);
        if (!view)
            return fail("cannot open a window: " + e2d::PlatformView::getCreateError() +
                        "; without a display run: orvane --headless --seconds 6 --screenshot 5:shot.png");
    }
    view->retain();
    setDesignResolution(view);

    auto* director = e2d::Director::getInstance();
    director->setOpenGLView(view);
    options.frameInterval = director->getAnimationInterval();

    bool started = false;
    if (!cl.scene.empty()) {
        e2d::Scene* scene = (*findDevScene(cl.scene))();
        if (scene) {
            director->runWithScene(scene);
            started = true;
        }
    } else if (gameStarter()) {
        started = gameStarter()();
    } else if (e2d::Scene* scene = createEngineDemoScene()) {
        director->runWithScene(scene);
        started = true;
    }
    if (!started) {
        shutDown(view);
        return fail(cl.scene.empty() ? "the game could not start"
                                     : "the scene \"" + cl.scene + "\" could not be built");
    }

    int status = 0;
    std::string error;
    {
        e2d::MainLoop loop(view, std::move(options));
        status = loop.run([director](float dt) { director->mainLoop(dt); });
        error = loop.getError();
    }
    shutDown(view);
    if (status != 0) return fail(error);
    return 0;
}

int runMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!parseCommandLine(args, cl, error)) {
        std::fprintf(stderr, "orvane: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (cl.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    return run(cl);
}

}  // namespace orvane
