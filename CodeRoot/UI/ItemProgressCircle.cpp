/*
 * Reuses the bar's machinery for a ring by giving the shader a centre and an angle in place of a
 * position along the picture. The bar's init calls these overrides, so binding, alpha and
 * animation follow the same path as for a bar.
 */
#include "UI/ItemProgressCircle.h"

#include "Effects/GLProgramFree.h"
#include "engine/render/ProgramState.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {
constexpr float kTwoPi = 6.28318531f;
}  // namespace

ItemProgressCircle* ItemProgressCircle::create(const std::string& frameName,
                                               const std::string& backFrameName) {
    return create(frameNamed(frameName), frameNamed(backFrameName));
}

ItemProgressCircle* ItemProgressCircle::create(e2d::SpriteFrame* frame, e2d::SpriteFrame* backFrame) {
    return e2d::createAutoreleased<ItemProgressCircle>(frame, backFrame);
}

ItemProgressCircle* ItemProgressCircle::createWithPicture(const std::string& imagePath,
                                                          const std::string& backImagePath) {
    return createFromPictures<ItemProgressCircle>(imagePath, backImagePath);
}

e2d::GLProgram* ItemProgressCircle::createGLProgramX() {
    return sharedProgram(GLProgramFree::_GL_ProgressCircleX);
}

e2d::GLProgram* ItemProgressCircle::createGLProgramY() {
    return sharedProgram(GLProgramFree::_GL_ProgressCircleY);
}

void ItemProgressCircle::initGLPStateByFrame(e2d::SpriteFrame* frame) {
    e2d::Texture2D* texture = frame ? frame->getTexture() : nullptr;
    if (!texture) {
        releaseState();
        return;
    }
    const e2d::Rect& r = frame->getRect();
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    e2d::GLProgram* program = frame->isRotated() ? createGLProgramY() : createGLProgramX();
    bindState(program);
    if (program) _centerLocation = program->getUniformLocation("_center");
    // A turned frame covers height x width pixels of the texture.
    const float w = frame->isRotated() ? r.size.height : r.size.width;
    const float h = frame->isRotated() ? r.size.width : r.size.height;
    // A turned frame at (100, 50), 80 wide and 40 high, covers 40 x 80 pixels; in a 400 x 200
    // texture its centre is (0.3, 0.45).
    if (_shaderState)
        _shaderState->setUniformVec2("_center",
                                     e2d::Vec2((r.origin.x + w / 2.0f) / tw, (r.origin.y + h / 2.0f) / th));
    // Only a starting value: the callers in the base class show the real progress right after the
    // binding.
    setBorder(0.0f);
}

void ItemProgressCircle::viewProgress(float value) {
    _progress = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    // The border is an angle in radians, so 0.25 gives about 1.571, a quarter turn; the base's
    // offset and span play no part.
    setBorder(_progress * kTwoPi);
}
