// Threads behind WorkQueue and runDetached (every build but the browser's, which has
// platform/web/WebWorkQueue.cpp instead).
#include "engine/base/WorkQueue.h"

#include "engine/base/Clock.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace e2d {

struct WorkQueue::State {
    std::string name;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;  // no job waits or runs
    std::deque<std::function<void()>> jobs;
    size_t running = 0;
    bool stopped = false;
    std::thread thread;

    void main() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopped || !jobs.empty(); });
            if (stopped) return;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            running = 1;
            lock.unlock();
            job();
            job = nullptr;  // what the job holds goes before the next one starts
            lock.lock();
            running = 0;
            if (jobs.empty()) idle.notify_all();
        }
    }
};

WorkQueue::WorkQueue(std::string name) : _state(std::make_shared<State>()) {
    _state->name = std::move(name);
}

WorkQueue::~WorkQueue() {
    stop();
}

void WorkQueue::post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    if (_state->stopped || !job) return;
    _state->jobs.push_back(std::move(job));
    if (!_state->thread.joinable()) _state->thread = std::thread([state = _state.get()] { state->main(); });
    _state->wake.notify_one();
}

void WorkQueue::finish() {
    std::unique_lock<std::mutex> lock(_state->mutex);
    _state->idle.wait(lock, [this] { return _state->stopped || (_state->jobs.empty() && !_state->running); });
}

void WorkQueue::stop() {
    {
        std::lock_guard<std::mutex> lock(_state->mutex);
        _state->stopped = true;
        _state->jobs.clear();
    }
    _state->wake.notify_all();
    _state->idle.notify_all();
    if (_state->thread.joinable()) _state->thread.join();
}

size_t WorkQueue::pending() const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    return _state->jobs.size() + _state->running;
}

struct BackgroundTicker::State {
    std::thread thread;
    std::atomic<bool> stopped{false};
    std::atomic<bool> running{true};
};

BackgroundTicker::~BackgroundTicker() {
    stop();
}

void BackgroundTicker::start(int64_t intervalMillis, std::function<bool()> step) {
    stop();
    auto state = std::make_shared<State>();
    _state = state;
    state->thread = std::thread([state = state.get(), intervalMillis, step = std::move(step)] {
        while (!state->stopped) {
            // The interval counts from the start of a step, so that a clock moved while the step ran
            // (or right after it, before the wait began) still counts towards the next one.
            const int64_t due = Clock::monotonicMillis() + intervalMillis;
            if (!step()) break;
            // The engine clock, not the system's: a frozen clock holds the next step back. The wait
            // sleeps until the step is due or the clock is moved, and stop() ends it at once.
            Clock::waitUntilMonotonic(due, state->stopped);
        }
        state->running = false;
    });
}

void BackgroundTicker::stop() {
    if (!_state) return;
    _state->stopped = true;
    Clock::wakeWaiters();
    if (_state->thread.joinable()) _state->thread.join();
    _state.reset();
}

bool BackgroundTicker::isRunning() const {
    return _state && _state->running && !_state->stopped;
}

void runDetached(std::function<void()> job) {
    if (job) std::thread(std::move(job)).detach();
}

bool runIdleWork(double) {
    return false;
}

}  // namespace e2d
