#pragma once
// Work done away from the main thread.
//
// On the desktop every queue has a thread of its own and runDetached starts one. In the browser the
// engine has no threads: the same jobs run on the main thread in the frame loop's idle time (the
// platform/web backend; MainLoop calls runIdleWork after every frame). So a job must never wait for the
// main thread or for a later job, and long work is better cut into several jobs. Jobs of one queue
// run one at a time, in the order they were posted. Post and stop from the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace e2d {

class WorkQueue {
  public:
    explicit WorkQueue(std::string name);
    // Stops the queue.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void post(std::function<void()> job);
    // Returns once every job posted so far has run: it waits for the queue's thread, or in the
    // browser runs them at once.
    void finish();
    // Drops the jobs not started yet and waits for the one running; later posts are dropped too.
    void stop();
    // Jobs posted and not yet finished.
    size_t pending() const;

    struct State;

  private:
    std::shared_ptr<State> _state;
};

// A job that runs away from the main thread in steps, one step per interval of the engine clock
// (Clock::monotonicMillis, so a frozen clock holds it and a test moves it): the first step at once,
// each next one an interval after the last that returned true, none after one returns false or after
// stop(). On the desktop the steps run on a thread of their own; in the browser in idle time.
class BackgroundTicker {
  public:
    BackgroundTicker() = default;
    // Stops the ticker.
    ~BackgroundTicker();
    BackgroundTicker(const BackgroundTicker&) = delete;
    BackgroundTicker& operator=(const BackgroundTicker&) = delete;

    // Stops what runs, then starts these steps. Call from the main thread.
    void start(int64_t intervalMillis, std::function<bool()> step);
    // No step starts after it returns: it waits for the one running (and ends a wait at once). Call
    // from the main thread.
    void stop();
    // Started and not yet ended by a step returning false or by stop().
    bool isRunning() const;

    struct State;

  private:
    std::shared_ptr<State> _state;
};

// Runs the job once away from the main thread; nothing waits for it.
void runDetached(std::function<void()> job);

// Runs the idle-time tickers that are due and the jobs until `budgetSeconds` have passed, at least one
// job when any waits; returns whether jobs are left. Where jobs have threads there is nothing to run and it
// returns false at once.
bool runIdleWork(double budgetSeconds);

}  // namespace e2d
