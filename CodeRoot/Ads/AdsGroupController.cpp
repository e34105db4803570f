/*
 * Resolves an ad scene name to a queue id and the id to a queue, then hands the work to that
 * queue; when a step finds nothing, the caller gets a neutral default. State changes of one unit
 * are spread over the units that share its placement ID, so copies held by different queues stay
 * in step. A show ends with the close report, which resets the placement, runs the queue's pending
 * callback and may schedule the next load. The maps own queues and units, so work that runs later
 * keeps ids and the table generation, not pointers.
 */
#include "Ads/AdsGroupController.h"

#include <algorithm>

#include "Ads/AdsGroupPlatformTool.h"
#include "Ads/AdsPlatform.h"
#include "Frame/GameUtils.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {
AdsGroupController* g_controller = nullptr;
// Lives outside the controller so that serials never repeat within a run: the first controller
// gets 1, one made after destroyInstance gets 2.
uint64_t g_serials = 0;

constexpr float kCloseLoadDelay = 0.3f;
}  // namespace

AdsGroupController* AdsGroupController::getInstance() {
    if (!g_controller) {
        // Stored before startMainThreadCheck runs, so a nested getInstance call would find this
        // controller and not make a second one.
        g_controller = new AdsGroupController();
        GameUtils::getInstance()->startMainThreadCheck();
    }
    return g_controller;
}

AdsGroupController* AdsGroupController::peekInstance() {
    return g_controller;
}

void AdsGroupController::destroyInstance() {
    // Deleting null does nothing, so this may be called when no controller was made or twice in a
    // row.
    delete g_controller;
    g_controller = nullptr;
}

AdsGroupController::AdsGroupController() : _serial(++g_serials) {}

AdsGroupController::~AdsGroupController() {
    // Members are destroyed in reverse order of declaration, which frees the units before the
    // queues that point at them; loading has to be stopped before that begins.
    for (auto& [id, queue] : _queues)
        queue->cancelLoading();
}

std::string AdsGroupController::getAdsSettingExtraArgs(const std::string& key) const {
    // Pairs with the lock in _loadSetting, which replaces the whole setting. The result is
    // returned by value, so nothing refers to the setting once the lock is released.
    std::lock_guard<std::mutex> lock(_extraArgsMutex);
    return _setting.getExtraArg(key);
}

// The map keeps ownership: the pointer holds until removeQueue or the next rebuild, so fetch it
// again after anything that may run either.
AdsQueue* AdsGroupController::getQueue(int id) const {
    auto it = _queues.find(id);
    return it == _queues.end() ? nullptr : it->second.get();
}

void AdsGroupController::removeQueue(int id) {
    auto it = _queues.find(id);
    if (it == _queues.end()) return;
    // Taken out first, so that anything its cancel or callbacks do no longer finds it.
    std::unique_ptr<AdsQueue> queue = std::move(it->second);
    _queues.erase(it);
    queue->cancelLoading();
    // A show still waiting on this queue can no longer get its close report, so it is ended here
    // as not shown. The local pointer keeps the queue alive until the callback returns.
    if (AdsQueue::ShowCallback callback = queue->takePendingCallback()) callback(nullptr, false);
}

AdsUnit* AdsGroupController::getAdsUnit(int instanceID) const {
    auto it = _units.find(instanceID);
    return it == _units.end() ? nullptr : it->second.get();
}

// An unknown placement gives an empty range, so the loops over it simply do nothing. The iterators
// do not survive a rebuild, which clears the index.
AdsGroupController::PlacementRange AdsGroupController::getPlacementUnits(const std::string& placement) const {
    return _placements.equal_range(placement);
}

int AdsGroupController::getNowTimeInMinute() {
    // Whole minutes, with the rest cut off: 119 seconds give 1.
    return int(e2d::Clock::wallSeconds() / 60);
}

int64_t AdsGroupController::getNowTimeInSecond() {
    return e2d::Clock::wallSeconds();
}

// --- Ad scenes -------------------------------------------------------------------------------------

const AdsScene* AdsGroupController::getAdsScene(const std::string& scene) const {
    auto it = _scenes.find(scene);
    return it == _scenes.end() ? nullptr : &it->second;
}

