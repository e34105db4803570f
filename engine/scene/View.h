#pragma once
// The surface the game draws on: a window or an off-screen frame buffer.
//
// The base class owns the design resolution and its policy, turns frame pixels into design units for
// input, and forwards touches and keys to the event dispatcher. Backends (engine/platform) implement the
// surface itself. Frame coordinates have their origin at the top left; design coordinates at the bottom
// left with y up.

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace e2d {

enum class ResolutionPolicy {
    // The whole design area is shown, scaled uniformly, with borders where the shapes differ.
    SHOW_ALL,
    // The design width fills the frame; the visible height follows the frame's shape.
    FIXED_WIDTH,
    // The design height fills the frame; the visible width follows the frame's shape.
    FIXED_HEIGHT,
    // Stretched to fill, not uniformly.
    EXACT_FIT,
    // Scaled uniformly to cover the frame; parts of the design area may be cut.
    NO_BORDER,
};

class View : public Ref {
  public:
    ~View() override;

    // How a game that finds no view makes one: the host registers a factory for its own backend (a
    // window or an off-screen surface), so that the game names no backend itself.
    using Factory = std::function<View*(const std::string& title)>;
    static void setDefaultFactory(Factory factory);
    // An autoreleased view from the registered factory; nullptr without one or when it fails.
    static View* createDefault(const std::string& title);

    virtual bool isReady() const = 0;
    virtual void swapBuffers() = 0;
    // Reads window and input events and delivers them through the handle* functions below.
    virtual void pollEvents() = 0;
    virtual bool shouldClose() const = 0;
    virtual void end() = 0;
    virtual void setTitle(const std::string& title) {}
    // Makes the surface's GL context current on the calling thread.
    virtual void makeCurrent() {}
    // The frame buffer that the screen picture goes to (0 for a window).
    virtual unsigned getDefaultFramebuffer() const { return 0; }

    const Size& getFrameSize() const { return _frameSize; }
    virtual void setFrameSize(float width, float height);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    // The part of the design space that is on screen, in design units.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }
    // Where design space lands on the frame, in frame pixels (origin bottom left, as GL wants it).
    const Rect& getViewportRect() const { return _viewport; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Frame pixels (origin top left) to design units (origin bottom left).
    Vec2 frameToDesign(float frameX, float frameY) const;

    // Input from the backends, in frame pixels.
    void handleTouchBegin(int id, float frameX, float frameY);
    void handleTouchMove(int id, float frameX, float frameY);
    void handleTouchEnd(int id, float frameX, float frameY);
    void handleTouchCancel(int id, float frameX, float frameY);
    void handleKey(int keyCode, bool pressed);

    // Where touches and keys go; the event dispatcher installs itself here.
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };
    using TouchSink = std::function<void(TouchPhase, int id, const Vec2& designPoint)>;
    using KeySink = std::function<void(int keyCode, bool pressed)>;
    void setTouchSink(TouchSink sink) { _touchSink = std::move(sink); }
    void setKeySink(KeySink sink) { _keySink = std::move(sink); }

  protected:
    View() = default;
    void updateDesignResolution();

  private:
    Size _frameSize{720, 1280};
    Size _designSize{720, 1280};
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    Rect _viewport{0, 0, 720, 1280};
    TouchSink _touchSink;
    KeySink _keySink;
};

}  // namespace e2d
