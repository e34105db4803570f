#pragma once
// What the window and headless backends add to View for the shared main loop: a hook run just before
// the picture is presented (the only moment a window's back buffer can be read), and reading the frame.

#include <functional>
#include <string>

#include "engine/scene/View.h"

namespace e2d {

class Image;

class PlatformView : public View {
  public:
    void setPreSwapHook(std::function<void()> hook) { _preSwapHook = std::move(hook); }
    // The whole frame as drawn so far, upright, RGBA with opaque alpha (one reference for the caller).
    Image* readFrame() const;
    // A short name of the backend for messages ("sdl", "headless").
    virtual const char* getBackendName() const = 0;
    // Why the last create() of a backend failed, for the one line the program prints.
    static const std::string& getCreateError();

  protected:
    PlatformView() = default;
    static void setCreateError(const std::string& reason);
    void runPreSwapHook() {
        if (_preSwapHook) _preSwapHook();
    }

  private:
    std::function<void()> _preSwapHook;
};

}  // namespace e2d
