#pragma once
// Shader programs and program states made outside the engine's shared program cache.
//
// A free program is neither cached by name nor autoreleased: the caller holds the only reference and
// releases it. That lets every node keep its own uniform values on its own state while the programs
// themselves are compiled once and shared by whoever keeps them. The class also holds the fragment
// sources of the game's pictures (light, grey, progress, screen effects); they all read the texture
// colour from u_texture at v_texCoord and the vertex colour from v_fragmentColor, so they pair with the
// engine's standard position-texture-colour vertex source. Main thread only, with a current context.

#include <string>

#include "engine/render/GLProgram.h"

namespace e2d {
class RenderTexture;
}

class GLProgramFree : public e2d::GLProgram {
  public:
    // One reference for the caller, or nullptr (with the compiler's log) when compiling fails.
    static e2d::GLProgram* createFree(const std::string& vertexSource, const std::string& fragmentSource);
    // The fragment source is read from the file (through the engine's file lookup) first.
    static e2d::GLProgram* createFreeWithFile(const std::string& vertexSource,
                                              const std::string& fragmentPath);
    // The standard position-texture-colour vertex source with the given fragment source.
    static e2d::GLProgram* createFreeWithFragment(const std::string& fragmentSource);
    // A process-wide off-screen picture of the visible size in 24-bit RGB, made on first use and kept
    // (nullptr when it cannot be made).
    static e2d::RenderTexture* getRenderInstance();

    // Texture colour times light, alpha too: c * _multiple * v.
    static const char* const _GL_MultipleLightRGBA;
    // Light on the colour channels only.
    static const char* const _GL_MultipleLightRGB;
    // Luminance grey with the texture's alpha.
    static const char* const _GL_Grey;
    // Each channel moved towards grey by "multiple" (0 unchanged, 1 grey).
    static const char* const _GL_GreyChange;
    // Light, then grey with the weights "_grey_r", "_grey_g", "_grey_b".
    static const char* const _GL_Effects;
    static const char* const _GL_AlphaEdit;
    static const char* const _GL_AlphaZero;
    static const char* const _GL_None;
    // Progress: the part beyond "_border" turns grey with its alpha times "_alpha".
    static const char* const _GL_ProgressBarX;
    static const char* const _GL_ProgressBarY;
    // Clockwise from twelve o'clock around "_center"; "_border" is an angle in radians.
    static const char* const _GL_ProgressCircleX;
    static const char* const _GL_ProgressCircleY;
    // Screen effects of the render view.
    static const char* const _GL_FadeList;
    static const char* const _GL_WaveShake;
    static const char* const _GL_WaveEffect;

  private:
    GLProgramFree() = default;
};
