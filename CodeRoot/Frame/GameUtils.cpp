/*
 * Bundles the helpers the game shares: a job queue for the main thread, events, input blockers,
 * node geometry and motion, sheet loading, screenshots and time. The job queue, the blockers and
 * the time zone live in one lazily made instance. Other threads post jobs under a lock, and a hook
 * in the Director's frame runs them, which needs startMainThreadCheck() first. Input is switched
 * off by enabling listeners that take each event before the rest of the game sees it.
 */
#include "Frame/GameUtils.h"

#include <atomic>
#include <ctime>
#include <thread>

#include <climits>
#include <cmath>
#include <memory>

#include "engine/action/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"

using namespace e2d;

namespace {
// Atomic, so that other threads may peek at it.
std::atomic<GameUtils*> g_instance{nullptr};
// Set while this thread runs the pump and holds the queue lock.
thread_local bool t_pumping = false;
}  // namespace

// The pointer is stored before init() runs, because init() calls getTimeZone(), which looks the
// instance up to store the zone in it.
GameUtils* GameUtils::getInstance() {
    if (!g_instance) {
        g_instance = new GameUtils();
        g_instance.load()->init();
    }
    return g_instance;
}

// Does not create the instance: the result is null until getInstance() has been called once.
GameUtils* GameUtils::peekInstance() {
    return g_instance;
}

GameUtils::GameUtils() = default;
GameUtils::~GameUtils() = default;

void GameUtils::init() {
    _touchEnabled = true;
    _keyboardEnabled = true;
    _timeZone = 0;
    _webBeginTime = 0;
    _webReference = 0;
    _refreshingWebTime = false;
    getTimeZone(true);
    // Without an answer from the service, the time kept from an earlier start may still hold.
    refreshWebTime(
        [this](uint64_t time) {
            if (time == 0) refreshWebTimeFromSaveData();
        },
        3);
}

// --- Main thread -------------------------------------------------------------------------------------

void GameUtils::startMainThreadCheck() {
    if (_mainThreadNode) return;
    _mainThreadNode = MainThreadNode::create();
    if (!_mainThreadNode) return;
    Director* director = Director::getInstance();
    // The node draws nothing; its presence is the switch. The hook below pumps only while
    // _mainThreadNode is set.
    director->setNotificationNode(_mainThreadNode.get());
    // The queue runs once the frame's steps are done and before it is drawn: work from other threads
    // may remove nodes (a page closed by an ad's end), which must not happen while the frame's draw
    // commands still refer to them.
    static uint64_t hooked = 0;
    // The serial tells one Director from the next, so each new one gets a hook. Closing and
    // starting again under the same Director must not add a second hook, or the queue would be
    // pumped twice a frame.
    if (hooked != director->getSerial()) {
        hooked = director->getSerial();
        director->addSteppedHook([] {
            GameUtils* utils = GameUtils::peekInstance();
            if (utils && utils->_mainThreadNode) utils->pumpMainThread();
        });
    }
}

void GameUtils::closeMainThreadCheck() {
    if (!_mainThreadNode) return;
    // Another notification node may have been set since; that one is left in place.
    if (Director::getInstance()->getNotificationNode() == _mainThreadNode.get()) {
        Director::getInstance()->setNotificationNode(nullptr);
    }
    // Jobs still queued are kept, and run once the check is started again.
    _mainThreadNode.reset();
}

// May be called from other threads as well as from inside a job. The job runs at a later pump, not
// during the call.
void GameUtils::runOnMainThread(std::function<void()> fn) {
    // The flag is per thread, so it is true just for a caller that is itself a running job. That
    // thread already holds the lock, and locking a std::mutex twice from one thread is not
    // allowed, so the change is put aside and applied at the end of the pump.
    if (t_pumping) {
        _deferred.push_back([this, fn = std::move(fn)]() mutable { _oneShot.push(std::move(fn)); });
        return;
    }
    std::lock_guard<std::mutex> lock(_queueLock);
    _oneShot.push(std::move(fn));
}

