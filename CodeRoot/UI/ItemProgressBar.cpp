/*
 * Draws progress by writing a border position and an alpha into a shader state owned by the bar.
 * initGLPStateByFrame binds a state to the frame's place in its texture, viewProgress turns 0..1
 * into a border there, and runProgressTo calls viewProgress from a scheduled step. A fresh state
 * knows neither value, so init, chagneSprite and onEnter each follow the binding with setAlpha and
 * viewProgress before putting the state on the sprite. Without a state the setters only remember
 * their values.
 */
#include "UI/ItemProgressBar.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Effects/GLProgramFree.h"
#include "Effects/GLProgramStateFree.h"
#include "Effects/ShiningSprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {
const char* const kProgressStep = "ItemProgressBar::progressStep";
const std::string kBorder = "_border";
const std::string kAlpha = "_alpha";

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

ItemProgressBar::ItemProgressBar() = default;

ItemProgressBar::~ItemProgressBar() = default;

ItemProgressBar* ItemProgressBar::create(const std::string& frameName, const std::string& backFrameName) {
    return create(frameNamed(frameName), frameNamed(backFrameName));
}

ItemProgressBar* ItemProgressBar::create(e2d::SpriteFrame* frame, e2d::SpriteFrame* backFrame) {
    return e2d::createAutoreleased<ItemProgressBar>(frame, backFrame);
}

ItemProgressBar* ItemProgressBar::createWithPicture(const std::string& imagePath,
                                                    const std::string& backImagePath) {
    return createFromPictures<ItemProgressBar>(imagePath, backImagePath);
}

e2d::GLProgram* ItemProgressBar::sharedProgram(const char* fragmentSource) {
    // Never destroyed: programs are GL objects, and a static destructor would run after the context.
    static auto* programs = new std::map<const char*, e2d::GLProgram*>();
    // The key is the pointer, not the text, so callers must pass the same source constant each
    // time. A null result is tried again at the next call.
    e2d::GLProgram*& program = (*programs)[fragmentSource];
    if (!program) program = GLProgramFree::createFreeWithFragment(fragmentSource);
    return program;
}

