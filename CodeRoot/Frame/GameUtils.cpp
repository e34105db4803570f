#include "Frame/GameUtils.h"

#include <ctime>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"

using namespace e2d;

namespace {
GameUtils* g_instance = nullptr;
// Set while this thread runs the pump and holds the queue lock.
thread_local bool t_pumping = false;
}  // namespace

GameUtils* GameUtils::getInstance() {
    if (!g_instance) {
        g_instance = new GameUtils();
        g_instance->init();
    }
    return g_instance;
}

GameUtils::GameUtils() = default;

void GameUtils::init() {
    _touchEnabled = true;
    _keyboardEnabled = true;
    _timeZone = 0;
    getTimeZone(true);
}

// --- Main thread -------------------------------------------------------------------------------------

void GameUtils::startMainThreadCheck() {
    if (_mainThreadNode) return;
    MainThreadNode* node = MainThreadNode::create();
    if (!node) return;
    _mainThreadNode = node;
    _mainThreadNode->retain();
    Director::getInstance()->setNotificationNode(_mainThreadNode);
}

void GameUtils::closeMainThreadCheck() {
    if (!_mainThreadNode) return;
    if (Director::getInstance()->getNotificationNode() == _mainThreadNode) {
        Director::getInstance()->setNotificationNode(nullptr);
    }
    _mainThreadNode->release();
    _mainThreadNode = nullptr;
}

void GameUtils::runOnMainThread(std::function<void()> fn) {
    if (t_pumping) {
        _deferred.push_back([this, fn = std::move(fn)]() mutable { _oneShot.push(std::move(fn)); });
        return;
    }
    std::lock_guard<std::mutex> lock(_queueLock);
    _oneShot.push(std::move(fn));
}

void GameUtils::runOnMainThreadPerFrame(std::function<void()> fn, const std::string& key) {
    if (t_pumping) {
        _deferred.push_back(
            [this, key, fn = std::move(fn)]() mutable { _perFrame.emplace(key, std::move(fn)); });
        return;
    }
    std::lock_guard<std::mutex> lock(_queueLock);
    _perFrame.emplace(key, std::move(fn));
}

void GameUtils::stopRunOnMainThreadPerFrame(const std::string& key) {
    if (t_pumping) {
        _deferred.push_back([this, key] { _perFrame.erase(key); });
        return;
    }
    std::lock_guard<std::mutex> lock(_queueLock);
    _perFrame.erase(key);
}

void GameUtils::stopAllRunOnMainThreadPerFrame() {
    if (t_pumping) {
        _deferred.push_back([this] { _perFrame.clear(); });
        return;
    }
    std::lock_guard<std::mutex> lock(_queueLock);
    _perFrame.clear();
}