void GameUtils::runOnMainThreadPerFrame(std::function<void()> fn, const std::string& key) {
    if (t_pumping) {
        // Also keeps the container unchanged while the pump is walking through it.
        _deferred.push_back(
            [this, key, fn = std::move(fn)]() mutable { _perFrame.emplace(key, std::move(fn)); });
        return;
    }
    std::lock_guard<std::mutex> lock(_queueLock);
    _perFrame.emplace(key, std::move(fn));
}

// Called from inside a job, the removal waits for the end of the pump, so the stopped job may
// still run once in the current pass.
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
    // Jobs run with the lock held, so another thread that posts meanwhile waits until the pump
    // ends; long jobs stall it. A job that posts itself again goes to _deferred and runs next
    // frame, so this loop still ends.
    while (!_oneShot.empty()) {
        std::function<void()> fn = std::move(_oneShot.front());
        _oneShot.pop();
        fn();
    }
    for (auto& entry : _perFrame)
        entry.second();
    // Lowered before the changes are applied, while the lock is still held: they write straight to
    // the queues and must not be put aside again.
    t_pumping = false;
    std::vector<std::function<void()>> deferred;
    // Swapping leaves _deferred empty, so the next pump does not apply the same changes twice.
    deferred.swap(_deferred);
    for (auto& change : deferred)
        change();
}

MainThreadNode* MainThreadNode::create() {
    return createAutoreleased<MainThreadNode>();
}

bool MainThreadNode::init() {
    return Node::init();
}

void MainThreadNode::visit(Renderer*, const Mat4&, uint32_t) {
    // Nothing to draw; the queue it stands for runs between the frame's steps and its drawing.
}

// --- Events ---------------------------------------------------------------------------------------------

__GlobalEventHolder* __GlobalEventHolder::create(const std::string& name, int32_t id, int32_t value,
                                                 void* data) {
    auto* holder = new __GlobalEventHolder();
    holder->name = name;
    holder->id = id;
    holder->value = value;
    holder->data = data;
    // Autoreleased, so the sender need not free it and it lasts through the dispatch. A listener
    // that wants the values later must copy them; data is a bare pointer the holder does not own.
    holder->autorelease();
    return holder;
}

// All global events travel under one event name, so each global listener gets each of them and has
// to tell them apart by id and name. The value field is unused here and set to 0.
void GameUtils::dispatchGlobalEvent(int32_t id, const std::string& name, void* data) {
    dispatchCustomEvent(GLOBAL_EVENT, __GlobalEventHolder::create(name, id, 0, data));
}

void GameUtils::dispatchEnumEvent(int32_t id, int32_t value, const std::string& name, void* data) {
    dispatchCustomEvent(ENUM_EVENT, __GlobalEventHolder::create(name, id, value, data));
}

void GameUtils::dispatchCustomEvent(const std::string& eventName, void* data) {
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName, data);
}

namespace {
EventListenerCustom* bindToNode(Node* node, const std::string& eventName, EventListenerCustom::Callback fn) {
    if (!node || !fn) return nullptr;
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(fn));
    if (!listener) return nullptr;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}
}  // namespace

EventListenerCustom* GameUtils::bindGlobalListener(Node* node, GlobalCallback fn) {
    // The wrapper built below is never empty, so an empty fn would slip past the test in
    // bindToNode() and must be caught here.
    if (!fn) return nullptr;
    return bindToNode(node, GLOBAL_EVENT, [fn = std::move(fn)](EventCustom* event) {
        // The cast relies on the user data being a __GlobalEventHolder, so nothing else may be
        // sent under GLOBAL_EVENT through dispatchCustomEvent(). Null data is skipped.
        if (auto* holder = static_cast<__GlobalEventHolder*>(event->getUserData()))
            fn(holder->id, holder->name, holder->data);
    });
}

EventListenerCustom* GameUtils::bindEnumListener(Node* node, EnumCallback fn) {
    if (!fn) return nullptr;
    // As for global events, ENUM_EVENT must carry a __GlobalEventHolder.
    return bindToNode(node, ENUM_EVENT, [fn = std::move(fn)](EventCustom* event) {
        if (auto* holder = static_cast<__GlobalEventHolder*>(event->getUserData()))
            fn(holder->id, holder->value, holder->name, holder->data);
    });
}

