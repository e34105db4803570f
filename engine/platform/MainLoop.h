#pragma once
// The frame loop shared by the window and headless backends.
//
// Each frame: window events, the scripted input that is due, then the frame itself (the Director's
// mainLoop, which draws and presents), then background work that has no thread of its own (the
// browser's: runIdleWork) in what is left of the frame interval. The time step is real in a window and
// fixed (1/60 s) headless unless told otherwise; with a fixed step the engine clock is switched to manual and
// advanced by the game time, so every "now" in a run is repeatable. A run stops after N frames or S seconds
// of game time, when the window closes or when the frame asks to end. Screenshots are PNGs of the whole frame
// taken from the first frame drawn at or after their game time; one that was never taken (the run ended
// first) or could not be written makes the run fail. The loop keeps the time each frame took, for the
// frame statistics a run can print at its end.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/ScriptedInput.h"

namespace e2d {

class PlatformView;

struct Screenshot {
    double time = 0.0;
    std::string path;
    bool taken = false;
};

struct MainLoopOptions {
    bool fixedDt = true;
    double dt = 1.0 / 60.0;
    // Frame pacing in real-time mode (the Director's animation interval).
    double frameInterval = 1.0 / 60.0;
    // Real-time mode sleeps out the rest of the frame interval; off where the host paces frames (the
    // browser's animation frames).
    bool paceFrames = true;
    int64_t maxFrames = -1;    // -1: no limit
    double maxSeconds = -1.0;  // -1: no limit
    std::vector<Screenshot> screenshots;
    std::vector<InputEvent> input;
    // Where background/foreground events go; the Director's by default.
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
    // Asked after each frame; true ends the run normally (the Director's end request by default).
    std::function<bool()> endRequested;
};

// How long frames took: `frame` is the frame function's own time (update and drawing as submitted),
// `wall` the time from one frame's start to the next one's (with presenting, pacing and the rest).
struct FrameStats {
    int64_t frames = 0;
    double frameMeanMs = 0, frameP95Ms = 0, frameMaxMs = 0;
    double wallMeanMs = 0;
    // "600 frames: 1.23 ms a frame in the frame code (p95 1.80, slowest 3.10), 16.67 ms from frame to frame"
    std::string describe() const;
};

class MainLoop {
  public:
    using FrameFunction = std::function<void(float dt)>;

    MainLoop(PlatformView* view, MainLoopOptions options);
    ~MainLoop();

    // Runs to the end; 0 on a normal end, 1 after an error (printed as one line by the caller from
    // getError()).
    int run(const FrameFunction& frame);
    // One frame; false once the run is over.
    bool step(const FrameFunction& frame);

    double getGameTime() const { return _gameTime; }
    int64_t getFrames() const { return _frames; }
    const std::string& getError() const { return _error; }
    const std::vector<Screenshot>& getScreenshots() const { return _options.screenshots; }
    // Over the frames so far, leaving out the first two (uploads and first builds); the percentile and
    // the slowest over the last 600.
    FrameStats getFrameStats() const;

  private:
    void deliverInput();
    void recordFrame(int64_t startMicros, int64_t endMicros);
    void takeDueScreenshots();
    bool finished() const;
    void finish();

    PlatformView* _view;  // retained
    MainLoopOptions _options;
    double _gameTime = 0.0;
    int64_t _frames = 0;
    size_t _nextInput = 0;
    int64_t _clockMillis = 0;
    int64_t _lastRealMicros = -1;
    // Frame statistics.
    std::vector<double> _recentFrameMs;  // a ring of the last kStatsWindow
    double _frameMsSum = 0;
    int64_t _measured = 0;
    int64_t _firstMeasuredMicros = -1, _lastStartMicros = -1;
    bool _done = false;
    std::string _error;
};

}  // namespace e2d
