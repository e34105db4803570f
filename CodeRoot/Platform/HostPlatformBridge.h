#pragma once
// The host's half of the native event queue, mirroring the static method of
// com/veltutils/lib/PlatformBridge: asked from any thread, it arranges for
// PlatformBridge::queryNativeEvent to run soon on the render thread.

class HostPlatformBridge {
  public:
    virtual ~HostPlatformBridge() = default;

    virtual void queryNativeEventOnGLThread() = 0;
};
