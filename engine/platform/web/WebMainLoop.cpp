#include "engine/platform/web/WebMainLoop.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace e2d {

namespace {
constexpr int kAveraged = 60;

struct Running {
    std::unique_ptr<MainLoop> loop;
    MainLoop::FrameFunction frame;
    WebMainLoop::Finished finished;
    double spent[kAveraged] = {};
    int count = 0;
};
std::unique_ptr<Running>& running() {
    static std::unique_ptr<Running> r;
    return r;
}

void tick() {
    Running* r = running().get();
    if (!r) return;
    const double start = emscripten_get_now();
    const bool more = r->loop->step(r->frame);
    r->spent[r->count++ % kAveraged] = emscripten_get_now() - start;
    if (more) return;
    emscripten_cancel_main_loop();
    // Taken out first: `finished` may start another loop.
    std::unique_ptr<Running> done = std::move(running());
    const int status = done->loop->getError().empty() ? 0 : 1;
    const std::string error = done->loop->getError();
    done->loop.reset();
    if (done->finished) done->finished(status, error);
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

double WebMainLoop::averageFrameMillis() {
    const Running* r = running().get();
    if (!r || r->count == 0) return 0.0;
    const int n = std::min(r->count, kAveraged);
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += r->spent[i];
    return sum / n;
}

const MainLoop* WebMainLoop::current() {
    return running() ? running()->loop.get() : nullptr;
}

}  // namespace e2d
