/*
 * Draws into a texture through a GL frame buffer and reads frame buffers back as images. begin()
 * and end() only queue commands, in a renderer group of their own; the GL work happens in
 * onBegin() and onEnd() when the renderer runs those commands. onBegin() saves the frame buffer,
 * viewport and projection in members, and onEnd() puts them back. clearNow() and the reading
 * functions act at once and restore the frame buffer binding themselves.
 */
#include "engine/render/RenderTarget.h"

#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace e2d {

namespace {
// Accepts whole words only, because one extension name can begin another: GL_OES_depth_texture is
// also the start of GL_OES_depth_texture_cube_map. After a partial match the search goes on one
// character later.
bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all) return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name)) {
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// The binding is queried because the screen's frame buffer is not 0 on every platform, and another
// target may be bound.
GLint boundFramebuffer() {
    GLint fb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    return fb;
}
}  // namespace

RenderTarget* RenderTarget::create(int width, int height, PixelFormat format, bool depthStencil) {
    return createAutoreleased<RenderTarget>(width, height, format, depthStencil);
}

RenderTarget::~RenderTarget() {
    if (_fbo) {
        GLuint fbo = _fbo;
        glDeleteFramebuffers(1, &fbo);
    }
    for (uint32_t rb : _depthStencil) {
        if (rb) {
            GLuint name = rb;
            glDeleteRenderbuffers(1, &name);
        }
    }
    if (_texture) _texture->release();
}

// Builds the texture, frame buffer and optional depth and stencil storage, then asks GL whether
// the combination works. Only RGB888 gets a second attempt, as RGBA8888; an RGBA8888 target that
// is incomplete fails on the first. The second attempt either breaks out complete or returns
// false, so the code after the loop has a usable frame buffer.
bool RenderTarget::init(int width, int height, PixelFormat format, bool depthStencil) {
    if (width <= 0 || height <= 0) {
        logError("RenderTarget: bad size %dx%d", width, height);
        return false;
    }
    if (format != PixelFormat::RGB888 && format != PixelFormat::RGBA8888) {
        logWarning("RenderTarget: %s is not a render target format; using RGBA8888", pixelFormatName(format));
        format = PixelFormat::RGBA8888;
    }
    clearGLErrors();
    const GLint previous = boundFramebuffer();
    for (int attempt = 0; attempt < 2; ++attempt) {
        _texture = new Texture2D();
        if (!_texture->initWithData(nullptr, 0, format, width, height, format == PixelFormat::RGBA8888)) {
            _texture->release();
            _texture = nullptr;
            return false;
        }
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        _fbo = fbo;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
        if (depthStencil) {
            GLuint rb[2] = {0, 0};
            // One packed buffer serves both attachments here, so rb[1] stays 0 and cleanup skips
            // it. Without the extension depth and stencil get a buffer each.
            if (hasExtension("GL_OES_packed_depth_stencil")) {
                glGenRenderbuffers(1, rb);
                glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[0]);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[0]);
            } else {
                glGenRenderbuffers(2, rb);
                glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[0]);
                glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
                glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            _depthStencil[0] = rb[0];
            _depthStencil[1] = rb[1];
        }
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status == GL_FRAMEBUFFER_COMPLETE) break;
        // Some GLES2 drivers cannot render into RGB textures; an opaque RGBA target looks the same.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        glDeleteFramebuffers(1, &fbo);
        // The ids are zeroed as they are deleted, so neither the next attempt nor the destructor
        // deletes them again.
        _fbo = 0;
        for (auto& r : _depthStencil) {
            if (r) {
                GLuint name = r;
                glDeleteRenderbuffers(1, &name);
            }
            r = 0;
        }
        _texture->release();
        _texture = nullptr;
        if (attempt == 0 && format == PixelFormat::RGB888) {
            logWarning("RenderTarget: RGB888 frame buffers are incomplete here (0x%x); using RGBA8888",
                       status);
            format = PixelFormat::RGBA8888;
            continue;
        }
        logError("RenderTarget: frame buffer incomplete (0x%x)", status);
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    _width = width;
    _height = height;
    _format = format;
    _projection = Mat4::orthographic(0, float(width), 0, float(height), -1024, 1024);
    // The callbacks capture this and the commands are members, so the target must stay alive until
    // the renderer has run them.
    _beginCommand.func = [this] { onBegin(); };
    _endCommand.func = [this] { onEnd(); };
    return checkGLError("RenderTarget::init");
}

