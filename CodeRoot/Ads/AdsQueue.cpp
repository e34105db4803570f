/*
 * Loads the units of a queue step by step and picks which one to show. load() resets the loading
 * fields and starts a ticker; each tick runs _loadingStep(), which either waits for the loads
 * already requested or posts those of the next step to the main thread, until a unit is ready or
 * the list is used up. show() takes the first ready unit in rotated order and raises the stored
 * show count, which in turn shifts the order for both later shows and later loading. Configuration
 * and units must be in place before load(), as the loading thread reads them without a lock.
 */
#include "Ads/AdsQueue.h"

#include <algorithm>
#include <set>

#include "Ads/AdsGroupController.h"
#include "Ads/AdsGroupPlatformTool.h"
#include "Ads/AdsUnit.h"
#include "Storage/DataCoder.h"
#include "engine/base/Clock.h"

namespace {
// _loadingStep() takes 1.0 off its timer per tick, so subTimeout counts in seconds only while a
// tick lasts 1000 ms.
constexpr int64_t kTickMillis = 1000;

std::string showCountKey(int id) {
    return "AQ" + std::to_string(id);
}
}  // namespace

// The ticker's closure holds a bare this pointer, so the thread must have ended before the members
// go.
AdsQueue::~AdsQueue() {
    cancelLoading();
}

bool AdsQueue::initWithID(int id) {
    _id = id;
    int count = 0;
    DataCoder::getInstance()->loadValue(showCountKey(id), &count);
    // A negative count would make the remainder in candidateIndex() negative and index before the
    // start of the list.
    _showCount = std::max(0, count);
    return true;
}

// subQueue serves as divisor and as loop stride: at 0 getSubQueueCount() would divide by zero and
// getReadyUnit() would never advance.
void AdsQueue::setConfig(const Config& config) {
    _config = config;
    _config.subQueue = std::max(1, _config.subQueue);
    _config.subTimeout = std::max(0, _config.subTimeout);
}

int AdsQueue::getSubQueueCount() const {
    const int n = getUnitsCount();
    return n == 0 ? 0 : (n + _config.subQueue - 1) / _config.subQueue;
}

bool AdsQueue::getFirstUnitType(AdsType* type) const {
    if (_units.empty()) return false;
    if (type) *type = _units.front()->getType();
    return true;
}

// With 5 units, subQueue 2 and 3 shows, TypeRotateAll maps position 1 to (1 + 3 × 2) % 5 = 2.
// TypeRotateInStep stays inside the step: for [2, 5) and 4 shows, position 3 becomes 2 + (3 - 2 +
// 4) % 3 = 4. The 64-bit product keeps a large show count from overflowing.
int AdsQueue::candidateIndex(int position, int start, int end) const {
    const int n = getUnitsCount();
    if (n == 0) return position;
    switch (_config.type) {
        case TypeRotateAll:
            return int((int64_t(position) + int64_t(_showCount) * _config.subQueue) % n);
        case TypeRotateInStep:
            return end > start ? start + (position - start + _showCount) % (end - start) : position;
        default:
            return position;
    }
}

AdsUnit* AdsQueue::getReadyUnit(int visibleSteps) const {
    if (_config.type == TypeDisabled) return nullptr;
    const int n = getUnitsCount();
    // Invisible-mode units that the visible steps do not reach yet.
    std::set<const AdsUnit*> hidden;
    // Visibility goes by plain list position, before rotation. A unit listed both early and late
    // stays visible, and visibleSteps 0 hides nothing.
    if (visibleSteps > 0) {
        const int visibleEnd = std::min(n, visibleSteps * _config.subQueue);
        std::set<const AdsUnit*> early(_units.begin(), _units.begin() + visibleEnd);
        for (int i = visibleEnd; i < n; ++i)
            if (_units[i]->isInvisibleMode() && !early.count(_units[i])) hidden.insert(_units[i]);
    }
    for (int start = 0; start < n; start += _config.subQueue) {
        const int end = std::min(n, start + _config.subQueue);
        for (int i = start; i < end; ++i) {
            AdsUnit* unit = _units[candidateIndex(i, start, end)];
            if (unit->isReady() && !hidden.count(unit)) return unit;
        }
    }
    return nullptr;
}

bool AdsQueue::isReady(int visibleSteps) const {
    return _config.type != TypeDisabled && getReadyUnit(visibleSteps) != nullptr;
}

void AdsQueue::load(bool timeLimit) {
    if (_config.type == TypeDisabled) return;
    AdsType first = AdsTypeNone;
    // The first unit's type stands for the whole queue here; an empty queue skips this test.
    if (getFirstUnitType(&first) && AdsGroupController::getInstance()->isNoAds(first)) return;
    // A unit's load or refresh may rebuild nothing, but it calls into the host: walk a copy.
    const std::vector<AdsUnit*> units = _units;
    for (AdsUnit* unit : units) {
        unit->refreshReadyState(false);
        if (unit->isPrior()) unit->load();
    }
    // Prior units have been asked to load by now even if this returns. A loading that is still
    // running notices the ready unit itself at its next tick.
    if (isReady(1)) return;
    // A waiting-mode loading has no time limit, so a timed request replaces it, as does any
    // request when subTimeout is 0. Otherwise the running loading is left alone.
    if (_waitingMode && (timeLimit || _config.subTimeout == 0)) cancelLoading();
    if (_loadingActive) return;
    // The last loading may have cleared its flag while its thread was still returning; stopping it
    // first makes the plain, non-atomic fields below free to reset.
    cancelLoading();
    _waitingMode = false;
    _loadingActive = true;
    _loadingCount = 0;
    _stepTimer = 0.0f;
    _loadingTicks = 0;
    // Set here rather than by the thread, so that a second load() before the thread starts cannot
    // start another one.
    _threadRunning = true;
    const bool threadTimeLimit = _config.subTimeout != 0 ? timeLimit : false;
    _waitingMode = _config.loadMethod && !threadTimeLimit;
    _visibleSteps = 1;
    _firstStep = true;
    _requested.clear();
    _loader.start(kTickMillis, [this] { return _loadingStep(); });
}