EventListenerCustom* GameUtils::bindCustomListener(Node* node, const std::string& eventName,
                                                   CustomCallback fn) {
    return bindToNode(node, eventName, std::move(fn));
}

EventListenerCustom* GameUtils::bindCustomListenerForUseOnce(Node* node, const std::string& eventName,
                                                             CustomCallback fn) {
    if (!node || !fn) return nullptr;
    // The callback has to know its own listener, which does not exist yet when the callback is
    // built. Both share this cell, and it is filled once the listener has been made.
    auto self = std::make_shared<EventListenerCustom*>(nullptr);
    EventListenerCustom* listener =
        bindToNode(node, eventName, [node, self, fn = std::move(fn)](EventCustom* event) {
            EventListenerCustom* mine = *self;
            // The cell is emptied before fn runs, so if fn sends the same event again the nested
            // call stops here and fn still runs once.
            if (!mine) return;
            *self = nullptr;
            // fn may remove the node from the scene; the extra reference keeps it valid for the
            // lines after the call.
            node->retain();
            fn(event);
            // Each listener removes itself: the user-data pointer holds only the latest one bound to the
            // node, and removing whatever it points at would leave this one to fire again.
            if (node->getUserData() == mine) node->setUserData(nullptr);
            Director::getInstance()->getEventDispatcher()->removeEventListener(mine);
            node->release();
        });
    *self = listener;
    // Overwrites the node's user data, so a node bound this way cannot use that field for
    // something else.
    if (listener) node->setUserData(listener);
    return listener;
}

// --- Input blockers
// -----------------------------------------------------------------------------------------

EventListenerTouchOneByOne* GameUtils::getGlobalTouchEventListener() {
    if (!_touchBlocker) {
        _touchBlocker = EventListenerTouchOneByOne::create();
        _touchBlocker->setSwallowTouches(true);
        // Claiming the touch while swallowing is on keeps it from the listeners that come later,
        // and INT_MIN puts this one ahead of other fixed priorities.
        _touchBlocker->onTouchBegan = [](Touch*, Event*) { return true; };
        // The blocker works in reverse: it is enabled when touch is disabled.
        _touchBlocker->setEnabled(!_touchEnabled);
    }
    // A new Director (tests make several) has a new dispatcher without it.
    if (!_touchBlocker->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_touchBlocker.get(),
                                                                                         INT_MIN);
    return _touchBlocker.get();
}

EventListenerKeyboard* GameUtils::getGlobalKeyboardEventListener() {
    if (!_keyBlocker) {
        _keyBlocker = EventListenerKeyboard::create();
        // There is no swallowing for keys, so the event is stopped by hand, for the press and for
        // the release.
        _keyBlocker->onKeyPressed = [](EventKeyboard::KeyCode, Event* event) { event->stopPropagation(); };
        _keyBlocker->onKeyReleased = [](EventKeyboard::KeyCode, Event* event) { event->stopPropagation(); };
        _keyBlocker->setEnabled(!_keyboardEnabled);
    }
    if (!_keyBlocker->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_keyBlocker.get(),
                                                                                         INT_MIN);
    return _keyBlocker.get();
}

void GameUtils::setGlobalTouchEnabled(bool enabled) {
    // Fetched before the early return on purpose: the getter also registers the blocker with the
    // current dispatcher, even when the setting does not change.
    EventListenerTouchOneByOne* blocker = getGlobalTouchEventListener();
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    blocker->setEnabled(!enabled);
}

void GameUtils::setGlobalKeyboardEnabled(bool enabled) {
    EventListenerKeyboard* blocker = getGlobalKeyboardEventListener();
    if (enabled == _keyboardEnabled) return;
    _keyboardEnabled = enabled;
    blocker->setEnabled(!enabled);
}

