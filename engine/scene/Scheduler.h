#pragma once
// Per-frame updates and timed callbacks, keyed by (target, key).
//
// Updates run every frame in priority order (lower first, then order of scheduling). A timed callback
// runs every `interval` seconds (0 = every frame), `repeat` more times after the first, the first time
// after `delay`. The frame in which a callback is scheduled does not count toward its time.
// Scheduling and unscheduling are safe from inside any callback. Order is deterministic.
// Other threads hand work to the main thread through performFunctionInMainThread().

#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"

namespace e2d {

class Scheduler : public Ref {
  public:
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;
    // Priority of the engine's own updates (actions), run before all others.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler() override;

    void update(float dt);

    void scheduleUpdate(const void* target, int priority, bool paused, std::function<void(float)> fn);
    void unscheduleUpdate(const void* target);

    // Rescheduling an existing key keeps its position and replaces interval, repeat and delay.
    void schedule(std::function<void(float)> callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Thread-safe: runs fn on the main thread at the start of the next update, in call order.
    void performFunctionInMainThread(std::function<void()> fn);

  private:
    struct Timer {
        uint64_t id = 0;
        std::string key;
        std::function<void(float)> callback;
        float interval = 0.0f;
        float delay = 0.0f;
        unsigned repeat = 0;
        unsigned timesExecuted = 0;
        float elapsed = 0.0f;
        bool started = false;
        bool useDelay = false;
        bool runForever = false;
        bool dead = false;
    };
    struct TargetTimers {
        const void* target = nullptr;
        std::vector<Timer> timers;
        bool dead = false;
    };
    struct UpdateEntry {
        const void* target = nullptr;
        int priority = 0;
        uint64_t order = 0;
        std::function<void(float)> fn;
        bool dead = false;
    };

    TargetTimers* findTimers(const void* target);
    const TargetTimers* findTimers(const void* target) const;
    void runTimer(size_t targetIndex, size_t timerIndex, float dt);
    void compact();

    std::vector<UpdateEntry> _updates;
    std::unordered_map<const void*, size_t> _updateIndex;
    std::vector<TargetTimers> _timers;
    std::unordered_map<const void*, size_t> _timerIndex;
    // Paused targets that have something scheduled (or had when they were paused).
    std::unordered_set<const void*> _pausedTargets;
    uint64_t _updateOrder = 0;
    uint64_t _timerId = 0;
    bool _updating = false;
    bool _needsCompact = false;
    float _timeScale = 1.0f;

    std::mutex _mainThreadMutex;
    std::vector<std::function<void()>> _mainThreadFunctions;
    std::vector<std::function<void()>> _mainThreadRunning;
};

}  // namespace e2d
