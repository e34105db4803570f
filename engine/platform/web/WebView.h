#pragma once
// The browser's drawing surface: a page canvas with a WebGL 1 context (the GLSL ES 1.00 programs run
// unchanged), through Emscripten's HTML5 API.
//
// The page lays the canvas out (portrait, fitted to the page); the view follows its size on the page
// times the device pixel ratio, or keeps a fixed drawing size when one is given (the picture is then
// scaled to the canvas). Touches keep their own ids, the mouse acts as touch 0 while a button is held,
// keys arrive with the engine's key codes. Browser events are queued and delivered by pollEvents, at
// the start of a frame as on the desktop. Hiding the tab is the game's background and showing it the
// foreground, delivered at once (a hidden tab runs no frames).

#include <string>
#include <vector>

#include "engine/platform/PlatformView.h"

namespace e2d {

class WebView : public PlatformView {
  public:
    // Autoreleased, or nullptr (with the reason in getCreateError) when the canvas has no WebGL.
    // `canvas` is a CSS selector; a width and height above 0 fix the drawing size.
    static WebView* create(const std::string& canvas, int width = 0, int height = 0);
    bool init(const std::string& canvas, int width, int height);
    ~WebView() override;

    bool isReady() const override { return _context != 0; }
    void swapBuffers() override;
    void pollEvents() override;
    bool shouldClose() const override { return _closed; }
    void end() override { _closed = true; }
    void setTitle(const std::string& title) override;
    void makeCurrent() override;
    const char* getBackendName() const override { return "web"; }

    // Whether the page is shown (false while the tab is hidden).
    bool isPageVisible() const { return _visible; }

  protected:
    WebView() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

  private:
    enum class Kind { BEGIN, MOVE, END, CANCEL, KEY_DOWN, KEY_UP };
    struct Event {
        Kind kind;
        int id;      // touch id or key code
        float x, y;  // frame pixels
    };
    struct Callbacks;
    friend struct Callbacks;

    void updateSize();
    // Browser touch identifiers to small touch ids (the mouse is identifier -1); -1 when none is free.
    int touchSlot(long identifier, bool allocate);
    void cancelTouches();
    void visibilityChanged(bool visible);

    std::string _canvas;
    intptr_t _context = 0;
    int _fixedWidth = 0, _fixedHeight = 0;
    double _cssToFrameX = 1.0, _cssToFrameY = 1.0;
    std::vector<Event> _events;
    std::vector<long> _touchSlots;  // index: touch id; value: browser identifier, or kFree
    bool _mouseDown = false;
    bool _closed = false;
    bool _visible = true;
};

}  // namespace e2d
