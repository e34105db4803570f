/*
 * Carries one run from the parsed command line to the exit status. Folders come first, then
 * servers and host services, then the view, the first scene and the main loop, each step relying
 * on those before it. Until the view is retained a failure simply returns; after that, each way
 * out passes through shutDown.
 */
#include "desktop/Runner.h"

#include <cstdio>
#include <memory>

#include "common/GameRun.h"
#include "desktop/Autoplay.h"
#include "desktop/StartChecks.h"
#include "desktop/ads/DesktopAdNetwork.h"
#include "desktop/audio/DesktopAudio.h"
#include "desktop/services/DesktopHost.h"
#include "devscenes/DevScenes.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/PlatformView.h"
#include "engine/platform/headless/HeadlessView.h"
#include "engine/platform/sdl/SdlView.h"
#include "engine/render/GL.h"
#include "engine/scene/Director.h"

#ifndef ORVANE_DEFAULT_RESOURCES
// Used when the build defines no path; being relative, it depends on the working directory.
#define ORVANE_DEFAULT_RESOURCES "resources"
#endif

namespace orvane {

namespace {
// Returns the status it is given, so a caller can report and leave in one statement.
int fail(const std::string& message, int status = 1) {
    std::fprintf(stderr, "orvane: %s\n", message.c_str());
    return status;
}
}  // namespace

int run(const CommandLine& cl) {
    auto* files = e2d::FileUtils::getInstance();
    std::string resources = cl.resources.empty() ? std::string(ORVANE_DEFAULT_RESOURCES) : cl.resources;
    std::string dataDir = cl.dataDir.empty() ? defaultDataDir() : cl.dataDir;
    // The resource check comes first, so a bad resource folder ends the run before
    // prepareDataFolder is called.
    if (std::string error; !checkResourceFolder(resources, error) || !prepareDataFolder(dataDir, error))
        return fail(error);
    files->setResourceRoot(resources);
    files->setWritablePath(dataDir);
    // Reads the path back from FileUtils, so setWritablePath has to come before this and the host
    // install.
    configureServers(cl, files->getWritablePath());
    // The host side of the game's services: system tool, statistics, leaderboard, audio.
    DesktopHost::install(files->getWritablePath(), !cl.headless);
    installDesktopAudio(cl.headless);
    DesktopAdNetwork::install();

    e2d::MainLoopOptions options;
    if (std::string error; !prepareRun(cl, options, error)) return fail(error);

    // The view of this run; a game that finds none asks for one the same way.
    const auto makeView = [&cl](const std::string& title) -> e2d::PlatformView* {
        if (cl.headless) return e2d::HeadlessView::create(cl.width, cl.height);
        return e2d::SdlView::create(title, cl.width, cl.height);
    };
    // The factory holds `cl` by reference, so `cl` must outlive its use; runMain keeps it until
    // run() returns.
    e2d::View::setDefaultFactory(makeView);
    e2d::PlatformView* view = makeView("Orvane");
    if (!view && cl.headless)
        return fail("no headless GL context: " + e2d::PlatformView::getCreateError() +
                    " (Mesa's EGL with the surfaceless platform is needed)");
    if (!view)
        return fail("cannot open a window: " + e2d::PlatformView::getCreateError() +
                    "; without a display run: orvane --headless --seconds 6 --screenshot 5:shot.png");
    view->retain();
    if (std::string error; !startFirstScene(cl, view, error)) {
        shutDown(view, DesktopAdNetwork::shutDown);
        return fail(error);
    }
    auto* director = e2d::Director::getInstance();
    // Read after the first scene has started, so an interval set during the start counts, and
    // before options is moved into the loop.
    options.frameInterval = director->getAnimationInterval();

    // GL state lasts from frame to frame, so setting it once is enough, but it needs the context
    // made with the view. The scissor limits glClear as well as draws.
    if (cl.noFill) {
        // The engine never scissors: one pixel of scissor keeps every draw but fills nothing.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
    }
    // Declared outside the loop's block so that its summary can still be read afterwards; null
    // without --autoplay.
    std::unique_ptr<Autoplay> autoplay;
    if (cl.autoplay)
        autoplay = std::make_unique<Autoplay>(cl.seed.value_or(1),
                                              AutoplayMix{cl.autoplayLow, cl.autoplayHigh, cl.autoplayMiss},
                                              cl.autoplayFlights);
    int status = 0;
    std::string error;
    {
        // The block destroys the loop before shutDown gets the view, which is why the error text
        // is copied out first.
        e2d::MainLoop loop(view, std::move(options));
        status = loop.run([director, view, &autoplay](float dt) {
            // The player acts on what the last frame showed, before this one runs.
            if (autoplay) autoplay->step(view, dt);
            director->mainLoop(dt);
        });
        error = loop.getError();
        if (cl.frameStats) std::printf("orvane: %s\n", loop.getFrameStats().describe().c_str());
    }
    if (autoplay) e2d::log("%s", autoplay->summary().c_str());
    shutDown(view, DesktopAdNetwork::shutDown);
    // Whatever non-zero status the loop gave, the process status becomes 1.
    if (status != 0) return fail(error);
    return 0;
}

// Exit status 2 marks a bad command line, as opposed to 1 for a run that failed.
int runMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!parseCommandLine(args, cl, error)) {
        std::fprintf(stderr, "orvane: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    // Help is answered before run(), so no folder is prepared and no window opened. The scenes are
    // registered first so that they exist when devSceneHelp is called.
    if (cl.help) {
        registerBuiltinDevScenes();
        std::printf("%s\n%s\nscenes (--scene NAME):\n%s", usageText(), helpText(), devSceneHelp().c_str());
        return 0;
    }
    return run(cl);
}

}  // namespace orvane
