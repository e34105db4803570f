#include "engine/render/GL.h"

#include "engine/base/Log.h"

namespace e2d {

bool checkGLError(const char* where) {
    bool clean = true;
    // Bounded: a lost context can report errors for ever.
    for (int i = 0; i < 8; ++i) {
        GLenum err = glGetError();
        if (err == GL_NO_ERROR) break;
        logError("GL error 0x%04x in %s", err, where);
        clean = false;
    }
    return clean;
}

void clearGLErrors() {
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace e2d