void GameUtils::pumpMainThread() {
    // The emptiness test is made under the lock (taken without waiting), so no other thread's push is
    // read half-done; when another thread holds the lock the work waits for the next frame.
    std::unique_lock<std::mutex> lock(_queueLock, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (_oneShot.empty() && _perFrame.empty()) return;
    t_pumping = true;
    while (!_oneShot.empty()) {
        std::function<void()> fn = std::move(_oneShot.front());
        _oneShot.pop();
        fn();
    }
    for (auto& entry : _perFrame)
        entry.second();
    t_pumping = false;
    std::vector<std::function<void()>> deferred;
    deferred.swap(_deferred);
    for (auto& change : deferred)
        change();
}

MainThreadNode* MainThreadNode::create() {
    return createAutoreleased<MainThreadNode>();
}

bool MainThreadNode::init() {
    if (!Node::init()) return false;
    _utils = GameUtils::getInstance();
    return true;
}

void MainThreadNode::visit(Renderer*, const Mat4&, uint32_t) {
    if (_utils) _utils->pumpMainThread();
}

// --- Node operations ------------------------------------------------------------------------------------

void GameUtils::pauseRecursively(Node* node) {
    if (node) node->enumerateTree([](Node* n) { n->pause(); });
}

void GameUtils::resumeRecursively(Node* node) {
    if (node) node->enumerateTree([](Node* n) { n->resume(); });
}

void GameUtils::setCascadeOpacityEnabledRecursively(Node* node, bool enabled) {
    if (node) node->enumerateTree([enabled](Node* n) { n->setCascadeOpacityEnabled(enabled); });
}

void GameUtils::setGlobalZOrderRecursively(Node* node, float z) {
    if (node) node->enumerateTree([z](Node* n) { n->setGlobalZOrder(z); });
}

void GameUtils::changeNodeParent(Node* node, Node* newParent, bool keepWorldPosition, bool cleanup) {
    if (!node || !newParent) return;
    node->retain();
    if (Node* parent = node->getParent()) {
        if (keepWorldPosition) node->setPosition(convertNodePosToOtherNodePosSystem(node, newParent));
        parent->removeChild(node, cleanup);
    }
    newParent->addChild(node);
    node->release();
}

Vec2 GameUtils::convertNodePosToOtherNodePosSystem(Node* node, Node* other) {
    if (!node) return Vec2::ZERO;
    Vec2 world =
        node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    return other ? other->convertToNodeSpace(world) : world;
}

Rect GameUtils::getWorldBoundingBox(Node* node, bool unscaled) {
    if (!node) return Rect::ZERO;
    return convertToWorldBoundingBox(node, Rect(Vec2::ZERO, node->getContentSize()), unscaled);
}

Rect GameUtils::convertToWorldBoundingBox(Node* node, const Rect& rect, bool unscaled) {
    if (!node) return Rect::ZERO;
    Vec2 origin = node->convertToWorldSpace(rect.origin);
    if (unscaled) return {origin, rect.size};
    Vec2 far = node->convertToWorldSpace(Vec2(rect.getMaxX(), rect.getMaxY()));
    return {origin, Size(far.x - origin.x, far.y - origin.y)};
}

Rect GameUtils::makeRectWithTwoPoints(const Vec2& a, const Vec2& b) {
    float minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
    return {minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY};
}

Rect GameUtils::getIntersectionByTwoRects(const Rect& a, const Rect& b) {
    float minX = std::max(a.getMinX(), b.getMinX());
    float minY = std::max(a.getMinY(), b.getMinY());
    float maxX = std::min(a.getMaxX(), b.getMaxX());
    float maxY = std::min(a.getMaxY(), b.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

void GameUtils::insertSearchPathToTop(const std::string& path) {
    FileUtils::getInstance()->insertSearchPathToTop(path);
}

// --- Time -------------------------------------------------------------------------------------------------

int64_t GameUtils::getLocalTime() {
    return Clock::wallMillis();
}

int32_t GameUtils::getTimeZone(bool refresh) {
    GameUtils* self = g_instance;
    static int32_t stored = 0;
    if (refresh) {
        time_t now = static_cast<time_t>(Clock::wallSeconds());
        struct tm local {
        }, utc{};
        localtime_r(&now, &local);
        gmtime_r(&now, &utc);
        int32_t zone = local.tm_hour - utc.tm_hour;
        if (zone > 12) zone -= 24;
        if (zone < -12) zone += 24;
        stored = zone;
        if (self) self->_timeZone = zone;
    }
    return self ? self->_timeZone : stored;
}

int64_t GameUtils::getLocalDay() {
    return (getLocalTime() + static_cast<int64_t>(getTimeZone(false)) * 3600000LL) / 86400000LL;
}

void GameUtils::formatTime(int64_t ms, bool localZone, int* seconds, int* minutes, int* hours,
                           int64_t* days) {
    int64_t s = ms / 1000;
    if (localZone) s += static_cast<int64_t>(getTimeZone(false)) * 3600;
    if (seconds) *seconds = static_cast<int>(s % 60);
    if (minutes) *minutes = static_cast<int>((s / 60) % 60);
    if (hours) *hours = static_cast<int>((s / 3600) % 24);
    if (days) *days = s / 86400;
}

void GameUtils::sleepFor(int64_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}