// The group takes globalZOrder in the surrounding queue, while its children are ordered among
// themselves. The start command is added first, so it stays in front even of a child with the same
// lowest z. lowest() is needed because min() is the smallest positive float.
void RenderTarget::begin(Renderer* renderer, float globalZOrder) {
    if (!renderer || !_fbo) return;
    _renderer = renderer;
    _clearOnBegin = false;
    _group.init(globalZOrder);
    renderer->pushGroup(&_group);
    // The start must come before every child, whatever their global z inside the group.
    _beginCommand.init(std::numeric_limits<float>::lowest());
    renderer->addCommand(&_beginCommand);
}

// The flag is set after begin() because begin() resets it. That is early enough, since onBegin()
// reads it only when the command runs.
void RenderTarget::beginWithClear(Renderer* renderer, const Color4F& color, float globalZOrder) {
    begin(renderer, globalZOrder);
    _clearColor = color;
    _clearOnBegin = true;
}

// The end command has to be added before popGroup(), or it would land in the surrounding queue. A
// renderer other than the one given to begin() is ignored.
void RenderTarget::end(Renderer* renderer) {
    if (!renderer || !_fbo || renderer != _renderer) return;
    // The end must come after every child, whatever their global z inside the group.
    _endCommand.init(std::numeric_limits<float>::max());
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
}

// State is saved when the command runs, not in begin(), since earlier commands may change it in
// between. For a target drawn inside another, this saves the outer target's frame buffer, and
// onEnd() returns to it.
void RenderTarget::onBegin() {
    _savedFramebuffer = boundFramebuffer();
    _renderer->getViewport(_savedViewport);
    _savedProjection = _renderer->getProjection();
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    _renderer->setViewport(0, 0, _width, _height);
    _renderer->setProjection(_projection);
    if (_clearOnBegin) {
        glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
}

void RenderTarget::onEnd() {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_savedFramebuffer));
    _renderer->setViewport(_savedViewport[0], _savedViewport[1], _savedViewport[2], _savedViewport[3]);
    _renderer->setProjection(_savedProjection);
}

void RenderTarget::clearNow(const Color4F& color) {
    if (!_fbo) return;
    const GLint previous = boundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

Image* RenderTarget::newImage() const {
    if (!_fbo) return nullptr;
    // Pixels are read as RGBA even for an RGB888 target, since GL ES guarantees that combination
    // for glReadPixels; the alpha is dropped afterwards.
    Image* image = readFramebuffer(_fbo, 0, 0, _width, _height, _format == PixelFormat::RGBA8888);
    if (image && _format == PixelFormat::RGB888) image->convertTo(PixelFormat::RGB888);
    return image;
}

bool RenderTarget::saveToFile(const std::string& fullPath, bool toRGB) const {
    Image* image = newImage();
    if (!image) return false;
    bool ok = image->saveToFile(fullPath, toRGB);
    image->release();
    return ok;
}

Image* readFramebuffer(uint32_t framebuffer, int x, int y, int width, int height, bool premultiplied) {
    if (width <= 0 || height <= 0) return nullptr;
    clearGLErrors();
    const GLint previous = boundFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    // Rows must be packed tightly to fit the buffer. Three pixels take 12 bytes, but an alignment
    // of 8 left from earlier would pad each row to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // Tested after the old binding is back, so a failed read does not leave the wrong frame buffer
    // bound.
    if (!checkGLError("readFramebuffer")) return nullptr;
    auto* image = new Image();
    if (!image->initWithRawData(pixels.data(), pixels.size(), width, height, PixelFormat::RGBA8888,
                                premultiplied)) {
        image->release();
        return nullptr;
    }
    // glReadPixels delivers the bottom row first, while the returned image starts at the top.
    image->flipVertical();
    return image;
}

}  // namespace e2d