bool AdsGroupController::_sceneQueueID(const std::string& scene, int* queueID) const {
    const AdsScene* entry = getAdsScene(scene);
    // On false the output is left untouched, so callers must look at the result before they use
    // the id.
    if (!entry || entry->queueID == 0) return false;
    *queueID = entry->queueID;
    return true;
}

AdsQueue* AdsGroupController::getAdsSceneQueue(const std::string& scene) const {
    int id = 0;
    return _sceneQueueID(scene, &id) ? getQueue(id) : nullptr;
}

void AdsGroupController::loadAdsScene(const std::string& scene, bool timeLimit) {
    if (AdsQueue* queue = getAdsSceneQueue(scene)) queue->load(timeLimit);
}

bool AdsGroupController::isAdsSceneReady(const std::string& scene, int visibleSteps) const {
    const AdsQueue* queue = getAdsSceneQueue(scene);
    return queue && queue->isReady(visibleSteps);
}

bool AdsGroupController::refreshAdsSceneReadyStatusSmartly(const std::string& scene, bool poll) {
    AdsQueue* queue = getAdsSceneQueue(scene);
    if (!queue || queue->getType() == AdsQueue::TypeDisabled) return false;
    AdsType first = AdsTypeNone;
    // The type of the queue's first unit decides for the whole queue whether no-ads applies.
    if (queue->getFirstUnitType(&first) && isNoAds(first)) return false;
    bool ready = false;
    const std::vector<AdsUnit*> units = queue->getUnits();
    // The refresh stands on the left of the "or" so that it runs for every unit; the other way
    // round, the first ready unit would keep those after it from being refreshed.
    for (AdsUnit* unit : units)
        ready = unit->refreshReadyState(poll) || ready;
    return ready;
}

void AdsGroupController::cancelAdsSceneLoading(const std::string& scene) {
    if (AdsQueue* queue = getAdsSceneQueue(scene)) queue->cancelLoading();
}

float AdsGroupController::getAdsSceneLoadingPercent(const std::string& scene, int* loaded, int* total,
                                                    int* steps) const {
    if (const AdsQueue* queue = getAdsSceneQueue(scene))
        return queue->getLoadingProgress(loaded, total, steps);
    // Each output is optional, so null ones are skipped.
    for (int* out : {loaded, total, steps})
        if (out) *out = 0;
    // A scene without a queue has nothing to load and counts as finished, so a caller waiting for
    // full progress can move on.
    return 1.0f;
}

int AdsGroupController::getAdsSceneSubQueueTimeout(const std::string& scene) const {
    const AdsQueue* queue = getAdsSceneQueue(scene);
    return queue ? queue->getSubTimeout() : 0;
}

int AdsGroupController::getAdsSceneSubQueueMembersCount(const std::string& scene) const {
    const AdsQueue* queue = getAdsSceneQueue(scene);
    return queue ? queue->getSubQueue() : 0;
}

int AdsGroupController::getAdsSubQueueCount(const std::string& scene) const {
    const AdsQueue* queue = getAdsSceneQueue(scene);
    return queue ? queue->getSubQueueCount() : 0;
}

int AdsGroupController::getAdsSceneQueueCount(const std::string& scene) const {
    return getAdsSubQueueCount(scene);
}

int AdsGroupController::getAdsSceneQueueCountExcludePureAutoLoadUnitsQueue(const std::string& scene) const {
    const AdsQueue* queue = getAdsSceneQueue(scene);
    if (!queue) return 0;
    const std::vector<AdsUnit*>& units = queue->getUnits();
    const int n = int(units.size());
    const int size = queue->getSubQueue();
    int steps = 0;
    // Walks the units in steps of `size`, the last of which may be shorter. Five units in steps of
    // 2 form 0-1, 2-3 and 4; if units 2 and 3 both auto-load, the result is 2. The size must be at
    // least 1 for the loop to advance.
    for (int start = 0; start < n; start += size) {
        const auto begin = units.begin() + start;
        const auto end = units.begin() + std::min(n, start + size);
        if (std::any_of(begin, end, [](const AdsUnit* u) { return !u->isAutoLoad(); })) ++steps;
    }
    return steps;
}

