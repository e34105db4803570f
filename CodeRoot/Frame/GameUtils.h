#pragma once
// The game's general utilities: the main-thread work queue that other threads hand work to, a small
// global event bus over the engine's custom events, delayed calls, global input blockers, node-tree
// helpers, time and day helpers, texture-cache helpers and screenshots.
//
// runOnMainThread, runOnMainThreadPerFrame and the two stop calls may be called from any thread; they
// take the queue lock. The pump runs on the engine's thread, once a frame, while holding that lock; when
// work run by the pump calls them itself, the change is kept aside and applied at the end of that pump
// (new work then runs in the next frame) instead of waiting forever for the lock it already holds.
// Everything else is main-thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <queue>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace e2d {
class EventCustom;
class EventListener;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class EventListenerKeyboard;
class RenderTexture;
}  // namespace e2d

class MainThreadNode;

// The payload of a global ("GU_EV") or enum ("GU_EE") event: autoreleased when made, so it lives until
// the end of the frame that dispatched it. The data pointer is not owned.
class __GlobalEventHolder : public e2d::Ref {
  public:
    static __GlobalEventHolder* create(const std::string& name, int32_t id, int32_t value, void* data);

    std::string name;
    int32_t id = 0;
    int32_t value = 0;
    void* data = nullptr;

  private:
    __GlobalEventHolder() = default;
};

class GameUtils {
  public:
    static GameUtils* getInstance();
    // The instance if it exists, without creating it; safe from any thread once it exists.
    static GameUtils* peekInstance();

    // --- Main thread ---------------------------------------------------------------------------------
    void startMainThreadCheck();
    void closeMainThreadCheck();
    void runOnMainThread(std::function<void()> fn);
    // An existing key keeps its old callable.
    void runOnMainThreadPerFrame(std::function<void()> fn, const std::string& key);
    void stopRunOnMainThreadPerFrame(const std::string& key);
    void stopAllRunOnMainThreadPerFrame();
    // Runs the queued work; called by the main-thread node each frame.
    void pumpMainThread();
    MainThreadNode* getMainThreadNode() const { return _mainThreadNode.get(); }

    // --- Events ------------------------------------------------------------------------------------------
    static constexpr const char* GLOBAL_EVENT = "GU_EV";
    static constexpr const char* ENUM_EVENT = "GU_EE";
    using GlobalCallback = std::function<void(int32_t id, const std::string& name, void* data)>;
    using EnumCallback = std::function<void(int32_t id, int32_t value, const std::string& name, void* data)>;
    using CustomCallback = std::function<void(e2d::EventCustom*)>;

    static void dispatchGlobalEvent(int32_t id, const std::string& name, void* data = nullptr);
    static void dispatchEnumEvent(int32_t id, int32_t value, const std::string& name, void* data = nullptr);
    static void dispatchCustomEvent(const std::string& eventName, void* data = nullptr);
    // Listeners bound to the node: they pause and go with it. Each returns the listener (nullptr for a
    // null node).
    static e2d::EventListenerCustom* bindGlobalListener(e2d::Node* node, GlobalCallback fn);
    static e2d::EventListenerCustom* bindEnumListener(e2d::Node* node, EnumCallback fn);
    static e2d::EventListenerCustom* bindCustomListener(e2d::Node* node, const std::string& eventName,
                                                        CustomCallback fn);
    // Runs fn on the first such event only, then removes itself. The listener is also left in the node's
    // user-data pointer until it fires.
    static e2d::EventListenerCustom* bindCustomListenerForUseOnce(e2d::Node* node,
                                                                  const std::string& eventName,
                                                                  CustomCallback fn);

    // --- Input blockers ------------------------------------------------------------------------------------
    // Listeners at the most negative fixed priority, asked before every other one; active (enabled)
    // while the matching input is disabled. Made and registered on first need.
    e2d::EventListenerTouchOneByOne* getGlobalTouchEventListener();
    e2d::EventListenerKeyboard* getGlobalKeyboardEventListener();
    void setGlobalTouchEnabled(bool enabled);
    bool isGlobalTouchEnabled() const { return _touchEnabled; }
    void setGlobalKeyboardEnabled(bool enabled);
    bool isGlobalKeyboardEnabled() const { return _keyboardEnabled; }
    void setGlobalTouchAndKeyEnabled(bool enabled);

    // --- Node operations ---------------------------------------------------------------------------------
    static void pauseRecursively(e2d::Node* node);
    static void resumeRecursively(e2d::Node* node);
    static void setCascadeOpacityEnabledRecursively(e2d::Node* node, bool enabled);
    static void setGlobalZOrderRecursively(e2d::Node* node, float z);
    static void changeNodeParent(e2d::Node* node, e2d::Node* newParent, bool keepWorldPosition, bool cleanup);
    static e2d::Vec2 convertNodePosToOtherNodePosSystem(e2d::Node* node, e2d::Node* other);
    static e2d::Rect getWorldBoundingBox(e2d::Node* node, bool unscaled);
    static e2d::Rect convertToWorldBoundingBox(e2d::Node* node, const e2d::Rect& rect, bool unscaled);
    static e2d::Rect makeRectWithTwoPoints(const e2d::Vec2& a, const e2d::Vec2& b);
    static e2d::Rect getIntersectionByTwoRects(const e2d::Rect& a, const e2d::Rect& b);
    static void insertSearchPathToTop(const std::string& path);

