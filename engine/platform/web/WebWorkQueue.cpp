// WorkQueue and runDetached in the browser: the engine has no threads there, so jobs wait in
// per-queue lists and run on the main thread from runIdleWork, which the frame loop calls with what is
// left of each frame. Queues take turns, one job each, so a long queue cannot starve the others.
// Nothing here needs the browser, so the desktop tests run it too.
#include <chrono>
#include <deque>
#include <vector>

#include "engine/base/WorkQueue.h"

#include "engine/base/Clock.h"

namespace e2d {

struct WorkQueue::State {
    std::string name;
    std::deque<std::function<void()>> jobs;
    bool running = false;
    bool stopped = false;
};

namespace {
// Every live queue, plus one without an owner for runDetached. Weak, so a queue that goes while a
// job of another runs is simply skipped.
std::vector<std::weak_ptr<WorkQueue::State>>& queues() {
    static std::vector<std::weak_ptr<WorkQueue::State>> all;
    return all;
}
std::shared_ptr<WorkQueue::State>& detachedQueue() {
    static std::shared_ptr<WorkQueue::State> state = [] {
        auto s = std::make_shared<WorkQueue::State>();
        s->name = "detached jobs";
        queues().push_back(s);
        return s;
    }();
    return state;
}
size_t g_turn = 0;
}  // namespace

struct BackgroundTicker::State {
    int64_t interval = 0;
    int64_t due = 0;  // Clock::monotonicMillis() of the next step
    std::function<bool()> step;
    bool running = true;
};

namespace {
std::vector<std::weak_ptr<BackgroundTicker::State>>& tickers() {
    static std::vector<std::weak_ptr<BackgroundTicker::State>> all;
    return all;
}

void runDueTickers() {
    auto& all = tickers();
    std::erase_if(all, [](const std::weak_ptr<BackgroundTicker::State>& t) {
        auto s = t.lock();
        return !s || !s->running;
    });
    // A step may start or stop tickers: walk a copy.
    const auto now = tickers();
    for (const auto& weak : now) {
        auto t = weak.lock();
        if (!t || !t->running || Clock::monotonicMillis() < t->due) continue;
        std::function<bool()> step = t->step;  // the step may stop its own ticker
        const bool again = step();
        if (!t->running) continue;
        if (again)
            t->due = Clock::monotonicMillis() + t->interval;
        else
            t->running = false;
    }
}
}  // namespace

BackgroundTicker::~BackgroundTicker() {
    stop();
}

void BackgroundTicker::start(int64_t intervalMillis, std::function<bool()> step) {
    stop();
    _state = std::make_shared<State>();
    _state->interval = intervalMillis;
    _state->due = Clock::monotonicMillis();  // the first step at the next idle time
    _state->step = std::move(step);
    tickers().push_back(_state);
}

void BackgroundTicker::stop() {
    // A step runs on the main thread too, so none is running unless the caller is that step.
    if (_state) _state->running = false;
    _state.reset();
}

bool BackgroundTicker::isRunning() const {
    return _state && _state->running;
}

WorkQueue::WorkQueue(std::string name) : _state(std::make_shared<State>()) {
    _state->name = std::move(name);
    queues().push_back(_state);
}

WorkQueue::~WorkQueue() {
    stop();
}

void WorkQueue::post(std::function<void()> job) {
    if (_state->stopped || !job) return;
    _state->jobs.push_back(std::move(job));
}

void WorkQueue::finish() {
    // There is no other thread to wait for: what is queued runs now, in order.
    while (!_state->stopped && !_state->jobs.empty()) {
        std::function<void()> job = std::move(_state->jobs.front());
        _state->jobs.pop_front();
        _state->running = true;
        job();
        _state->running = false;
    }
}

void WorkQueue::stop() {
    // A job of this queue may be the caller (it runs on the main thread too); it finishes normally.
    _state->stopped = true;
    _state->jobs.clear();
}

size_t WorkQueue::pending() const {
    return _state->jobs.size() + (_state->running ? 1 : 0);
}

void runDetached(std::function<void()> job) {
    if (job) detachedQueue()->jobs.push_back(std::move(job));
}

bool runIdleWork(double budgetSeconds) {
    runDueTickers();
    auto& all = queues();
    const auto start = std::chrono::steady_clock::now();
    bool ranOne = false;
    for (;;) {
        // Forget queues that are gone.
        std::erase_if(all, [](const std::weak_ptr<WorkQueue::State>& q) { return q.expired(); });
        std::shared_ptr<WorkQueue::State> next;
        for (size_t i = 0; i < all.size() && !next; ++i) {
            auto q = all[(g_turn + i) % all.size()].lock();
            if (q && !q->stopped && !q->jobs.empty() && !q->running) {
                next = q;
                g_turn = (g_turn + i + 1) % all.size();
            }
        }
        if (!next) return false;
        if (ranOne &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds)
            return true;
        std::function<void()> job = std::move(next->jobs.front());
        next->jobs.pop_front();
        next->running = true;
        job();
        job = nullptr;
        next->running = false;
        ranOne = true;
    }
}

}  // namespace e2d
