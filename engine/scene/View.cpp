/*
 * Derives one scale and one viewport from the frame size, the design size and the policy, and uses
 * them to turn input positions into design units. Both setters end in updateDesignResolution, so
 * the derived values follow a change on either side. Touches are converted and passed to a sink,
 * keys are passed on as they are, and without a sink they are dropped.
 */
#include "engine/scene/View.h"

#include <algorithm>
#include <cmath>

namespace e2d {

namespace {
// A local static is built on first use, so a factory can be registered even while other globals
// are still being initialised.
View::Factory& defaultFactory() {
    static View::Factory factory;
    return factory;
}
}  // namespace

View::~View() = default;

void View::setDefaultFactory(Factory factory) {
    defaultFactory() = std::move(factory);
}

View* View::createDefault(const std::string& title) {
    return defaultFactory() ? defaultFactory()(title) : nullptr;
}

void View::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    updateDesignResolution();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // The design size is a divisor later on; a bad one is ignored and the former size and policy
    // stay.
    if (width <= 0.0f || height <= 0.0f) return;
    _designSize = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

void View::updateDesignResolution() {
    // An empty frame would give a zero scale that input conversion divides by, so the previous
    // scale and viewport are kept.
    if (_frameSize.width <= 0 || _frameSize.height <= 0) return;
    // For a 1440x1920 frame and a 720x1280 design these are 2 and 1.5. SHOW_ALL takes 1.5 and
    // leaves side borders of 180 pixels; NO_BORDER takes 2 and cuts 320 pixels off top and bottom.
    float sx = _frameSize.width / _designSize.width;
    float sy = _frameSize.height / _designSize.height;
    Size design = _designSize;
    switch (_policy) {
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            // In the example above the height becomes 1920 / 2 = 960. The width is left alone, so
            // later frame changes start from the same width and do not drift. Rounding up lets the
            // picture overlap the frame slightly rather than fall short.
            design.height = std::ceil(_frameSize.height / sx);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            design.width = std::ceil(_frameSize.width / sy);
            break;
    }
    // The fixed policies change the design size itself so that layouts see the grown side.
    if (_policy == ResolutionPolicy::FIXED_WIDTH || _policy == ResolutionPolicy::FIXED_HEIGHT)
        _designSize = design;
    _scaleX = sx;
    _scaleY = sy;
    float vw = _designSize.width * sx;
    float vh = _designSize.height * sy;
    // Centred on the frame; the origin turns negative where the scaled design is larger than the
    // frame.
    _viewport = Rect((_frameSize.width - vw) / 2.0f, (_frameSize.height - vh) / 2.0f, vw, vh);
}

Size View::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        return {_frameSize.width / _scaleX, _frameSize.height / _scaleY};
    }
    return _designSize;
}

Vec2 View::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        // The cut is equal on both sides: a 1280 high design with 960 visible starts at 160.
        return {(_designSize.width - _frameSize.width / _scaleX) / 2.0f,
                (_designSize.height - _frameSize.height / _scaleY) / 2.0f};
    }
    return Vec2::ZERO;
}

Vec2 View::frameToDesign(float frameX, float frameY) const {
    // Flips y to the viewport's bottom-left origin before its offset is taken off. With a scale of
    // 1.5 and a 180 pixel border, the frame point (720, 0) of a 1440x1920 frame becomes (360,
    // 1280). A point in the border gives coordinates outside the design area, such as x = -120.
    float glY = _frameSize.height - frameY;
    return {(frameX - _viewport.origin.x) / _scaleX, (glY - _viewport.origin.y) / _scaleY};
}

void View::handleTouchBegin(int id, float frameX, float frameY) {
    if (_touchSink) _touchSink(TouchPhase::BEGAN, id, frameToDesign(frameX, frameY));
}
void View::handleTouchMove(int id, float frameX, float frameY) {
    if (_touchSink) _touchSink(TouchPhase::MOVED, id, frameToDesign(frameX, frameY));
}
void View::handleTouchEnd(int id, float frameX, float frameY) {
    if (_touchSink) _touchSink(TouchPhase::ENDED, id, frameToDesign(frameX, frameY));
}
void View::handleTouchCancel(int id, float frameX, float frameY) {
    if (_touchSink) _touchSink(TouchPhase::CANCELLED, id, frameToDesign(frameX, frameY));
}
void View::handleKey(int keyCode, bool pressed) {
    if (_keySink) _keySink(keyCode, pressed);
}

}  // namespace e2d
