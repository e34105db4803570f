/*
 * Drives a view frame by frame and keeps game time, scripted input, screenshots and timing figures
 * in step. run() repeats step(), which polls the window, advances game time, delivers due input,
 * calls the frame function, then does idle work, pacing and the end checks. Screenshots are
 * written from the view's pre-swap hook during the frame or, for the headless backend, also
 * straight after it. The first error is kept in _error, ends the run at the close of that frame
 * and becomes exit code 1.
 */
#include "engine/platform/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/WorkQueue.h"
#include "engine/platform/PlatformView.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"

namespace e2d {

namespace {
// Frame times are sums of 1/60 s steps; this absorbs their rounding.
constexpr double kTimeEpsilon = 1e-6;
// A real step longer than this (a breakpoint, a stalled window) is treated as this long.
constexpr double kMaxRealStep = 0.25;
// Idle-time work stops this long before the frame's time is up.
constexpr double kIdleMargin = 0.002;
// Frame statistics leave out the first frames and keep the last ones.
constexpr int64_t kStatsSkipped = 2;
constexpr size_t kStatsWindow = 600;

// Reads steady_clock directly rather than Clock, so pacing and frame statistics measure real time
// even while a fixed step holds Clock on manual.
int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

MainLoop::MainLoop(PlatformView* view, MainLoopOptions options) : _view(view), _options(std::move(options)) {
    std::stable_sort(_options.screenshots.begin(), _options.screenshots.end(),
                     [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });
    if (!_options.enterBackground)
        _options.enterBackground = [] { Director::getInstance()->applicationDidEnterBackground(); };
    if (!_options.enterForeground)
        _options.enterForeground = [] { Director::getInstance()->applicationWillEnterForeground(); };
    if (!_options.endRequested)
        _options.endRequested = [] { return Director::getInstance()->isEndRequested(); };
    if (_options.fixedDt) {
        // Freeze both clocks where they stand; the loop moves them by game time only.
        Clock::setManual(Clock::wallMillis(), Clock::monotonicMillis());
    }
    if (_view) {
        _view->retain();
        // The hook captures this, so the destructor has to clear it before giving up its
        // reference; the view may outlive the loop.
        _view->setPreSwapHook([this] { takeDueScreenshots(); });
    }
}

MainLoop::~MainLoop() {
    if (_view) {
        _view->setPreSwapHook(nullptr);
        _view->release();
    }
}

// Stops at the first event not yet due, so it relies on _options.input being in time order, as
// parseInputScript leaves it. _nextInput moves on before the event is handled, so no event is
// delivered twice.
void MainLoop::deliverInput() {
    while (_nextInput < _options.input.size() &&
           _options.input[_nextInput].time <= _gameTime + kTimeEpsilon) {
        const InputEvent& e = _options.input[_nextInput++];
        switch (e.kind) {
            case InputEvent::Kind::TAP:
                _view->handleTouchBegin(e.finger, e.x, e.y);
                _view->handleTouchEnd(e.finger, e.x, e.y);
                break;
            case InputEvent::Kind::DOWN:
                _view->handleTouchBegin(e.finger, e.x, e.y);
                break;
            case InputEvent::Kind::MOVE:
                _view->handleTouchMove(e.finger, e.x, e.y);
                break;
            case InputEvent::Kind::UP:
                _view->handleTouchEnd(e.finger, e.x, e.y);
                break;
            case InputEvent::Kind::KEY:
                _view->handleKey(e.keyCode, true);
                _view->handleKey(e.keyCode, false);
                break;
            case InputEvent::Kind::BACKGROUND:
                _options.enterBackground();
                break;
            case InputEvent::Kind::FOREGROUND:
                _options.enterForeground();
                break;
        }
    }
}

void MainLoop::takeDueScreenshots() {
    for (Screenshot& s : _options.screenshots) {
        if (s.taken || s.time > _gameTime + kTimeEpsilon) continue;
        // Set before reading, so a shot that fails is not tried again and the headless call after
        // the frame skips what the hook already took.
        s.taken = true;
        Image* image = _view->readFrame();
        bool ok = image && image->saveToFile(s.path, true);
        if (image) image->release();
        if (!ok && _error.empty()) _error = "cannot write the screenshot " + s.path;
        if (ok) log("screenshot at %.3f s: %s", _gameTime, s.path.c_str());
    }
}

// A limit of 0 ends the run before its first frame, since step() asks here first. The epsilon
// keeps a sum of 60 steps of 1/60 s that lands just below 1.0 from costing an extra frame.
bool MainLoop::finished() const {
    if (_options.maxFrames >= 0 && _frames >= _options.maxFrames) return true;
    if (_options.maxSeconds >= 0 && _gameTime + kTimeEpsilon >= _options.maxSeconds) return true;
    return false;
}

void MainLoop::finish() {
    _done = true;
    for (const Screenshot& s : _options.screenshots) {
        if (!s.taken && _error.empty())
            _error = stringFormat("the screenshot at %.3f s (%s) was not taken: the run ended at %.3f s",
                                  s.time, s.path.c_str(), _gameTime);
    }
}

bool MainLoop::step(const FrameFunction& frame) {
    if (_done) return false;
    if (finished()) {
        finish();
        return false;
    }
    _view->pollEvents();
    if (_view->shouldClose()) {
        finish();
        return false;
    }
    double dt = _options.dt;
    if (!_options.fixedDt) {
        int64_t now = nowMicros();
        // The first real frame has no predecessor to measure from, so it is given the nominal
        // interval.
        dt = _lastRealMicros < 0 ? _options.frameInterval : double(now - _lastRealMicros) / 1e6;
        dt = std::clamp(dt, 0.0, kMaxRealStep);
        _lastRealMicros = now;
    }
    _gameTime += dt;
    ++_frames;
    if (_options.fixedDt) {
        // The clock moves by the change in the rounded total, so rounding errors do not pile up.
        // At 1/60 s the totals 17, 33 and 50 ms give advances of 17, 16 and 17; rounding each step
        // would give 51.
        auto target = int64_t(std::llround(_gameTime * 1000.0));
        Clock::advance(target - _clockMillis);
        _clockMillis = target;
    }
    // Comes after the clock has moved, so input handlers see this frame's time, and before the
    // frame function, which can react in the same frame.
    deliverInput();
    const int64_t start = nowMicros();
    frame(float(dt));
    recordFrame(start, nowMicros());
    // No picture was presented (the game is in the background): a headless frame buffer still holds
    // the last one, which is what the screen would show.
    if (std::string(_view->getBackendName()) == "headless") takeDueScreenshots();
    // Work without a thread of its own (the browser's) gets what is left of the frame's time.
    runIdleWork(std::max(0.0, _options.frameInterval - double(nowMicros() - start) / 1e6 - kIdleMargin));
    if (!_options.fixedDt && _options.paceFrames) {
        // Pace to the frame interval when presenting does not (no vsync, or headless).
        double spent = double(nowMicros() - start) / 1e6;
        if (spent < _options.frameInterval)
            std::this_thread::sleep_for(
                std::chrono::microseconds(int64_t((_options.frameInterval - spent) * 1e6)));
    }
    if (!_error.empty() || _options.endRequested() || finished()) {
        finish();
        return false;
    }
    return true;
}

void MainLoop::recordFrame(int64_t startMicros, int64_t endMicros) {
    if (_frames <= kStatsSkipped) return;
    const double ms = double(endMicros - startMicros) / 1000.0;
    // Until the window is full, _measured equals the vector's size; from then on it leads to the
    // oldest sample. With 600 kept, the 601st goes to index 600 % 600 = 0.
    if (_recentFrameMs.size() < kStatsWindow)
        _recentFrameMs.push_back(ms);
    else
        _recentFrameMs[size_t(_measured) % kStatsWindow] = ms;
    _frameMsSum += ms;
    ++_measured;
    if (_firstMeasuredMicros < 0) _firstMeasuredMicros = startMicros;
    _lastStartMicros = startMicros;
}

FrameStats MainLoop::getFrameStats() const {
    FrameStats s;
    s.frames = _measured;
    if (_measured == 0) return s;
    s.frameMeanMs = _frameMsSum / double(_measured);
    std::vector<double> sorted(_recentFrameMs);
    std::sort(sorted.begin(), sorted.end());
    // The cast truncates: 50 samples give 47.5, so index 47 of the sorted copy.
    s.frameP95Ms = sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.95))];
    s.frameMaxMs = sorted.back();
    // N frame starts span N - 1 gaps, so a single measured frame leaves wallMeanMs at 0.
    if (_measured > 1)
        s.wallMeanMs = double(_lastStartMicros - _firstMeasuredMicros) / 1000.0 / double(_measured - 1);
    return s;
}

std::string FrameStats::describe() const {
    return stringFormat(
        "%lld frames: %.2f ms a frame in the frame code (p95 %.2f, slowest %.2f), %.2f ms from "
        "frame to frame",
        static_cast<long long>(frames), frameMeanMs, frameP95Ms, frameMaxMs, wallMeanMs);
}

int MainLoop::run(const FrameFunction& frame) {
    while (step(frame)) {
    }
    return _error.empty() ? 0 : 1;
}

}  // namespace e2d
