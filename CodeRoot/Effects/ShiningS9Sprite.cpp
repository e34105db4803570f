/*
 * Draws a nine-slice sprite through the light and grey states of ShiningObject and pulses its
 * light with a scheduled sine step. The create functions end in the init that takes cap insets,
 * which sets the frame, then the size, then the program state. Each pulse step goes through
 * viewLightMultiple, so shining children follow it.
 */
#include "Effects/ShiningS9Sprite.h"

#include <cmath>

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {
const char* const kShiningStep = "ShiningS9Sprite::shiningStep";
constexpr float kHalfPi = 1.57079633f;
}  // namespace

ShiningS9Sprite::ShiningS9Sprite() {
    // The shared code reaches the node through this pointer, so it must be set before init calls
    // createGLProgram.
    _shiningNode = this;
}

ShiningS9Sprite* ShiningS9Sprite::create(e2d::SpriteFrame* frame, const e2d::Size& size) {
    return e2d::createAutoreleasedWith<ShiningS9Sprite>(
        [&](ShiningS9Sprite* s) { return s->init(frame, size); });
}

ShiningS9Sprite* ShiningS9Sprite::create(const std::string& frameName, const e2d::Size& size) {
    return create(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName), size);
}

ShiningS9Sprite* ShiningS9Sprite::createWithPicture(const std::string& imagePath, const e2d::Size& size) {
    e2d::Texture2D* texture = e2d::TextureCache::getInstance()->addImage(imagePath);
    if (!texture) return nullptr;
    return create(e2d::SpriteFrame::createWithTexture(texture), size);
}

ShiningS9Sprite* ShiningS9Sprite::create(e2d::SpriteFrame* frame, const e2d::Size& size,
                                         const e2d::Rect& capInsets) {
    return e2d::createAutoreleasedWith<ShiningS9Sprite>(
        [&](ShiningS9Sprite* s) { return s->init(frame, size, capInsets); });
}

ShiningS9Sprite* ShiningS9Sprite::create(const std::string& frameName, const e2d::Size& size,
                                         const e2d::Rect& capInsets) {
    return create(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName), size, capInsets);
}

bool ShiningS9Sprite::init(e2d::SpriteFrame* frame, const e2d::Size& size) {
    e2d::Rect centre;
    if (frame) {
        const e2d::Size& s = frame->getRect().size;
        // A frame of 90 by 60 gives a centre at (30, 20) that is 30 wide and 20 high.
        centre = e2d::Rect(s.width / 3.0f, s.height / 3.0f, s.width / 3.0f, s.height / 3.0f);
    }
    return init(frame, size, centre);
}

bool ShiningS9Sprite::init(e2d::SpriteFrame* frame, const e2d::Size& size, const e2d::Rect& capInsets) {
    if (!initWithSpriteFrame(frame, capInsets)) return false;
    setContentSize(size);
    createGLProgram();
    return true;
}

void ShiningS9Sprite::viewGrey(bool grey) {
    showGrey(grey);
}

void ShiningS9Sprite::startShining(float speed) {
    // This also unschedules a pulse that is already running, so a restart begins from plain light.
    setLightMultiple(1.0f);
    _shiningSpeed = speed;
    // Starting a quarter period early puts the sine at its lowest, which is plain light. A speed of 0
    // stays there.
    _shiningTime = speed != 0.0f ? -kHalfPi / speed : 0.0f;
    schedule([this](float dt) { shiningStep(dt); }, kShiningStep);
}

void ShiningS9Sprite::shiningStep(float dt) {
    _shiningTime += dt;
    const float max = _maxLightMultiple;
    const float wave = _shiningSpeed != 0.0f ? std::sin(_shiningTime * _shiningSpeed) : -1.0f;
    viewLightMultiple((max - 1.0f) / 2.0f * wave + (max + 1.0f) / 2.0f);
}

// The light stays at the value of the last step; setLightMultiple is the way to stop and choose a
// value.
void ShiningS9Sprite::stopShining() {
    unschedule(kShiningStep);
}

void ShiningS9Sprite::onEnter() {
    // Does nothing new on the first entry after init, but rebuilds the state that onExit released,
    // with the stored light.
    createGLProgram();
    e2d::Scale9Sprite::onEnter();
}

void ShiningS9Sprite::onExit() {
    deleteGLProgram();
    e2d::Scale9Sprite::onExit();
}