void AdsGroupController::showAdsScene(const std::string& scene, const std::string& extra,
                                      ShowCallback callback) {
    AdsQueue* queue = getAdsSceneQueue(scene);
    if (!queue) {
        // Runs inside this call, so the caller must be ready to hear the result before
        // showAdsScene returns.
        if (callback) callback(nullptr, false);
        return;
    }
    // Must come before the show: _countAdsShow reads the scene and extra text back from the queue
    // when the unit reports that it is on screen.
    queue->setCurrentSceneAndExtra(scene, extra);
    queue->show(std::move(callback));
}

void AdsGroupController::countAdsSceneRequire(const std::string& scene, const std::string& extra) {
    const AdsQueue* queue = getAdsSceneQueue(scene);
    AdsType type = AdsTypeNone;
    if (!queue || !queue->getFirstUnitType(&type)) return;
    const char* kind = adsTypeReportName(type);
    // Types without a report name are not logged.
    if (!kind) return;
    // Scene "shop" with extra "button" is logged as "shop by button", without extra just as
    // "shop".
    const std::string text = extra.empty() ? scene : scene + " by " + extra;
    e2d::log("Ads_%s_Require: %s", kind, text.c_str());
}

void AdsGroupController::destroyAdsScene(const std::string& scene) {
    int id = 0;
    // Other scenes that name the same queue keep their entries but find no queue until the next
    // rebuild. The removed queue's callback runs before this scene's own entry is erased.
    if (_sceneQueueID(scene, &id)) removeQueue(id);
    _scenes.erase(scene);
}

void AdsGroupController::loadAllAdsScene() {
    // A set, because several scenes may share a queue: scenes on queues 3, 3 and 0 lead to one
    // load of queue 3.
    std::set<int> ids;
    for (const auto& [name, scene] : _scenes)
        ids.insert(scene.queueID);
    for (int id : ids)
        if (id != 0)
            if (AdsQueue* queue = getQueue(id)) queue->load(false);
}

void AdsGroupController::checkAllAdsQueueLoadOnInit() {
    // The ids are copied and each queue is looked up again, so the loop stays valid even if a
    // check adds or removes queues.
    std::vector<int> ids;
    for (const auto& [id, queue] : _queues)
        ids.push_back(id);
    for (int id : ids)
        if (AdsQueue* queue = getQueue(id)) queue->checkLoadOnInit();
}

void AdsGroupController::closeAdsUnit(AdsUnit* unit) {
    AdsGroupPlatformTool::getInstance()->doAdsClose(unit);
}

// --- State changes -----------------------------------------------------------------------------------

void AdsGroupController::_onPlacementReady(const std::string& placement, bool fromPoll) {
    const AdsUnit* first = nullptr;
    // Read once, so that all instances of the placement carry the same ready minute.
    const int minute = getNowTimeInMinute();
    for (auto [it, end] = getPlacementUnits(placement); it != end; ++it) {
        AdsUnit* unit = it->second;
        // The host's own reports do not speak for auto-loading units: only polls do.
        if (!fromPoll && unit->isAutoLoad()) break;
        if (!first) first = unit;
        unit->setLoading(false);
        unit->setReadyState(true, minute);
    }
    if (first) e2d::log("AdsGroupController: %s -> Ready", first->getName().c_str());
}

void AdsGroupController::_onPlacementLoadError(const std::string& placement, bool noFill, bool fromPoll) {
    const AdsUnit* first = nullptr;
    const int64_t second = getNowTimeInSecond();
    for (auto [it, end] = getPlacementUnits(placement); it != end; ++it) {
        AdsUnit* unit = it->second;
        if (!fromPoll && unit->isAutoLoad()) break;
        if (!first) first = unit;
        // Units with a wait of 0 are not put into the no-fill state. For the others the second is
        // kept, as the wait is counted from it.
        if (noFill && unit->getNoFillWait() != 0) unit->setNoFillState(true, second);
        unit->setLoading(false);
        unit->setReadyState(false, 0);
    }
    // Nothing was changed, so nothing is logged: the placement is unknown, or the report does not
    // count for it.
    if (!first) return;
    if (first->isInNoFill())
        e2d::log("AdsGroupController: %s -> Load Fail by No Fill", first->getName().c_str());
    else
        e2d::log("AdsGroupController: %s -> Load Fail", first->getName().c_str());
}