void AdsQueue::cancelLoading() {
    _loadingActive = false;
    _loader.stop();
    // Stopped between two steps: it ends as a loading that ran out would.
    if (_threadRunning) _endLoading();
    _loadingCount = 0;
}

void AdsQueue::checkLoadOnInit() {
    if (_config.initLoad) load(false);
}

// The newest step is still loading, so it is left out of the done count: with 5 units, subQueue 2
// and a count of 4, loaded is 2, steps is 2 and the result 0.4. The count is read once, as the
// loading thread may change it meanwhile.
float AdsQueue::getLoadingProgress(int* loaded, int* total, int* steps) const {
    const int n = getUnitsCount();
    const int count = _loadingCount;
    const int done = std::max(0, count - _config.subQueue);
    if (loaded) *loaded = done;
    if (total) *total = n;
    if (steps) *steps = (count + _config.subQueue - 1) / _config.subQueue;
    if (!_loadingActive || n == 0) return 1.0f;
    return float(done) / float(n);
}

bool AdsQueue::_advanceLoadingCount() {
    const int n = getUnitsCount();
    const int count = _loadingCount;
    if (count >= n) return false;
    _loadingCount = std::min(count + _config.subQueue, n);
    return true;
}

bool AdsQueue::_waitOneTick() {
    ++_loadingTicks;
    return true;
}

bool AdsQueue::_endLoading() {
    _loadingActive = false;
    _loadingCount = 0;
    _waitingMode = false;
    _threadRunning = false;
    return false;
}

bool AdsQueue::_loadingStep() {
    if (!_loadingActive || isReady(_visibleSteps)) return _endLoading();
    const bool loadsPending =
        std::any_of(_requested.begin(), _requested.end(), [](const AdsUnit* u) { return u->isLoading(); });
    if (_waitingMode) {
        if (loadsPending) return _waitOneTick();
    } else {
        // With subTimeout 3 the timer goes 3, 2, 1 and reaches 0 on the third tick after a step
        // opened, which lets the next step open. If no requested load is pending, the rest of the
        // time is skipped.
        if (_stepTimer > 0.9f && loadsPending) {
            _stepTimer -= 1.0f;
            if (_stepTimer > 0.0f) return _waitOneTick();
        }
        _stepTimer = float(_config.subTimeout);
    }
    // The view widens before anything is requested, so an invisible-mode unit of the next step
    // that is ready already ends the loading without new loads.
    if (!_firstStep) {
        ++_visibleSteps;
        if (isReady(_visibleSteps)) {
            _advanceLoadingCount();
            return _endLoading();
        }
    }
    const int start = _loadingCount;
    if (!_advanceLoadingCount()) return _endLoading();
    const int end = _loadingCount;
    for (int i = start; i < end; ++i) {
        const AdsUnit* unit = _units[candidateIndex(i, start, end)];
        _requested.push_back(unit);
        // The closure carries the ID instead of the pointer: the tables may be rebuilt before the
        // main thread runs it, and the lookup then yields null rather than a dead unit.
        const int instanceID = unit->getInstanceID();
        AdsGroupPlatformTool::runOnMainThread([instanceID] {
            if (AdsUnit* u = AdsGroupController::getInstance()->getAdsUnit(instanceID)) u->load();
        });
    }
    _firstStep = false;
    return _waitOneTick();
}

AdsUnit* AdsQueue::show(ShowCallback callback) {
    if (_config.type == TypeDisabled) {
        if (callback) callback(nullptr, false);
        return nullptr;
    }
    AdsUnit* unit = getReadyUnit(0);
    if (!unit) {
        if (callback) callback(nullptr, false);
        return nullptr;
    }
    // A show still waiting for its close would otherwise never hear of it; it is told once this show
    // is under way, as its callback may do anything.
    ShowCallback previous = takePendingCallback();
    _pendingCallback = std::move(callback);
    auto* controller = AdsGroupController::getInstance();
    // unit->show() may lead to a table rebuild that deletes this queue. An unchanged generation is
    // the condition for touching members afterwards; the code after this check uses locals only.
    const uint64_t generation = controller->getTablesGeneration();
    const bool shown = unit->show();
    if (shown && controller->getTablesGeneration() == generation) {
        ++_showCount;
        DataCoder::getInstance()->saveValue(showCountKey(_id), int(_showCount));
    }
    if (previous) previous(nullptr, false);
    return shown ? unit : nullptr;
}

AdsQueue::ShowCallback AdsQueue::takePendingCallback() {
    // A moved-from std::function has an unspecified state, so it is cleared explicitly for
    // hasPendingCallback() to report false.
    ShowCallback callback = std::move(_pendingCallback);
    _pendingCallback = nullptr;
    return callback;
}

// The queue no longer exists when this returns, so a caller must not use it again.
void AdsQueue::removeFromParent() {
    AdsGroupController::getInstance()->removeQueue(_id);
}
