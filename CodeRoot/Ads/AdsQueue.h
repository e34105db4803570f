#pragma once
// An ordered list of ad units that serves one or more ad scenes. Loading goes in steps of `subQueue`
// list positions on a loading thread of the queue's own (the engine's BackgroundTicker: in the browser
// its ticks run in the frame loop's idle time), one step a second at most, until a unit is ready or
// every step was opened; showing takes the best ready unit in the queue's order, rotated by
// the number of ads already shown for types 2 and 3.
//
// Threads: the loading thread reads unit states and writes only the queue's loading fields (all
// atomic); each unit load it starts is posted to the main thread. Everything else runs on the main
// thread. At most one loading thread runs per queue: cancelLoading() stops it and waits for it to end,
// and so does the destructor.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Ads/AdsType.h"
#include "engine/base/WorkQueue.h"

class AdsUnit;

class AdsQueue {
  public:
    // Receives the unit that was shown (or null when none was) and whether its reward was earned.
    using ShowCallback = std::function<void(AdsUnit*, bool)>;

    enum Type : int {
        TypeDisabled = 0,
        TypeFixedOrder = 1,
        TypeRotateAll = 2,     // the whole list turns by show count × subQueue
        TypeRotateInStep = 3,  // each step turns by the show count
    };

    // A queue row of the queue table.
    struct Config {
        int type = TypeDisabled;
        int subQueue = 1;
        int subTimeout = 0;
        bool initLoad = false;
        bool closeLoad = false;
        bool loadMethod = false;
        std::vector<int> order;
    };

    AdsQueue() = default;
    ~AdsQueue();
    AdsQueue(const AdsQueue&) = delete;
    AdsQueue& operator=(const AdsQueue&) = delete;

    // Sets the id and reads the show count kept under "AQ" + id.
    bool initWithID(int id);
    int getID() const { return _id; }

    // --- Configuration (main thread, while no loading thread runs) ------------------------------------
    // A subQueue below 1 is taken as 1.
    void setConfig(const Config& config);
    const Config& getConfig() const { return _config; }
    int getType() const { return _config.type; }
    int getSubQueue() const { return _config.subQueue; }
    int getSubTimeout() const { return _config.subTimeout; }
    void addUnit(AdsUnit* unit) { _units.push_back(unit); }
    const std::vector<AdsUnit*>& getUnits() const { return _units; }

    // --- Loading -----------------------------------------------------------------------------------
    // Refreshes every unit, loads the prior ones at once and starts the stepwise loading unless a unit
    // of the first step is ready or loading already runs. With timeLimit a step waits at most
    // subTimeout seconds for its loads.
    void load(bool timeLimit);
    // Stops the loading thread and waits until it has ended.
    void cancelLoading();
    // Loads when the queue's initLoad is set.
    void checkLoadOnInit();
    // loaded ÷ total while loading, else 1.0; the outputs may be null.
    float getLoadingProgress(int* loaded, int* total, int* steps) const;
    bool isLoading() const { return _loadingActive; }
    bool isLoadingThreadRunning() const { return _threadRunning; }
    bool isWaitingMode() const { return _waitingMode; }
    int getLoadingCount() const { return _loadingCount; }
    // Grows by one each time the loading thread starts waiting for its next tick; 0 when a thread starts.
    uint64_t getLoadingTicks() const { return _loadingTicks; }

    // --- Readiness and showing ---------------------------------------------------------------------
    // visibleSteps > 0 hides the invisible-mode units that occur only in later steps.
    AdsUnit* getReadyUnit(int visibleSteps) const;
    bool isReady(int visibleSteps) const;
    // Shows the best ready unit and returns it, or returns null; the callback hears how it ended. Every
    // path that shows nothing calls it with (null, false), except a host refusal, which it hears as
    // (unit, false).
    AdsUnit* show(ShowCallback callback);
    AdsUnit* show() { return show(ShowCallback()); }
    // The callback of the show in progress; taking it leaves none.
    ShowCallback takePendingCallback();
    // Hands a waiting show over to this queue (when the tables are rebuilt under it).
    void setPendingCallback(ShowCallback callback) { _pendingCallback = std::move(callback); }
    bool hasPendingCallback() const { return static_cast<bool>(_pendingCallback); }

    // The candidate list position for position `position` of the step [start, end), by the queue's type
    // and show count.
    int candidateIndex(int position, int start, int end) const;
    // Number of steps (units ÷ subQueue rounded up).
    int getSubQueueCount() const;
    int getUnitsCount() const { return static_cast<int>(_units.size()); }
    // False for an empty queue.
    bool getFirstUnitType(AdsType* type) const;

    int getShowCount() const { return _showCount; }
    const std::string& getCurrentScene() const { return _currentScene; }
    const std::string& getCurrentExtra() const { return _currentExtra; }
    void setCurrentSceneAndExtra(const std::string& scene, const std::string& extra) {
        _currentScene = scene;
        _currentExtra = extra;
    }

    // Removes this queue from the controller, which deletes it.
    void removeFromParent();

  private:
    // One pass of the loading thread: true to pass again one tick (a second of the clock service) on.
    bool _loadingStep();
    // Counts the tick the thread now waits for; true.
    bool _waitOneTick();
    // Clears the loading fields as a loading that has run out; false.
    bool _endLoading();
    // Moves the loading count on by one step; false when it was at the end already.
    bool _advanceLoadingCount();

    int _id = 0;
    Config _config;
    std::vector<AdsUnit*> _units;
    std::atomic<int> _showCount{0};

    std::atomic<bool> _loadingActive{false};
    std::atomic<bool> _threadRunning{false};
    std::atomic<bool> _waitingMode{false};
    std::atomic<int> _loadingCount{0};
    std::atomic<uint64_t> _loadingTicks{0};
    // Loading thread only while it runs.
    float _stepTimer = 0.0f;
    int _visibleSteps = 1;
    bool _firstStep = true;
    std::vector<const AdsUnit*> _requested;
    e2d::BackgroundTicker _loader;

    ShowCallback _pendingCallback;
    std::string _currentScene;
    std::string _currentExtra;
};
