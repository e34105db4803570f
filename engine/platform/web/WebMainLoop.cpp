#include "engine/platform/web/WebMainLoop.h"

#include <emscripten.h>

#include "engine/base/Log.h"

namespace e2d {

namespace {
struct Running {
    std::unique_ptr<MainLoop> loop;
    MainLoop::FrameFunction frame;
    WebMainLoop::Finished finished;
};
std::unique_ptr<Running>& running() {
    static std::unique_ptr<Running> r;
    return r;
}

void tick() {
    Running* r = running().get();
    if (!r) return;
    if (r->loop->step(r->frame)) return;
    emscripten_cancel_main_loop();
    // Taken out first: `finished` may start another loop.
    std::unique_ptr<Running> done = std::move(running());
    if (done->finished) done->finished(*done->loop);
}
}  // namespace

void WebMainLoop::start(std::unique_ptr<MainLoop> loop, MainLoop::FrameFunction frame, Finished finished) {
    if (running()) {
        logError("WebMainLoop: a loop is already running");
        return;
    }
    running() = std::make_unique<Running>(Running{std::move(loop), std::move(frame), std::move(finished)});
    // 0: the browser's animation frames; false: return to the browser now rather than never.
    emscripten_set_main_loop(tick, 0, EM_FALSE);
}

bool WebMainLoop::isRunning() {
    return running() != nullptr;
}

const MainLoop* WebMainLoop::current() {
    return running() ? running()->loop.get() : nullptr;
}

}  // namespace e2d
