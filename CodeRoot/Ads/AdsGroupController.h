#pragma once
// The game's ad mediation: one process-wide controller that builds its ad scenes, queues and units
// from the packaged ad tables (or the newer copies the ad server sent), loads and shows ads through
// the host's ad controller, and tells the caller of a show how it ended.
//
// The game talks to it by ad scene name (a place where an ad may be shown, such as a rewarded-video
// prompt): it checks that the scene exists, refreshes readiness, starts loading, polls readiness and
// progress, and shows with a callback that hears whether the reward was earned. A show that shows
// nothing always calls back with (null, false), so a caller that waits for the callback never hangs.
//
// Main thread only, except getAdsSettingExtraArgs (any thread) and the unit states the loading threads
// read. Rebuilding stops every loading thread first; work that was posted or delayed before a rebuild
// finds its units and queues again by id and does nothing when they are gone. Log lines start with
// "AdsGroupController: ".

#include <rapidjson/fwd.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Ads/AdsQueue.h"
#include "Ads/AdsSetting.h"
#include "Ads/AdsType.h"
#include "Ads/AdsUnit.h"

// An ad scene of the scene table.
struct AdsScene {
    std::string name;
    int queueID = 0;  // 0: no queue
};

class AdsGroupController {
  public:
    using ShowCallback = AdsQueue::ShowCallback;
    using PlacementIndex = std::multimap<std::string, AdsUnit*>;
    using PlacementRange = std::pair<PlacementIndex::const_iterator, PlacementIndex::const_iterator>;

    // Made on first use; making it also starts the game's main-thread queue.
    static AdsGroupController* getInstance();
    // The controller if it exists, without making it.
    static AdsGroupController* peekInstance();
    // Stops all loading and forgets the controller (tests; the game keeps it for the whole run).
    static void destroyInstance();

    // --- Configuration -----------------------------------------------------------------------------
    // Rebuilds the setting, scenes, queues, units and placement index from the tables in force.
    void reloadStaticInfos();
    // Asks the ad server for newer tables (once at a time); what it answers is stored for the next
    // rebuild.
    void requireServerAdsOrder();
    bool isServerOrderInFlight() const { return _serverOrderInFlight; }
    // Handles the "data" object of a server order answer: checks it and stores the tables it carries.
    void _onServerOrder(const rapidjson::Value& data);

    const AdsSetting& getAdsSetting() const { return _setting; }
    int getAdsControlVersion() const { return _setting.controlVersion; }
    // Any thread.
    std::string getAdsSettingExtraArgs(const std::string& key) const;

    bool isNoAds(AdsType type) const { return _noAds.count(type) != 0; }
    void setNoAds(AdsType type, bool on);
    void clearNoAds();
    void loadNoAds();

    AdsQueue* getQueue(int id) const;
    // Cancels the queue's loading and deletes it; its units stay until the next rebuild.
    void removeQueue(int id);
    AdsUnit* getAdsUnit(int instanceID) const;
    PlacementRange getPlacementUnits(const std::string& placement) const;
    // One unit for every (platform, type) that the scenes' queues use, ordered by platform, then type:
    // the units through which each network is initialised.
    std::vector<AdsUnit*> getInitUnits() const;

    const std::map<int, std::unique_ptr<AdsQueue>>& getQueues() const { return _queues; }
    const std::map<int, std::unique_ptr<AdsUnit>>& getUnits() const { return _units; }
    const std::unordered_map<std::string, AdsScene>& getScenes() const { return _scenes; }
    // Grows by one with every rebuild.
    uint64_t getTablesGeneration() const { return _generation; }

    // Kept for the host; the game does not use it.
    void setTempExtraMessage(const std::string& text) { _tempExtraMessage = text; }
    const std::string& getTempExtraMessage() const { return _tempExtraMessage; }

    // Wall-clock time since the Unix epoch, from the engine's clock service.
    static int getNowTimeInMinute();
    static int64_t getNowTimeInSecond();

