#pragma once
// The surface of a run with no display: a headless EGL context drawing into a frame buffer object the
// size of the frame (RGBA 8 bits a channel, depth 24, stencil 8).
//
// It has no input of its own (scripted input reaches it through the base's handle* calls) and never asks
// to close until end() is called.

#include "engine/platform/PlatformView.h"
#include "engine/platform/headless/HeadlessContext.h"

namespace e2d {

class HeadlessView : public PlatformView {
  public:
    // Autoreleased, or nullptr (with one log line) when no headless GL context can be had.
    static HeadlessView* create(int width, int height);
    bool init(int width, int height);
    ~HeadlessView() override;

    bool isReady() const override { return _fbo != 0; }
    void swapBuffers() override;
    void pollEvents() override {}
    bool shouldClose() const override { return _closed; }
    void end() override;
    void makeCurrent() override;
    unsigned getDefaultFramebuffer() const override { return _fbo; }
    void setFrameSize(float width, float height) override;

    const char* getBackendName() const override { return "headless"; }

  protected:
    HeadlessView() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

  private:
    bool makeFramebuffer(int width, int height);
    void releaseFramebuffer();

    HeadlessContext _context;
    unsigned _fbo = 0;
    unsigned _color = 0;
    unsigned _depthStencil = 0;
    bool _closed = false;
};

}  // namespace e2d