void GameUtils::setGlobalTouchAndKeyEnabled(bool enabled) {
    setGlobalTouchEnabled(enabled);
    setGlobalKeyboardEnabled(enabled);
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
    // Removing the node from its parent may drop the last reference; this one carries it over to
    // the new parent.
    node->retain();
    if (Node* parent = node->getParent()) {
        // Must come before the removal, while the old parent can still tell the world position.
        // Only the position is converted: rotation and scale then follow the new parent.
        if (keepWorldPosition) node->setPosition(convertNodePosToOtherNodePosSystem(node, newParent));
        parent->removeChild(node, cleanup);
    }
    newParent->addChild(node);
    node->release();
}

// A node's position is given in its parent's space, so the parent converts it; without a parent it
// is taken as a world position already. A null other returns the world position.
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
    // Unscaled moves the origin but keeps the size: a 100 x 50 rectangle in a node at scale 2
    // stays 100 x 50 instead of becoming 200 x 100.
    if (unscaled) return {origin, rect.size};
    // Two opposite corners are enough for a node that is moved or scaled but not rotated.
    Vec2 far = node->convertToWorldSpace(Vec2(rect.getMaxX(), rect.getMaxY()));
    return {origin, Size(far.x - origin.x, far.y - origin.y)};
}

// Takes two opposite corners in either order: (5, 1) and (2, 7) give origin (2, 1) and size 3 x 6.
Rect GameUtils::makeRectWithTwoPoints(const Vec2& a, const Vec2& b) {
    float minX = std::min(a.x, b.x), minY = std::min(a.y, b.y);
    return {minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY};
}

Rect GameUtils::getIntersectionByTwoRects(const Rect& a, const Rect& b) {
    float minX = std::max(a.getMinX(), b.getMinX());
    float minY = std::max(a.getMinY(), b.getMinY());
    float maxX = std::min(a.getMaxX(), b.getMaxX());
    float maxY = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that do not meet give a negative size: x ranges 0 to 10 and 20 to 30 give a width
    // of -10. Callers have to check the sign before using the result as an area.
    return {minX, minY, maxX - minX, maxY - minY};
}

void GameUtils::insertSearchPathToTop(const std::string& path) {
    FileUtils::getInstance()->insertSearchPathToTop(path);
}

void GameUtils::delayCall(Node* node, float seconds, std::function<void()> fn) {
    if (!node || !fn) return;
    // The wait is an action of the node, so stopping the node's actions drops the call too.
    node->runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(fn))));
}

namespace {
const char* const kAutoRotation = "GU:AutoRotation";
const char* const kAutoRotationEffect = "GU:AutoRotationEffect";
constexpr int kAutoRotationTag = 54329534;

void turnTowardsTravel(Node* node, const Vec2& before, float angleOffset, float degreesPerSecond) {
    const Vec2 d = node->getPosition() - before;
    // Less than a whole unit in both axes is no direction.
    if (std::trunc(d.x) == 0.0f && std::trunc(d.y) == 0.0f) return;
    // With x and y swapped in atan2 the angle runs clockwise from up, and taking off 90 makes it
    // run from the right: a move right gives 0, up -90 and down 90, before the offset is added.
    const float target = std::fmod(std::atan2(d.x, d.y) * 180.0f / 3.14159f - 90.0f + angleOffset, 360.0f);
    // Whole degrees to turn divided by the speed: 90 degrees at 180 per second take 0.5 s. A speed
    // of 0, or less than one degree to turn, gives 0 and sets the rotation at once.
    const float duration =
        degreesPerSecond == 0.0f
            ? 0.0f
            : std::fmod(std::trunc(std::fabs(target - node->getRotation())), 360.0f) / degreesPerSecond;
    if (duration == 0.0f) {
        node->setRotation(target);
        return;
    }
    Action* turn = RotateTo::create(duration, target);
    // startAutoRotation() looks for this tag to see that a turn is still running.
    turn->setTag(kAutoRotationTag);
    node->runAction(turn);
}
}  // namespace

