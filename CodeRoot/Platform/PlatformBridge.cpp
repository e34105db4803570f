/*
 * Dispatches named calls to registered callables and passes queued work to the render thread. One
 * static Bridge holds the four registries, the work queue and the ad initialiser, with a separate
 * mutex for each, so a long queue does not hold up a lookup by name. Lookups copy the callable and
 * queue runs move the work out, so foreign code runs with no bridge lock held. The ad initialiser
 * joins the same queue once runAdsNativeInit is called.
 */
#include "Platform/PlatformBridge.h"

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "Platform/HostServices.h"
#include "engine/base/Log.h"

namespace {
// Dispatches take the shared lock and may look names up in parallel; changes take the exclusive
// one. Since find hands out a copy, a callable fetched just before its removal can still run
// afterwards, so what it captures must outlive that call.
template <class Fn>
class Registry {
  public:
    void put(const std::string& name, Fn fn) {
        std::unique_lock<std::shared_mutex> lock(_mutex);
        _callables[name] = std::move(fn);
    }
    void remove(const std::string& name) {
        std::unique_lock<std::shared_mutex> lock(_mutex);
        _callables.erase(name);
    }
    void clear() {
        std::unique_lock<std::shared_mutex> lock(_mutex);
        _callables.clear();
    }
    // A copy, so that the call runs outside the lock; empty when the name has none.
    Fn find(const std::string& name) const {
        std::shared_lock<std::shared_mutex> lock(_mutex);
        auto it = _callables.find(name);
        return it == _callables.end() ? Fn() : it->second;
    }

  private:
    mutable std::shared_mutex _mutex;
    std::unordered_map<std::string, Fn> _callables;
};

// Names are separate per result type: the same name may be registered in ints and in voids, and
// removing one leaves the other.
struct Bridge {
    Registry<PlatformBridge::IntCallback> ints;
    Registry<PlatformBridge::BoolCallback> bools;
    Registry<PlatformBridge::StringCallback> strings;
    Registry<PlatformBridge::VoidCallback> voids;

    std::mutex m_mainThreadMutex;
    std::deque<std::function<void()>> m_callbackToBeRunOnMainThread;

    std::mutex adsInitMutex;
    std::function<void()> adsInit;
};

Bridge& bridge() {
    static Bridge b;
    return b;
}
}  // namespace

void PlatformBridge::regPlatformGetIntCallback(const std::string& name, IntCallback fn) {
    bridge().ints.put(name, std::move(fn));
}
void PlatformBridge::regPlatformGetBoolCallback(const std::string& name, BoolCallback fn) {
    bridge().bools.put(name, std::move(fn));
}
void PlatformBridge::regPlatformGetStringCallback(const std::string& name, StringCallback fn) {
    bridge().strings.put(name, std::move(fn));
}
void PlatformBridge::regPlatformVoidCallback(const std::string& name, VoidCallback fn) {
    bridge().voids.put(name, std::move(fn));
}
void PlatformBridge::removePlatformGetIntCallback(const std::string& name) {
    bridge().ints.remove(name);
}
void PlatformBridge::removePlatformGetBoolCallback(const std::string& name) {
    bridge().bools.remove(name);
}
void PlatformBridge::removePlatformGetStringCallback(const std::string& name) {
    bridge().strings.remove(name);
}
void PlatformBridge::removePlatformVoidCallback(const std::string& name) {
    bridge().voids.remove(name);
}
// The registries are emptied one after another under their own locks, so a dispatch on another
// thread may find one empty while the next is still filled.
void PlatformBridge::removeAllPlatformCallbacks() {
    bridge().ints.clear();
    bridge().bools.clear();
    bridge().strings.clear();
    bridge().voids.clear();
}

int PlatformBridge::getNativeInt(const std::string& name, int value, const std::string& text) {
    auto fn = bridge().ints.find(name);
    // Calling an empty std::function throws, so the test covers an unknown name as well as one
    // registered with an empty callable.
    return fn ? fn(value, text) : 0;
}
bool PlatformBridge::getNativeBool(const std::string& name, int value, const std::string& text) {
    auto fn = bridge().bools.find(name);
    return fn ? fn(value, text) : false;
}
std::string PlatformBridge::getNativeString(const std::string& name, int value, const std::string& text) {
    auto fn = bridge().strings.find(name);
    return fn ? fn(value, text) : std::string();
}
void PlatformBridge::callNativeVoid(const std::string& name, int value, const std::string& text) {
    if (auto fn = bridge().voids.find(name)) fn(value, text);
}

void PlatformBridge::addNativeEvent(std::function<void()> fn) {
    // An empty function is refused here because queryNativeEvent calls what it takes from the
    // queue without testing it.
    if (!fn) return;
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.m_mainThreadMutex);
    b.m_callbackToBeRunOnMainThread.push_back(std::move(fn));
}

void PlatformBridge::queryNativeEvent() {
    Bridge& b = bridge();
    // The front is moved out under the lock and run after it is released, so workers may append
    // while work runs and work may queue more, which then runs in this same call.
    for (;;) {
        // Declared inside the loop, so a finished piece of work and its captures are destroyed
        // before the next one is taken. Work that queues itself again on each run would keep this
        // loop from returning.
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(b.m_mainThreadMutex);
            if (b.m_callbackToBeRunOnMainThread.empty()) return;
            fn = std::move(b.m_callbackToBeRunOnMainThread.front());
            b.m_callbackToBeRunOnMainThread.pop_front();
        }
        fn();
    }
}

void PlatformBridge::activeNativeEventOnMainThread(std::function<void()> fn) {
    // Queued before the host is asked, so a render thread that reacts at once already finds the
    // work.
    addNativeEvent(std::move(fn));
    if (auto host = HostServices::platformBridge()) host->queryNativeEventOnGLThread();
}

size_t PlatformBridge::pendingNativeEventCount() {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.m_mainThreadMutex);
    // A snapshot that other threads may change at once. Work now running is not counted, since it
    // left the queue before it started.
    return b.m_callbackToBeRunOnMainThread.size();
}

void PlatformBridge::setAdsNativeInit(std::function<void()> fn) {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.adsInitMutex);
    b.adsInit = std::move(fn);
}

void PlatformBridge::runAdsNativeInit() {
    std::function<void()> init;
    {
        Bridge& b = bridge();
        std::lock_guard<std::mutex> lock(b.adsInitMutex);
        // Copied rather than moved, so the initialiser stays set and a further call queues it
        // again. The block ends the lock before the host is called below.
        init = b.adsInit;
    }
    if (!init) {
        e2d::logWarning(
            "AdsGroupController: the host's ad controller is ready, but this build has no ad library");
        return;
    }
    activeNativeEventOnMainThread(std::move(init));
}
