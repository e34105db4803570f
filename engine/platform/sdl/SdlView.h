#pragma once
// A desktop window through SDL2 with a GLES2 context over EGL (so libGLESv2 calls reach it): RGBA 8 bits,
// depth 24, stencil 8, vsync when offered.
//
// The mouse acts as touch 0 while a button is held; keys arrive with the engine's key codes; resizing
// changes the frame size; minimising and restoring are the game's background and foreground.

#include <string>

#include "engine/platform/PlatformView.h"

struct SDL_Window;

namespace e2d {

class SdlView : public PlatformView {
  public:
    // Autoreleased, or nullptr (with one log line) when there is no display or no GLES2 context.
    // The window is fitted into the screen keeping the requested shape.
    static SdlView* create(const std::string& title, int width, int height);
    bool init(const std::string& title, int width, int height);
    ~SdlView() override;

    bool isReady() const override { return _window != nullptr; }
    void swapBuffers() override;
    void pollEvents() override;
    bool shouldClose() const override { return _closed; }
    void end() override { _closed = true; }
    void setTitle(const std::string& title) override;
    void makeCurrent() override;
    const char* getBackendName() const override { return "sdl"; }

  protected:
    SdlView() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

  private:
    void updateFrameSize();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _closed = false;
    bool _mouseDown = false;
    bool _minimised = false;
};

// Maps an SDL key (SDL_Keycode) to the engine's key code (keycode::UNKNOWN for keys it has no code for).
int keyCodeFromSdl(int sdlKey);

}  // namespace e2d
