#pragma once
// Runs a MainLoop on the browser's animation frames (requestAnimationFrame): the page must return to
// the browser between frames, so start() returns at once and `finished` is called with the run's
// status (0 normal, 1 error, the reason in the loop's getError) once the loop is over. A hidden tab
// gets no animation frames, so nothing runs while it is hidden. One loop at a time.

#include <functional>
#include <memory>

#include "engine/platform/MainLoop.h"

namespace e2d {

class WebMainLoop {
  public:
    using Finished = std::function<void(int status, const std::string& error)>;
    static void start(std::unique_ptr<MainLoop> loop, MainLoop::FrameFunction frame, Finished finished);
    static bool isRunning();
    // The loop that runs, or nullptr.
    static const MainLoop* current();
    // Milliseconds the last frames took in the page's code (the frame, without the browser's own
    // compositing), averaged over the last 60; 0 before the first.
    static double averageFrameMillis();
};

}  // namespace e2d