    // --- Ad scenes ---------------------------------------------------------------------------------
    // Non-null when the scene exists.
    const AdsScene* getAdsScene(const std::string& scene) const;
    // The scene's queue, or null (unknown scene, queue id 0 or no such queue).
    AdsQueue* getAdsSceneQueue(const std::string& scene) const;
    void loadAdsScene(const std::string& scene, bool timeLimit);
    bool isAdsSceneReady(const std::string& scene, int visibleSteps) const;
    // Asks every unit of the scene's queue to refresh its readiness (from the host when `poll`);
    // whether any is ready. False for an unknown scene, a disabled queue or a no-ads type.
    bool refreshAdsSceneReadyStatusSmartly(const std::string& scene, bool poll);
    void cancelAdsSceneLoading(const std::string& scene);
    // The queue's loading progress (0..1); 1.0 with every output 0 for an unknown scene.
    float getAdsSceneLoadingPercent(const std::string& scene, int* loaded = nullptr, int* total = nullptr,
                                    int* steps = nullptr) const;
    int getAdsSceneSubQueueTimeout(const std::string& scene) const;
    int getAdsSceneSubQueueMembersCount(const std::string& scene) const;
    int getAdsSubQueueCount(const std::string& scene) const;
    int getAdsSceneQueueCount(const std::string& scene) const;
    // Steps that hold at least one unit that is not auto-loading.
    int getAdsSceneQueueCountExcludePureAutoLoadUnitsQueue(const std::string& scene) const;
    // Shows the scene's best ready ad; the callback hears (unit, rewarded), or (null, false) when
    // nothing was shown.
    void showAdsScene(const std::string& scene, const std::string& extra, ShowCallback callback);
    // Logs that the scene asked for an ad.
    void countAdsSceneRequire(const std::string& scene, const std::string& extra);
    void destroyAdsScene(const std::string& scene);
    void loadAllAdsScene();
    void checkAllAdsQueueLoadOnInit();
    // Asks the host to close the unit's ad.
    void closeAdsUnit(AdsUnit* unit);

    // --- State changes (units, host reports) -------------------------------------------------------
    // Each applies to every instance of the unit's placement.
    void _onPlacementReady(const std::string& placement, bool fromPoll);
    void _onPlacementLoadError(const std::string& placement, bool noFill, bool fromPoll);
    void _onUnitShow(AdsUnit* unit);
    void _onUnitClosed(AdsUnit* unit, bool rewarded);
    // The host's close report; an id that names no unit is ignored.
    void _onUnitClosedEvent(int instanceID, bool rewarded);
    void _onUnitChangeLoading(AdsUnit* unit, bool on);
    void _onUnitChangeDestroy(AdsUnit* unit, bool on);
    void _onUnitChangeShown(AdsUnit* unit, bool on);
    void _onUnitClearNoFillState(AdsUnit* unit);
    void _countAdsShow(AdsUnit* unit);

    // --- Status ------------------------------------------------------------------------------------
    // One line per scene, queue and unit with its state, for maintainers.
    std::vector<std::string> describeState() const;

    AdsGroupController(const AdsGroupController&) = delete;
    AdsGroupController& operator=(const AdsGroupController&) = delete;

  private:
    AdsGroupController();
    ~AdsGroupController();

    void _clearTables();
    // The packaged setting, with the server's versions and extra arguments when useServerCopy and the
    // server copy is at least as new (then isServerCopy is set).
    void _loadSetting(bool useServerCopy);
    void _buildTables(const rapidjson::Value& scenes, const rapidjson::Value& queues,
                      const rapidjson::Value& units);
    // The scene's queue id; false when the scene is unknown or names no queue (id 0). Whether that
    // queue exists is left to the caller.
    bool _sceneQueueID(const std::string& scene, int* queueID) const;
    void _sendServerOrder(bool mainServer);

    AdsSetting _setting;
    mutable std::mutex _extraArgsMutex;
    std::map<int, std::unique_ptr<AdsQueue>> _queues;
    std::map<int, std::unique_ptr<AdsUnit>> _units;
    std::unordered_map<std::string, AdsScene> _scenes;
    PlacementIndex _placements;
    std::set<int> _noAds;
    bool _serverOrderInFlight = false;
    std::string _tempExtraMessage;
    uint64_t _generation = 0;
    // Set once the setting was read (by a rebuild or by the server order).
    bool _settingLoaded = false;
    // Tells this controller from one made later, for answers that arrive after it is gone.
    uint64_t _serial = 0;
};
