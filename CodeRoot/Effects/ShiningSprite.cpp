/*
 * Draws a sprite through the light and grey states of ShiningObject and drives the light over time
 * with two scheduled steps, a repeating pulse and a single fading flash. Both steps write through
 * viewLightMultiple, so children follow and grey is left. The program state is made in init,
 * released in onExit and made again in onEnter.
 */
#include "Effects/ShiningSprite.h"

#include <cmath>

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {
const char* const kShiningStep = "ShiningSprite::shiningStep";
const char* const kSharkStep = "ShiningSprite::sharkStep";

// The callable hands over a sprite with one reference, or nullptr; that reference goes to the
// autorelease pool.
template <class F>
ShiningSprite* makeShining(F init) {
    auto* sprite = init();
    if (sprite) sprite->autorelease();
    return sprite;
}
}  // namespace

ShiningSprite::ShiningSprite() {
    _shiningNode = this;
}

// The caller must release the sprite. One whose init fails is deleted here and does not reach the
// caller.
ShiningSprite* ShiningSprite::createWithoutAutoRelease(e2d::SpriteFrame* frame) {
    auto* sprite = new ShiningSprite();
    if (!sprite->init(frame)) {
        delete sprite;
        return nullptr;
    }
    return sprite;
}

ShiningSprite* ShiningSprite::create(e2d::SpriteFrame* frame) {
    return makeShining([&] { return createWithoutAutoRelease(frame); });
}

ShiningSprite* ShiningSprite::create(const std::string& frameName) {
    return create(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

ShiningSprite* ShiningSprite::createWithPicture(const std::string& imagePath) {
    e2d::Texture2D* texture = e2d::TextureCache::getInstance()->addImage(imagePath);
    if (!texture) return nullptr;
    return create(e2d::SpriteFrame::createWithTexture(texture));
}

bool ShiningSprite::init() {
    return init(nullptr);
}

bool ShiningSprite::init(e2d::SpriteFrame* frame) {
    if (!(frame ? e2d::Sprite::initWithSpriteFrame(frame) : e2d::Sprite::init())) return false;
    createGLProgram();
    return true;
}

void ShiningSprite::viewGrey(bool grey) {
    showGrey(grey);
}

// Shows nothing by itself: the light changes at the first step, which already includes that
// frame's dt.
void ShiningSprite::startShining(float speed) {
    _shiningSpeed = speed;
    _shiningTime = 0.0f;
    schedule([this](float dt) { shiningStep(dt); }, kShiningStep);
}

void ShiningSprite::shiningStep(float dt) {
    _shiningTime += dt;
    const float max = _maxLightMultiple;
    // With a maximum of 1.6 and a speed of 2 this is 1.6 at time 0, 1.3 after about 0.79 seconds
    // and 1.0 after about 1.57.
    viewLightMultiple((max - 1.0f) / 2.0f * std::cos(_shiningTime * _shiningSpeed) + (max + 1.0f) / 2.0f);
}

void ShiningSprite::stopShining() {
    unschedule(kShiningStep);
}

void ShiningSprite::sharkOnce(float duration, float peak) {
    // Stops a running pulse, which would otherwise overwrite the flash every frame.
    setLightMultiple(peak);
    if (_shiningState) setProgramState(_shiningState);
    _flashRemaining = duration;
    // A peak of 3 over 0.5 seconds gives a rate of 4, so with 0.25 seconds left the light is 1 +
    // 0.25 * 4 = 2. A duration of 0 shows the peak until the first step ends it.
    _flashRate = duration > 0.0f ? (peak - 1.0f) / duration : 0.0f;
    _flashing = true;
    schedule([this](float dt) { sharkStep(dt); }, kSharkStep);
}

void ShiningSprite::sharkStep(float dt) {
    _flashRemaining -= dt;
    if (_flashRemaining > 0.0f) {
        viewLightMultiple(1.0f + _flashRemaining * _flashRate);
        return;
    }
    _flashing = false;
    unschedule(kSharkStep);
    // The last step sets exactly 1, since the remaining time may have run below zero.
    viewLightMultiple(1.0f);
}

void ShiningSprite::viewPicture(const std::string& path, e2d::PixelFormat pixelFormat) {
    // The default format is shared by all texture loading, so it is put back at once, also when
    // the load fails.
    const e2d::PixelFormat saved = e2d::Texture2D::getDefaultAlphaPixelFormat();
    e2d::Texture2D::setDefaultAlphaPixelFormat(pixelFormat);
    e2d::Texture2D* texture = e2d::TextureCache::getInstance()->addImage(path);
    e2d::Texture2D::setDefaultAlphaPixelFormat(saved);
    if (texture) viewPicture(texture, pixelFormat);
}

void ShiningSprite::viewPicture(e2d::Texture2D* texture, e2d::PixelFormat pixelFormat) {
    if (!texture) return;
    const e2d::PixelFormat saved = e2d::Texture2D::getDefaultAlphaPixelFormat();
    e2d::Texture2D::setDefaultAlphaPixelFormat(pixelFormat);
    setSpriteFrame(e2d::SpriteFrame::createWithTexture(texture));
    e2d::Texture2D::setDefaultAlphaPixelFormat(saved);
}

void ShiningSprite::onEnter() {
    createGLProgram();
    e2d::Sprite::onEnter();
}

void ShiningSprite::onExit() {
    deleteGLProgram();
    e2d::Sprite::onExit();
}