    // Calls fn after `seconds` through an action on the node: lost when the node is cleaned up first,
    // held back while it is paused or out of the scene.
    static void delayCall(e2d::Node* node, float seconds, std::function<void()> fn);
    // Turns the node every frame towards the direction it moves in (its picture facing +x rotated by
    // angleOffset), at degreesPerSecond (0: at once). Starting it twice changes nothing.
    static void startAutoRotation(e2d::Node* node, float angleOffset, float degreesPerSecond);
    static void stopAutoRotation(e2d::Node* node);
    // A decaying scale wobble of `count` passes around baseScale, as one sequence carrying `tag`.
    static void shakeNode(e2d::Node* node, int tag, float baseScale, float peakScale, int count,
                          float stepSeconds, bool stopOld);

    // --- Texture cache ---------------------------------------------------------------------------------
    // The image into the texture cache and the plist's frames on it; the reverse.
    static void addImageToTextureCache(const std::string& plist, const std::string& image);
    static void removeImageFromeTextureCache(const std::string& plist, const std::string& image);
    // The same for base + ".plist" on base + ".pvr.ccz".
    static void addPVRToTextureCache(const std::string& base);
    static void removePVRFromTextureCache(const std::string& base);

    // --- Screenshots -----------------------------------------------------------------------------------
    // The node (or the running scene) drawn now into a new render texture of the visible size
    // (autoreleased; nullptr when none can be made).
    static e2d::RenderTexture* screenShot(e2d::Node* node, e2d::PixelFormat pixelFormat);
    // The node (or the running scene) drawn now at `scale`, cut to `rect` (in design units, the whole
    // visible area when empty), saved as a PNG (a relative name goes under the writable path). The
    // callback gets whether it was written and the full path.
    static void screenShot(const std::string& fileName,
                           std::function<void(bool, const std::string&)> callback, float scale = 1.0f,
                           const e2d::Rect& rect = e2d::Rect::ZERO, e2d::Node* node = nullptr);

    // --- Time (signed 64-bit milliseconds since the epoch)
    // ---------------------------------------------------
    static int64_t getLocalTime();
    static int32_t getTimeZone(bool refresh);
    static int64_t getLocalDay();
    static void formatTime(int64_t ms, bool localZone, int* seconds, int* minutes, int* hours, int64_t* days);
    static void sleepFor(int64_t microseconds);

    // --- Web time (milliseconds since the epoch; 0 = unknown) -------------------------------------------
    // The web-time service's time, kept as an offset from the monotonic clock so that changing the
    // device's clock does not change it, and stored in "userdata/wt.atm" for starts without network.
    static constexpr const char* WEB_TIME_EVENT = "RefreshWebTimeFin";
    // Asks the web-time service; on an answer other than 0 the web time is taken, WEB_TIME_EVENT
    // dispatched and the file written. The callback (when given) gets the answer, 0 included.
    void refreshWebTime(std::function<void(uint64_t)> callback, int timeoutSeconds);
    int64_t getWebTime() const;
    int64_t getWebBeginTime() const { return _webBeginTime; }
    // The local day number of the web time, or 0 while it is unknown.
    int64_t getLocalDayByWebTime() const;
    bool isInRefreshWebTime() const { return _refreshingWebTime; }
    // Takes the web time of the file when the clocks ran together since it was written.
    bool refreshWebTimeFromSaveData() { return _loadWebTimeData(); }
    // The file's path: the writable path + "userdata/wt.atm".
    static std::string webTimeFilePath();

  private:
    bool _saveWebTimeData();
    bool _loadWebTimeData();

    GameUtils();
    ~GameUtils();
    void init();

    bool _touchEnabled = true;
    bool _keyboardEnabled = true;
    e2d::RefPtr<e2d::EventListenerTouchOneByOne> _touchBlocker;
    e2d::RefPtr<e2d::EventListenerKeyboard> _keyBlocker;
    int32_t _timeZone = 0;
    std::mutex _queueLock;
    std::queue<std::function<void()>> _oneShot;
    std::map<std::string, std::function<void()>> _perFrame;
    // Queue changes made by work that the pump is running, applied when it ends.
    std::vector<std::function<void()>> _deferred;
    e2d::RefPtr<MainThreadNode> _mainThreadNode;
    int64_t _webBeginTime = 0;
    int64_t _webReference = 0;  // monotonic milliseconds at _webBeginTime
    bool _refreshingWebTime = false;
    std::mutex _webTimeFileMutex;

    friend class MainThreadNode;
};

// The node that stands for the main-thread queue while it runs: the queue is pumped once a frame, after
// its steps and before its drawing, for as long as this node is the engine's notification node.
class MainThreadNode : public e2d::Node {
  public:
    static MainThreadNode* create();
    bool init() override;
    void visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) override;
};
