#include "desktop/Runner.h"

#include <cstdio>
#include <memory>

#include "Frame/AppDelegate.h"
#include "Frame/GameCaches.h"
#include "Platform/ServerSettings.h"
#include "desktop/Autoplay.h"
#include "desktop/StartChecks.h"
#include "desktop/ads/DesktopAdNetwork.h"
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
#include "engine/render/GL.h"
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
std::function<bool(std::string&)>& gameStarter() {
    static std::function<bool(std::string&)> starter;
    return starter;
}

int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "orvane: %s\n", message.c_str());
    return status;
}

void shutDown(e2d::PlatformView* view) {
    // Requests still under way are dropped with their callbacks, which may refer to the game.
    e2d::HttpClient::destroyInstance();
    e2d::View::setDefaultFactory(nullptr);
    view->makeCurrent();
    DesktopAdNetwork::shutDown();
    e2d::Director::destroyInstance();
    // The game's caches hold sprite frames and textures of the engine's: they go first.
    releaseGameCaches();
    // Glyph pages are GL textures: gone before the context.
    e2d::FontAtlasCache::destroyInstance();
    e2d::FontFaceCache::destroyInstance();
    e2d::SpriteFrameCache::destroyInstance();
    e2d::TextureCache::destroyInstance();
    e2d::GLProgramCache::destroyInstance();
    view->release();
}
}  // namespace

void setGameStarter(std::function<bool(std::string&)> starter) {
    gameStarter() = std::move(starter);
}

void setGameApplication(AppDelegate* app) {
    setGameStarter([app](std::string& error) {
        if (app->applicationDidFinishLaunching()) return true;
        error = app->getLaunchError();
        return false;
    });
}

int run(const CommandLine& cl) {
    registerBuiltinDevScenes();
    auto* files = e2d::FileUtils::getInstance();
    std::string resources = cl.resources.empty() ? std::string(ORVANE_DEFAULT_RESOURCES) : cl.resources;
    std::string dataDir = cl.dataDir.empty() ? defaultDataDir() : cl.dataDir;
    if (std::string error; !checkResourceFolder(resources, error) || !prepareDataFolder(dataDir, error))
        return fail(error);
    files->setResourceRoot(resources);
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
    DesktopAdNetwork::install();
    if (cl.seed) e2d::Random::seed(*cl.seed);
    if (cl.now) e2d::Clock::startWallAt(*cl.now);

    e2d::MainLoopOptions options;
    options.fixedDt = cl.useFixedDt();
    // A fixed-step run gives the same pictures on a busy machine as on an idle one.
    e2d::TextureCache::getInstance()->setCompleteLoadsNextFrame(options.fixedDt);
    options.maxFrames = cl.frames;
    options.maxSeconds = cl.seconds;
    for (const auto& s : cl.screenshots) {
        if (std::string error; !prepareFolderOf(s.path, error)) return fail(error);
        options.screenshots.push_back(s);
    }
    if (!cl.inputFile.empty()) {
        std::string error;
        if (!e2d::loadInputScript(cl.inputFile, options.input, error)) return fail(error);
    }
    if (std::string error; !cl.scene.empty() && !isDevSceneSpec(cl.scene, error)) return fail(error);

    // The view of this run; a game that finds none asks for one the same way.
    const auto makeView = [&cl](const std::string& title) -> e2d::PlatformView* {
        if (cl.headless) return e2d::HeadlessView::create(cl.width, cl.height);
        return e2d::SdlView::create(title, cl.width, cl.height);
    };
    e2d::View::setDefaultFactory(makeView);
    e2d::PlatformView* view = makeView("Orvane");
    if (!view && cl.headless)
        return fail("no headless GL context: " + e2d::PlatformView::getCreateError() +
                    " (Mesa's EGL with the surfaceless platform is needed)");
    if (!view)
        return fail("cannot open a window: " + e2d::PlatformView::getCreateError() +
                    "; without a display run: orvane --headless --seconds 6 --screenshot 5:shot.png");
    view->retain();
    // The development scenes follow the game's rule for the design area.
    AppDelegate::setUpDisplay(view);

    auto* director = e2d::Director::getInstance();
    director->setOpenGLView(view);
    options.frameInterval = director->getAnimationInterval();

    bool started = false;
    std::string startError;
    if (!cl.scene.empty()) {
        if (e2d::Scene* scene = createDevScene(cl.scene, startError)) {
            director->runWithScene(scene);
            started = true;
        }
    } else if (gameStarter()) {
        started = gameStarter()(startError);
    } else if (e2d::Scene* scene = createEngineDemoScene()) {
        director->runWithScene(scene);
        started = true;
    }
    if (!started) {
        shutDown(view);
        return fail(startError.empty() ? "the game could not start" : startError);
    }

    if (cl.noFill) {
        // The engine never scissors: one pixel of scissor keeps every draw but fills nothing.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
    }
    std::unique_ptr<Autoplay> autoplay;
    if (cl.autoplay)
        autoplay = std::make_unique<Autoplay>(cl.seed.value_or(1),
                                              AutoplayMix{cl.autoplayLow, cl.autoplayHigh, cl.autoplayMiss});
    int status = 0;
    std::string error;
    {
        e2d::MainLoop loop(view, std::move(options));
        status = loop.run([director, view, &autoplay](float dt) {
            // The player acts on what the last frame showed, before this one runs.
            if (autoplay) autoplay->step(view, dt);
            director->mainLoop(dt);
        });
        error = loop.getError();
    }
    if (autoplay) e2d::log("%s", autoplay->summary().c_str());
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
        registerBuiltinDevScenes();
        std::printf("%s\n%s\nscenes (--scene NAME):\n%s", usageText(), helpText(), devSceneHelp().c_str());
        return 0;
    }
    return run(cl);
}

}  // namespace orvane
