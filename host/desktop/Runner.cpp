#include "desktop/Runner.h"

#include <cstdio>

#include "common/GameRun.h"
#include "desktop/audio/DesktopAudio.h"
#include "desktop/services/DesktopHost.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/PlatformView.h"
#include "engine/platform/headless/HeadlessView.h"
#include "engine/platform/sdl/SdlView.h"
#include "engine/scene/Director.h"

#ifndef ORVANE_DEFAULT_RESOURCES
#define ORVANE_DEFAULT_RESOURCES "resources"
#endif

namespace orvane {

namespace {
int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "orvane: %s\n", message.c_str());
    return status;
}
}  // namespace

int run(const CommandLine& cl) {
    auto* files = e2d::FileUtils::getInstance();
    std::string resources = cl.resources.empty() ? std::string(ORVANE_DEFAULT_RESOURCES) : cl.resources;
    if (!files->isDirectoryExist(resources))
        return fail("the resource folder " + resources + " does not exist");
    files->setResourceRoot(resources);
    std::string dataDir = cl.dataDir.empty() ? defaultDataDir() : cl.dataDir;
    if (!files->createDirectory(dataDir)) return fail("cannot create the data folder " + dataDir);
    files->setWritablePath(dataDir);
    // The host side of the game's services: system tool, statistics, leaderboard, audio.
    DesktopHost::install(files->getWritablePath(), !cl.headless);
    installDesktopAudio(cl.headless);

    e2d::MainLoopOptions options;
    std::string error;
    if (!prepareRun(cl, options, error)) return fail(error);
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
    if (!startFirstScene(cl, view, error)) {
        shutDown(view);
        return fail(error);
    }
    auto* director = e2d::Director::getInstance();
    options.frameInterval = director->getAnimationInterval();

    int status = 0;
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
