#pragma once
// One placement of one ad network, as one queue uses it. A unit row listed by two queues becomes two
// instances (ids unit id × 100 + n); instances that share a placement id share every state change,
// which the controller applies to all of them through its placement index.
//
// The configuration is fixed once the instance exists. The state is read by the loading threads and
// written on the main thread, so each field is atomic; every call that talks to the host runs on the
// main thread.

#include <atomic>
#include <cstdint>
#include <string>

#include "Ads/AdsType.h"

// A unit row of the unit table.
struct AdsUnitConfig {
    int id = 0;
    std::string name;
    std::string appID;
    std::string placementID;
    int limitMinutes = 0;
    AdsType type = AdsTypeNone;
    uint8_t platform = 0;
    bool destroyOnClose = false;
    bool prior = false;
    bool isAutoLoad = false;
    int noFillWait = 0;
    bool invisibleMode = false;
};

class AdsUnit {
  public:
    AdsUnit(const AdsUnitConfig& config, int instanceID);
    AdsUnit(const AdsUnit&) = delete;
    AdsUnit& operator=(const AdsUnit&) = delete;

    // --- Configuration -----------------------------------------------------------------------------
    int getInstanceID() const { return _instanceID; }
    int getUnitID() const { return _config.id; }
    const std::string& getName() const { return _config.name; }
    const std::string& getAppID() const { return _config.appID; }
    const std::string& getPlacementID() const { return _config.placementID; }
    int getLimitMinutes() const { return _config.limitMinutes; }
    AdsType getType() const { return _config.type; }
    uint8_t getPlatform() const { return _config.platform; }
    bool isDestroyOnClose() const { return _config.destroyOnClose; }
    bool isPrior() const { return _config.prior; }
    bool isAutoLoad() const { return _config.isAutoLoad; }
    int getNoFillWait() const { return _config.noFillWait; }
    bool isInvisibleMode() const { return _config.invisibleMode; }
    // The queue this instance belongs to (set while the tables are built).
    int getQueueID() const { return _queueID; }
    void setQueueID(int id) { _queueID = id; }

    // --- Operations (main thread) ----------------------------------------------------------------
    // Asks the host to load, unless destroyed, shown, in a no-fill wait, loading or ready.
    void load();
    // Shows the ad when it is ready and the host confirms; otherwise counts as closed without reward,
    // loads again and returns false.
    bool show();
    // Polls the host (always with `poll`, otherwise only for units that are not auto-loading) and
    // brings the placement's state in line with its answer; returns isReady().
    bool refreshReadyState(bool poll);
    // Whether loads are suspended by a no-fill answer; ends the wait once noFillWait seconds passed.
    bool isInNoFillWithRefreshNoFillState();
    // Releases the placement at the host; final until the tables are rebuilt.
    void destroy();

    // --- State (any thread) ------------------------------------------------------------------------
    // Loaded, not shown, not destroyed and not expired.
    bool isReady() const;
    // A loaded ad older than limitMinutes.
    bool isTimeout() const;
    bool isDestroyed() const { return _destroyed; }
    bool isLoaded() const { return _ready; }
    bool isLoading() const { return _loading; }
    bool isShown() const { return _shown; }
    bool isInNoFill() const { return _inNoFill; }
    int getReadyMinute() const { return _readyMinute; }
    int64_t getNoFillSecond() const { return _noFillSecond; }

    // The controller's state changes; each applies to this instance only.
    void setReadyState(bool ready, int readyMinute) {
        _readyMinute = readyMinute;
        _ready = ready;
    }
    void setLoading(bool on) { _loading = on; }
    void setShown(bool on) { _shown = on; }
    void setDestroyed(bool on) { _destroyed = on; }
    void setNoFillState(bool on, int64_t second) {
        _noFillSecond = second;
        _inNoFill = on;
    }

  private:
    const AdsUnitConfig _config;
    const int _instanceID;
    int _queueID = 0;

    std::atomic<bool> _destroyed{false};
    std::atomic<bool> _ready{false};
    std::atomic<bool> _loading{false};
    std::atomic<bool> _shown{false};
    std::atomic<bool> _inNoFill{false};
    std::atomic<int> _readyMinute{0};
    std::atomic<int64_t> _noFillSecond{0};
};