e2d::SpriteFrame* ItemProgressBar::frameNamed(const std::string& name) {
    return name.empty() ? nullptr : e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

e2d::GLProgram* ItemProgressBar::createGLProgramX() {
    return sharedProgram(GLProgramFree::_GL_ProgressBarX);
}

e2d::GLProgram* ItemProgressBar::createGLProgramY() {
    return sharedProgram(GLProgramFree::_GL_ProgressBarY);
}

void ItemProgressBar::releaseState() {
    if (!_shaderState) return;
    // Takes the state off the sprite only if it is the bar's own; one set by someone else stays.
    if (getProgramState() == _shaderState.get()) setProgramState(nullptr);
    _shaderState.reset();
}

void ItemProgressBar::bindState(e2d::GLProgram* program) {
    releaseState();
    // With no program the bar is left without a state, and later uniform writes are skipped.
    if (!program) return;
    _shaderState = e2d::RefPtr<e2d::ProgramState>::adopt(GLProgramStateFree::createFree(program));
    _borderLocation = program->getUniformLocation(kBorder);
    _alphaLocation = program->getUniformLocation(kAlpha);
}

void ItemProgressBar::setBorder(float value) {
    if (_shaderState) _shaderState->setUniformFloat(kBorder, value);
}

void ItemProgressBar::initGLPStateByFrame(e2d::SpriteFrame* frame) {
    e2d::Texture2D* texture = frame ? frame->getTexture() : nullptr;
    if (!texture) {
        releaseState();
        return;
    }
    const e2d::Rect& r = frame->getRect();
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    // A turned frame runs down the texture from its left edge on screen to its right.
    if (frame->isRotated()) {
        bindState(createGLProgramY());
        // The rect keeps its unturned width, which here lies along the texture's height: y 100 and
        // width 200 in a texture 400 high give offset 0.25 and span 0.5.
        _borderOffset = r.origin.y / th;
        _borderSpan = r.size.width / th;
    } else {
        bindState(createGLProgramX());
        // For example x 100 and width 200 in a texture 1000 wide give offset 0.1 and span 0.2, so
        // progress 0.5 puts the border at 0.2.
        _borderOffset = r.origin.x / tw;
        _borderSpan = r.size.width / tw;
    }
    setBorder(1.0f);
}

bool ItemProgressBar::init(e2d::SpriteFrame* frame, e2d::SpriteFrame* backFrame) {
    if (!(frame ? e2d::Sprite::initWithSpriteFrame(frame) : e2d::Sprite::init())) return false;
    initGLPStateByFrame(frame);
    if (backFrame) {
        _alpha = 0.0f;
        _backSprite = ShiningSprite::create(backFrame);
        if (_backSprite) {
            _backSprite->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
            addChild(_backSprite, -1);
        }
    } else {
        _alpha = 1.0f;
    }
    setAlpha(_alpha);
    // The state starts with the border at its end; show the progress the bar reports.
    viewProgress(_progress);
    if (_shaderState) setProgramState(_shaderState.get());
    return true;
}

void ItemProgressBar::setAlpha(float value) {
    _alpha = value;
    if (_shaderState) _shaderState->setUniformFloat(kAlpha, value);
}

void ItemProgressBar::viewProgress(float value) {
    _progress = clamp01(value);
    setBorder(_borderOffset + _borderSpan * _progress);
}

void ItemProgressBar::setProgress(float value) {
    // Stopped first, or the next step of a running animation would overwrite the value.
    stopAnimation();
    viewProgress(value);
}

// Leaves _onArrived alone: progressStep stops the animation through setProgress and still needs
// the callback afterwards.
void ItemProgressBar::stopAnimation() {
    if (!_animating) return;
    _animating = false;
    unschedule(kProgressStep);
}

void ItemProgressBar::runProgressTo(float duration, float target, std::function<void()> onArrived) {
    stopAnimation();
    _onArrived = std::move(onArrived);
    _animTarget = clamp01(target);
    _animDuration = std::max(duration, 0.0f);
    _animStart = _progress;
    _animElapsed = 0.0f;
    _animDirection = _animTarget > _animStart ? 1.0f : -1.0f;
    // From 0.2 to 0.8 in 3 seconds the speed is 0.2, so after one second the bar shows 0.4. A zero
    // duration gives speed 0 and arrives on the first step, not inside this call.
    _animSpeed = _animDuration > 0.0f ? std::fabs(_animTarget - _animStart) / _animDuration : 0.0f;
    _animating = true;
    schedule([this](float dt) { progressStep(dt); }, kProgressStep);
}

void ItemProgressBar::progressStep(float dt) {
    _animElapsed += dt;
    if (_animElapsed < _animDuration) {
        viewProgress(_animStart + _animElapsed * _animSpeed * _animDirection);
        return;
    }
    // Sets the target itself, so rounding in the steps leaves no remainder, and ends the animation
    // before the callback runs.
    setProgress(_animTarget);
    // The callback may start another animation, which replaces the stored one.
    std::function<void()> arrived = std::move(_onArrived);
    _onArrived = nullptr;
    if (arrived) arrived();
}

void ItemProgressBar::chagneSprite(e2d::SpriteFrame* frame) {
    if (!frame) return;
    setSpriteFrame(frame);
    initGLPStateByFrame(frame);
    setAlpha(_alpha);
    viewProgress(_progress);
    if (_shaderState) setProgramState(_shaderState.get());
}

void ItemProgressBar::onEnter() {
    // True after onExit has released the state; on a first entry the one from init is still bound
    // and is kept.
    if (!_shaderState && getTexture()) {
        e2d::RefPtr<e2d::SpriteFrame> frame = getSpriteFrame();
        initGLPStateByFrame(frame.get());
        setAlpha(_alpha);
        viewProgress(_progress);
        if (_shaderState) setProgramState(_shaderState.get());
    }
    e2d::Sprite::onEnter();
}

void ItemProgressBar::onExit() {
    releaseState();
    e2d::Sprite::onExit();
}
