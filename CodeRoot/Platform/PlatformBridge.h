#pragma once
// The two-way seam between the game and its host's Java side.
//
// Java calls native code by name: four registries map a callback name to a callable taking (int,
// text), one registry per result type (int, bool, text, nothing). Native modules register their
// callables here (the ad library does when Java starts it); the host's exported entry points
// dispatch to them. A name without a callable answers 0, false or "" and does nothing else.
// Registering a present name replaces its callable. Registering and dispatching may happen on any
// thread; a callable runs on the thread that dispatched it, outside every lock of the bridge, so it
// may register or remove callables itself.
//
// Worker threads hand work to the render thread through the native event queue:
// activeNativeEventOnMainThread queues the work and asks the host to run queryNativeEvent on the
// render thread, which runs the queue in order until it is empty, including work added meanwhile.
// Without a host that answers, the work waits until something calls queryNativeEvent.

#include <cstddef>
#include <functional>
#include <string>

class PlatformBridge {
  public:
    using IntCallback = std::function<int(int value, const std::string& text)>;
    using BoolCallback = std::function<bool(int value, const std::string& text)>;
    using StringCallback = std::function<std::string(int value, const std::string& text)>;
    using VoidCallback = std::function<void(int value, const std::string& text)>;

    static void regPlatformGetIntCallback(const std::string& name, IntCallback fn);
    static void regPlatformGetBoolCallback(const std::string& name, BoolCallback fn);
    static void regPlatformGetStringCallback(const std::string& name, StringCallback fn);
    static void regPlatformVoidCallback(const std::string& name, VoidCallback fn);
    static void removePlatformGetIntCallback(const std::string& name);
    static void removePlatformGetBoolCallback(const std::string& name);
    static void removePlatformGetStringCallback(const std::string& name);
    static void removePlatformVoidCallback(const std::string& name);
    // Empties all four registries.
    static void removeAllPlatformCallbacks();

    static int getNativeInt(const std::string& name, int value, const std::string& text);
    static bool getNativeBool(const std::string& name, int value, const std::string& text);
    static std::string getNativeString(const std::string& name, int value, const std::string& text);
    static void callNativeVoid(const std::string& name, int value, const std::string& text);

    // Queues fn for the render thread. Any thread.
    static void addNativeEvent(std::function<void()> fn);
    // Runs the queued work in order until the queue is empty. The render thread.
    static void queryNativeEvent();
    // addNativeEvent, then asks the host to run queryNativeEvent on the render thread. Any thread.
    static void activeNativeEventOnMainThread(std::function<void()> fn);
    static size_t pendingNativeEventCount();

    // What the host's ad controller starts when it is ready (its initNative): the ad library's
    // initialisation, set once at start-up. runAdsNativeInit hands it to the render thread.
    static void setAdsNativeInit(std::function<void()> fn);
    static void runAdsNativeInit();
};
