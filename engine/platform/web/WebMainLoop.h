#pragma once
// Runs a MainLoop on the browser's animation frames (requestAnimationFrame): the page must return to
// the browser between frames, so start() returns at once and `finished` is called with the loop once
// it is over (its getError() is empty after a normal end), just before the loop goes. A hidden tab
// gets no animation frames, so nothing runs while it is hidden. One loop at a time.

#include <functional>
#include <memory>

#include "engine/platform/MainLoop.h"

namespace e2d {

class WebMainLoop {
  public:
    using Finished = std::function<void(const MainLoop& loop)>;
    static void start(std::unique_ptr<MainLoop> loop, MainLoop::FrameFunction frame, Finished finished);
    static bool isRunning();
    // The loop that runs, or nullptr.
    static const MainLoop* current();
};

}  // namespace e2d