// The schedule key doubles as the running flag: a second start is ignored, new offset and speed
// included, until stopAutoRotation() has been called.
void GameUtils::startAutoRotation(Node* node, float angleOffset, float degreesPerSecond) {
    if (!node || node->isScheduled(kAutoRotation)) return;
    node->schedule(
        [node, angleOffset, degreesPerSecond](float) {
            const Vec2 before = node->getPosition();
            // One measurement or turn at a time: while a sample waits for its second position or a
            // turn is running, the frame is skipped, so turns do not pile up.
            if (node->isScheduled(kAutoRotationEffect)) return;
            if (node->getActionByTag(kAutoRotationTag)) return;
            // One frame later the move since `before` gives the direction.
            node->scheduleOnce([node, before, angleOffset, degreesPerSecond](
                                   float) { turnTowardsTravel(node, before, angleOffset, degreesPerSecond); },
                               0.0f, kAutoRotationEffect);
        },
        kAutoRotation);
}

void GameUtils::stopAutoRotation(Node* node) {
    // Stops new measurements; a sample already waiting or a turn already running still completes.
    if (node && node->isScheduled(kAutoRotation)) node->unschedule(kAutoRotation);
}

// Swings the scale above and below the base, a little less each time. Base 1.0, peak 1.2 and count
// 2 give 1.2, 0.9, 1.1 and 1.0.
void GameUtils::shakeNode(Node* node, int tag, float baseScale, float peakScale, int count, float stepSeconds,
                          bool stopOld) {
    if (!node) return;
    // Done before the count is tested, so a count of 0 can be used just to stop a wobble with this
    // tag.
    if (stopOld) node->stopActionByTag(tag);
    if (count <= 0) return;
    const float step = (peakScale - baseScale) / float(count);
    float a = peakScale - baseScale;
    std::vector<FiniteTimeAction*> passes;
    passes.reserve(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        passes.push_back(ScaleTo::create(stepSeconds, baseScale + a));
        // In the last round a equals step, so the node comes to rest on baseScale.
        passes.push_back(ScaleTo::create(stepSeconds, baseScale - (a - step)));
        a -= step;
    }
    Action* wobble = Sequence::createWithVector(passes);
    if (!wobble) return;
    wobble->setTag(tag);
    node->runAction(wobble);
}

// --- Texture cache ------------------------------------------------------------------------------------

void GameUtils::addImageToTextureCache(const std::string& plist, const std::string& image) {
    // The frames are added only when their picture loads, so none are left without a texture.
    if (TextureCache::getInstance()->addImage(image))
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, image);
}

void GameUtils::removeImageFromeTextureCache(const std::string& plist, const std::string& image) {
    // The frames refer to the texture, so they go first, the reverse of loading.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    TextureCache::getInstance()->removeTextureForKey(image);
}

// The two files share a base name: "a/b" loads a/b.plist and a/b.pvr.ccz.
void GameUtils::addPVRToTextureCache(const std::string& base) {
    addImageToTextureCache(base + ".plist", base + ".pvr.ccz");
}

void GameUtils::removePVRFromTextureCache(const std::string& base) {
    removeImageFromeTextureCache(base + ".plist", base + ".pvr.ccz");
}

// --- Screenshots ----------------------------------------------------------------------------------------

namespace {
// Draws the node at once with the given transform into the picture, outside the frame's own drawing.
void drawNow(RenderTexture* picture, Node* node, const Mat4& transform) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    picture->beginWithClear(0, 0, 0, 0);
    // Visiting only queues draw commands; render() below carries them out now, so the picture is
    // complete when this function returns.
    node->visit(renderer, transform, FLAGS_TRANSFORM_DIRTY);
    picture->end();
    renderer->render();
}

// Null stands for the running scene, which can be null itself, so callers test the result.
Node* shotSubject(Node* node) {
    return node ? node : Director::getInstance()->getRunningScene();
}

Mat4 parentTransformOf(Node* node) {
    // The node applies its own transform when visited, so just the parent's is passed in; the
    // node's own would count twice.
    return node->getParent() ? node->getParent()->getNodeToWorldTransform() : Mat4::IDENTITY;
}
}  // namespace

