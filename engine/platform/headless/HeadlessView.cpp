/*
 * Renders into an off-screen frame buffer object in place of a window. init() creates the GL
 * context, then the buffers, then tells the base View the size, and a later setFrameSize()
 * rebuilds the buffers when the whole-pixel size differs. _fbo, _color and _depthStencil hold the
 * GL names for making, releasing and binding, with 0 for none.
 */
#include "engine/platform/headless/HeadlessView.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"

namespace e2d {

HeadlessView* HeadlessView::create(int width, int height) {
    return createAutoreleased<HeadlessView>(width, height);
}

bool HeadlessView::init(int width, int height) {
    if (width <= 0 || height <= 0) {
        setCreateError(stringFormat("bad frame size %dx%d", width, height));
        return false;
    }
    if (!_context.create()) {
        setCreateError(_context.getError());
        return false;
    }
    glstate::invalidate();
    if (!makeFramebuffer(width, height)) {
        setCreateError(stringFormat("cannot make a %dx%d frame buffer", width, height));
        return false;
    }
    View::setFrameSize(float(width), float(height));
    return true;
}

HeadlessView::~HeadlessView() {
    // GL names belong to the context that made them, so it is made current before they are
    // deleted; without a valid context nothing was made.
    if (_context.isValid()) {
        _context.makeCurrent();
        releaseFramebuffer();
    }
}

bool HeadlessView::makeFramebuffer(int width, int height) {
    releaseFramebuffer();
    GLuint fbo = 0, rb[2] = {0, 0};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    // One packed renderbuffer holds both depth and stencil, and GLES2 has no combined attachment
    // point, so it is attached twice.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    // Stored before the completeness check so that releaseFramebuffer() can free them when it
    // fails.
    _fbo = fbo;
    _color = rb[0];
    _depthStencil = rb[1];
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logError("headless: frame buffer %dx%d incomplete (0x%x)", width, height, status);
        releaseFramebuffer();
        return false;
    }
    glViewport(0, 0, width, height);
    return checkGLError("HeadlessView::makeFramebuffer");
}

void HeadlessView::releaseFramebuffer() {
    if (_fbo) {
        GLuint fbo = _fbo;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
    }
    // GL ignores the name 0 here, and clearing the fields below lets a second release do nothing.
    GLuint rb[2] = {_color, _depthStencil};
    if (rb[0] || rb[1]) glDeleteRenderbuffers(2, rb);
    _fbo = _color = _depthStencil = 0;
}

void HeadlessView::setFrameSize(float width, float height) {
    if (int(width) <= 0 || int(height) <= 0) return;
    // Sizes compare as whole pixels: going from 800.2 to 800.9 wide keeps the buffer, while the
    // base still gets 800.9.
    if (_context.isValid() &&
        (int(width) != int(getFrameSize().width) || int(height) != int(getFrameSize().height)))
        makeFramebuffer(int(width), int(height));
    View::setFrameSize(width, height);
}

void HeadlessView::swapBuffers() {
    runPreSwapHook();
    // Nothing is shown; flushing keeps the software renderer's queue from growing without bound.
    glFlush();
}

void HeadlessView::end() {
    _closed = true;
}

void HeadlessView::makeCurrent() {
    _context.makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
}

}  // namespace e2d
