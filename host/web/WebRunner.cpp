/*
 * Takes a browser run from its arguments to its end report. start() checks the command line and
 * the resources at once, then leaves run() to be called when the persistent folder is mounted.
 * run() sets up files, services, the view and the first scene, and hands a frame callback and an
 * end callback to the web main loop. By then start() may have returned, so errors from run() reach
 * the page as an "exit" event, not as a return value. orvane_status() can be asked at any moment
 * and reads the current loop.
 */
#include "web/WebRunner.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/GameRun.h"
#include "desktop/Autoplay.h"
#include "desktop/CommandLine.h"
#include "desktop/StartChecks.h"
#include "desktop/ads/DesktopAdNetwork.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebFileSystem.h"
#include "engine/platform/web/WebMainLoop.h"
#include "engine/platform/web/WebView.h"
#include "engine/scene/Director.h"
#include "web/audio/WebAudioHost.h"
#include "web/services/WebHost.h"

// js/host.js
extern "C" {
void orvane_host_log(int level, const char* line);
void orvane_host_event(const char* kind, int status, const char* text);
}

namespace orvane::web {

// Walks the path part by part between slashes and refuses it when a whole part is "..". So
// "/shots/a/../b.png" fails at its third part, while "/shots/a..b.png" passes. The bare folder
// "/shots/" is refused by the length test, as it names no file.
bool isScreenshotPath(const std::string& path) {
    if (path.rfind(kShotFolder, 0) != 0 || path.size() <= std::string(kShotFolder).size()) return false;
    size_t start = 0;
    // start may equal the size: after a trailing slash that gives one last empty part, and the
    // next step ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

namespace {
// Logs the message with the program's prefix, sends it bare to the page, and hands the status back
// so that start() can return it directly. Status 2 is used for command lines that are refused, the
// default 1 for the other failures.
int fail(const std::string& message, int status = 1) {
    std::string line = "orvane: " + message;
    orvane_host_log(int(e2d::LogLevel::Error), line.c_str());
    orvane_host_event("exit", status, message.c_str());
    return status;
}

// Shuts down before reporting, so the page gets "exit" only after shutDown() has returned. A
// non-zero status goes out through fail(), which sends the event itself; hence the early return.
void finish(e2d::PlatformView* view, int status, const std::string& error) {
    shutDown(view, DesktopAdNetwork::shutDown);
    if (status != 0) {
        fail(error, status);
        return;
    }
    e2d::log("orvane: the run is over");
    orvane_host_event("exit", 0, "");
}

void run(const CommandLine& cl, bool fixedSize) {
    auto* files = e2d::FileUtils::getInstance();
    if (std::string error; !prepareDataFolder(kDataFolder, error)) {
        fail(error);
        return;
    }
    // The later steps read this path back through getWritablePath(), so it must be set before the
    // servers and the host services are configured.
    files->setWritablePath(kDataFolder);
    configureServers(cl, files->getWritablePath());
    WebHost::install(files->getWritablePath());
    // The result is not checked: without Web Audio the player slots stay empty and the run goes on
    // silently.
    installWebAudio();
    DesktopAdNetwork::install();

    e2d::MainLoopOptions options;
    std::string error;
    if (!prepareRun(cl, options, error)) {
        fail(error);
        return;
    }
    // The browser paces the frames.
    options.paceFrames = false;

    // The view of this run; a game that finds none asks for one the same way.
    const int width = fixedSize ? cl.width : 0, height = fixedSize ? cl.height : 0;
    // The title argument is ignored. Width and height are captured by value because the factory
    // stays registered after run() has returned; both are 0 unless a window size was asked for.
    const auto makeView = [width, height](const std::string&) -> e2d::PlatformView* {
        return e2d::WebView::create("#canvas", width, height);
    };
    e2d::View::setDefaultFactory(makeView);
    e2d::PlatformView* view = makeView("Orvane");
    if (!view) {
        fail("cannot draw: " + e2d::PlatformView::getCreateError() + " (the browser needs WebGL)");
        return;
    }
    // The callbacks below keep the bare pointer across frames, so the run holds its own reference.
    // From here on, a failed start has to go through shutDown() with the view as well.
    view->retain();
    if (!startFirstScene(cl, view, error)) {
        shutDown(view, DesktopAdNetwork::shutDown);
        fail(error);
        return;
    }
    auto* director = e2d::Director::getInstance();
    // Read after the first scene has started, so an interval set during that start is the one the
    // loop gets.
    options.frameInterval = director->getAnimationInterval();
    std::shared_ptr<Autoplay> autoplay;
    if (cl.autoplay)
        autoplay = std::make_shared<Autoplay>(cl.seed.value_or(1),
                                              AutoplayMix{cl.autoplayLow, cl.autoplayHigh, cl.autoplayMiss});
    auto loop = std::make_unique<e2d::MainLoop>(view, std::move(options));
    bool first = true;
    // Everything the callbacks need is captured by value, since cl and the locals of run() may be
    // gone when they are called. The autoplay object is shared by both: the frame callback steps
    // it and the end callback prints its summary.
    e2d::WebMainLoop::start(
        std::move(loop),
        [director, view, autoplay, first](float dt) mutable {
            // The player acts on what the last frame showed, before this one runs.
            if (autoplay) autoplay->step(view, dt);
            director->mainLoop(dt);
            e2d::WebAudio::pump();
            // Sent after mainLoop() has returned, so the page hears of a frame that has already
            // run. The flag lives in the mutable lambda and lets the event out once.
            if (first) orvane_host_event("first-frame", 0, "");
            first = false;
        },
        [view, autoplay, stats = cl.frameStats](const e2d::MainLoop& done) {
            if (stats) e2d::log("orvane: %s", done.getFrameStats().describe().c_str());
            if (autoplay) e2d::log("%s", autoplay->summary().c_str());
            finish(view, done.getError().empty() ? 0 : 1, done.getError());
        });
}
}  // namespace

// The string is static so that the pointer stays valid after the return; the next call overwrites
// it. With no current loop the answer is only "running": false, and without a web view the sizes
// are 0 and "visible" is false.
extern "C" EMSCRIPTEN_KEEPALIVE const char* orvane_status() {
    static std::string json;
    const e2d::MainLoop* loop = e2d::WebMainLoop::current();
    if (!loop) {
        json = R"({"running":false})";
        return json.c_str();
    }
    auto* director = e2d::Director::getInstance();
    auto* view = dynamic_cast<e2d::WebView*>(director->getOpenGLView());
    json = e2d::stringFormat(
        R"({"running":true,"frames":%lld,"gameTime":%.4f,"drawn":%llu,"animating":%s,"visible":%s,)"
        R"("frameWidth":%d,"frameHeight":%d,"frameMs":%.3f,"audio":%s,"saved":%s})",
        static_cast<long long>(loop->getFrames()), loop->getGameTime(),
        static_cast<unsigned long long>(director->getTotalFrames()),
        director->isAnimating() ? "true" : "false", view && view->isPageVisible() ? "true" : "false",
        view ? int(view->getFrameSize().width) : 0, view ? int(view->getFrameSize().height) : 0,
        loop->getFrameStats().frameMeanMs, e2d::WebAudio::isRunning() ? "true" : "false",
        e2d::WebFileSystem::isFlushed() ? "true" : "false");
    return json.c_str();
}

int start(int argc, char** argv) {
    // Set before anything else, so that messages from parsing and the checks already reach the
    // page.
    e2d::Log::setSink(
        [](e2d::LogLevel level, const std::string& line) { orvane_host_log(int(level), line.c_str()); });
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!parseCommandLine(args, cl, error)) return fail(error, 2);
    if (cl.help) {
        e2d::log("%s", usageText());
        return 0;
    }
    // The browser decides these itself.
    if (cl.headless || !cl.dataDir.empty() || !cl.resources.empty())
        return fail("--headless, --data-dir and --resources have no meaning in the browser", 2);
    // A link can carry any command line: a screenshot must not land on a save.
    for (const auto& shot : cl.screenshots) {
        if (!isScreenshotPath(shot.path))
            return fail("in the browser screenshots go into " + std::string(kShotFolder) + " (not \"" +
                            shot.path + "\")",
                        2);
    }
    bool fixedSize = false;
    // Looks at the raw arguments for any that begins with "--window"; only then are the parsed
    // width and height passed on to the view.
    for (const auto& a : args)
        fixedSize = fixedSize || a.rfind("--window", 0) == 0;

    if (!checkResourceFolder(kResourceRoot, error))
        return fail("the game's resources did not load: " + error);
    e2d::FileUtils::getInstance()->setResourceRoot(kResourceRoot);
    // The callback owns copies of cl and the flag, because it may run after start() has returned
    // 0.
    e2d::WebFileSystem::mountPersistent(kDataFolder,
                                        [cl, fixedSize](bool, const std::string&) { run(cl, fixedSize); });
    return 0;
}

}  // namespace orvane::web
