#pragma once
// Remembers the GL bindings the engine set last, so that unchanged state is not sent to GL again.
//
// Everything that binds textures or programs or changes the blend function goes through here; code that
// calls GL directly afterwards must call invalidate(). Main thread only.

#include <cstdint>

namespace e2d::glstate {

void bindTexture2D(uint32_t unit, uint32_t texture);
// Forgets a deleted texture so that a later texture with the same name is bound for real.
void deleteTexture(uint32_t texture);
void useProgram(uint32_t program);
void deleteProgram(uint32_t program);
// A blend of (ONE, ZERO) turns blending off.
void blendFunc(uint32_t src, uint32_t dst);
// Forgets everything (after a context change or foreign GL calls).
void invalidate();

}  // namespace e2d::glstate
