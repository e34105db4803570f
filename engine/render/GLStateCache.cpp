/*
 * Keeps a copy of the texture, program and blend settings last sent to GL and skips calls that
 * would change nothing. All functions share one State object, whose unknown values force the next
 * call through to GL.
 */
#include "engine/render/GLStateCache.h"

#include "engine/render/GL.h"

namespace e2d::glstate {

namespace {
constexpr uint32_t kUnits = 16;
// Zero cannot mean unknown, since it is a real value: no texture or no program bound.
constexpr uint32_t kUnknown = 0xffffffffu;
struct State {
    uint32_t texture[kUnits];
    uint32_t activeUnit = kUnknown;
    uint32_t program = kUnknown;
    uint32_t blendSrc = kUnknown;
    uint32_t blendDst = kUnknown;
    // -1 is unknown, 0 is off and 1 is on.
    int blending = -1;
    State() { reset(); }
    void reset() {
        for (auto& t : texture)
            t = kUnknown;
        activeUnit = program = blendSrc = blendDst = kUnknown;
        blending = -1;
    }
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void bindTexture2D(uint32_t unit, uint32_t texture) {
    State& s = state();
    // Units from 16 up have no slot, so they are bound every time; only the active unit is
    // recorded.
    if (unit >= kUnits) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        s.activeUnit = unit;
        return;
    }
    // This returns without selecting the unit, so callers cannot rely on it being active
    // afterwards.
    if (s.texture[unit] == texture) return;
    if (s.activeUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        s.activeUnit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    s.texture[unit] = texture;
}

void deleteTexture(uint32_t texture) {
    for (auto& t : state().texture)
        if (t == texture) t = kUnknown;
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

void useProgram(uint32_t program) {
    State& s = state();
    if (s.program == program) return;
    glUseProgram(program);
    s.program = program;
}

void deleteProgram(uint32_t program) {
    State& s = state();
    if (s.program == program) s.program = kUnknown;
    glDeleteProgram(program);
}

void blendFunc(uint32_t src, uint32_t dst) {
    State& s = state();
    const bool off = (src == GL_ONE && dst == GL_ZERO);
    if (off) {
        if (s.blending != 0) glDisable(GL_BLEND);
        // The stored factors are kept, so going back to the same blend needs only glEnable.
        s.blending = 0;
        return;
    }
    if (s.blending != 1) glEnable(GL_BLEND);
    s.blending = 1;
    if (s.blendSrc != src || s.blendDst != dst) {
        glBlendFunc(src, dst);
        s.blendSrc = src;
        s.blendDst = dst;
    }
}

void invalidate() {
    state().reset();
}

}  // namespace e2d::glstate