void AdsGroupController::_onUnitShow(AdsUnit* unit) {
    // The loaded ad is used up by the show, so no instance of the placement may go on counting as
    // ready, whichever queue it belongs to.
    for (auto [it, end] = getPlacementUnits(unit->getPlacementID()); it != end; ++it) {
        it->second->setShown(true);
        it->second->setLoading(false);
        it->second->setReadyState(false, 0);
    }
    _countAdsShow(unit);
}

void AdsGroupController::_onUnitClosed(AdsUnit* unit, bool rewarded) {
    AdsUnit* last = nullptr;
    for (auto [it, end] = getPlacementUnits(unit->getPlacementID()); it != end; ++it) {
        it->second->setReadyState(false, 0);
        it->second->setLoading(false);
        it->second->setShown(false);
        if (!last) e2d::log("AdsGroupController: %s -> Close", it->second->getName().c_str());
        last = it->second;
    }
    // One instance stands for the whole placement, so destroy is called once and not for each
    // copy.
    if (last && last->isDestroyOnClose()) last->destroy();

    const int queueID = unit->getQueueID();
    AdsQueue* queue = getQueue(queueID);
    if (!queue) return;
    // Read before the callback, which may rebuild the tables and free this queue; the queue is not
    // touched after it.
    const bool closeLoad = queue->getConfig().closeLoad;
    // Taken before the call: the callback may show again or change the tables.
    if (AdsQueue::ShowCallback callback = queue->takePendingCallback()) callback(unit, rewarded);
    if (!closeLoad) return;
    // The delayed load is tied to the running scene; with none running, no load is scheduled.
    if (e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene()) {
        const uint64_t generation = _generation;
        GameUtils::delayCall(scene, kCloseLoadDelay, [queueID, generation] {
            auto* controller = AdsGroupController::getInstance();
            // After a rebuild the same id may name a differently configured queue. A close at
            // generation 4 followed by a rebuild to 5 makes this call return without loading.
            if (controller->getTablesGeneration() != generation) return;
            if (AdsQueue* q = controller->getQueue(queueID)) q->load(false);
        });
    }
}

void AdsGroupController::_onUnitClosedEvent(int instanceID, bool rewarded) {
    if (AdsUnit* unit = getAdsUnit(instanceID)) _onUnitClosed(unit, rewarded);
}

void AdsGroupController::_onUnitChangeLoading(AdsUnit* unit, bool on) {
    for (auto [it, end] = getPlacementUnits(unit->getPlacementID()); it != end; ++it)
        it->second->setLoading(on);
}

void AdsGroupController::_onUnitChangeDestroy(AdsUnit* unit, bool on) {
    for (auto [it, end] = getPlacementUnits(unit->getPlacementID()); it != end; ++it)
        it->second->setDestroyed(on);
}

void AdsGroupController::_onUnitChangeShown(AdsUnit* unit, bool on) {
    for (auto [it, end] = getPlacementUnits(unit->getPlacementID()); it != end; ++it)
        it->second->setShown(on);
}

void AdsGroupController::_onUnitClearNoFillState(AdsUnit* unit) {
    for (auto [it, end] = getPlacementUnits(unit->getPlacementID()); it != end; ++it)
        it->second->setNoFillState(false, 0);
}

void AdsGroupController::_countAdsShow(AdsUnit* unit) {
    const char* kind = adsTypeReportName(unit->getType());
    const AdsQueue* queue = getQueue(unit->getQueueID());
    if (!kind) return;
    // The queue may have been removed while the ad was showing; the line is then still logged,
    // with an empty scene name.
    std::string text = unit->getName() + " at " + (queue ? queue->getCurrentScene() : std::string());
    if (queue && !queue->getCurrentExtra().empty()) text += " by " + queue->getCurrentExtra();
    e2d::log("Ads_%s_Show: %s", kind, text.c_str());
}