RenderTexture* GameUtils::screenShot(Node* node, PixelFormat pixelFormat) {
    Node* subject = shotSubject(node);
    const Size visible = Director::getInstance()->getVisibleSize();
    RenderTexture* picture = RenderTexture::create(int(visible.width), int(visible.height), pixelFormat);
    if (!picture) return nullptr;
    // Without a subject the picture is returned with nothing drawn into it.
    if (subject) drawNow(picture, subject, parentTransformOf(subject));
    return picture;
}

void GameUtils::screenShot(const std::string& fileName,
                           std::function<void(bool, const std::string&)> callback, float scale,
                           const Rect& rect, Node* node) {
    auto* files = FileUtils::getInstance();
    // A relative name goes under the writable path. The callback gets this full path on failure
    // too.
    const std::string fullPath =
        FileUtils::isAbsolutePath(fileName) ? fileName : files->getWritablePath() + fileName;
    // Each way out below goes through here, so the callback runs exactly once and before the
    // method returns. The captures are references to locals, so finish must not be kept for later.
    auto finish = [&](bool ok) {
        if (callback) callback(ok, fullPath);
    };
    Node* subject = shotSubject(node);
    // A rectangle without a positive width and height means the whole visible area.
    const Rect area =
        rect.size.width > 0 && rect.size.height > 0
            ? rect
            : Rect(Director::getInstance()->getVisibleOrigin(), Director::getInstance()->getVisibleSize());
    // An area of 720 x 1280 at scale 0.5 gives 360 x 640 pixels. A scale of zero or below ends in
    // the size test that follows.
    const int width = int(std::lround(area.size.width * scale)),
              height = int(std::lround(area.size.height * scale));
    if (!subject || width <= 0 || height <= 0) return finish(false);
    RefPtr<RenderTexture> picture = RenderTexture::create(width, height, PixelFormat::RGBA8888);
    if (!picture) return finish(false);
    // Design units of the area onto the picture's pixels, whichever projection the picture's size gives.
    const Mat4 place = Mat4::scaling(scale, scale) * Mat4::translation(-area.origin.x, -area.origin.y);
    // Read from right to left: the parent's transform gives world units, the area's origin moves
    // to zero, then the scale applies. With origin (100, 200) and scale 0.5, the world point (300,
    // 400) lands on (100, 100).
    drawNow(picture.get(), subject, place * parentTransformOf(subject));
    finish(picture->saveToFile(fullPath));
}

// --- Time -------------------------------------------------------------------------------------------------

int64_t GameUtils::getLocalTime() {
    return Clock::wallMillis();
}

int32_t GameUtils::getTimeZone(bool refresh) {
    GameUtils* self = g_instance;
    // Keeps the zone for calls made before the instance exists; after that the instance's own
    // value is returned.
    static int32_t stored = 0;
    if (refresh) {
        time_t now = static_cast<time_t>(Clock::wallSeconds());
        struct tm local {
        }, utc{};
        localtime_r(&now, &local);
        gmtime_r(&now, &utc);
        // Both hours belong to the same moment but may fall on different dates, which the next two
        // lines correct: 5 local against 20 UTC is -15 and becomes 9; 21 against 2 is 19 and
        // becomes -5.
        int32_t zone = local.tm_hour - utc.tm_hour;
        if (zone > 12) zone -= 24;
        if (zone < -12) zone += 24;
        stored = zone;
        if (self) self->_timeZone = zone;
    }
    return self ? self->_timeZone : stored;
}

// Counts days by local midnight: 23:00 UTC on day 0 in zone 2 is 25 hours after the start, so the
// result is 1. The zone is the one last measured, not a fresh reading.
int64_t GameUtils::getLocalDay() {
    return (getLocalTime() + static_cast<int64_t>(getTimeZone(false)) * 3600000LL) / 86400000LL;
}

// Null outputs are skipped. 90061000 ms without the zone gives 1 day, 1 hour, 1 minute and 1
// second; leave localZone off for durations, or the zone's hours are added to them.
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
    // Blocks the calling thread; on the main thread the frame loop stands still for that long.
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}
