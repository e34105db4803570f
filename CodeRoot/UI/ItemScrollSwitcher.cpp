/*
 * Shows a row of pages through a clipped window, enlarges the centre one, and lets a finger drag
 * and throw the row until it settles on a page. A touch starts speedStep, its end hands over to
 * slowDownStep, and that to confirmMotion, which brings the centre page to x = 0. Only the pages
 * near the window exist as nodes, linked from _leftmostUnit to _rightmostUnit; moveUnits takes a
 * node from one end to the other and gives it a new index. insertUnits must build the row before
 * anything can move.
 */
#include "UI/ItemScrollSwitcher.h"

#include <algorithm>
#include <cmath>

#include "UI/ClipRectNode.h"
#include "UI/ItemScrollUnit.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scale9Sprite.h"

namespace {
const std::string kSpeedStep = "ItemScrollSwitcher.speed";
const std::string kSlowDownStep = "ItemScrollSwitcher.slowDown";
const std::string kSnapStep = "ItemScrollSwitcher.snap";
// Both factors apply once per step, whatever the frame time.
constexpr float kSlowDown = 0.92f;
constexpr float kSnap = 0.96f;
// Below this frame time a speed from one frame's move would be noise.
constexpr float kMinSpeedDt = 0.01f;

// An empty name means no picture and is not logged; an unknown one is logged, and the switcher is
// still created without that picture.
e2d::SpriteFrame* frameOrNull(const std::string& name) {
    if (name.empty()) return nullptr;
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    if (!frames->hasSpriteFrame(name)) {
        e2d::logError("scroll switcher: no sprite frame \"%s\"", name.c_str());
        return nullptr;
    }
    return frames->getSpriteFrameByName(name);
}
}  // namespace

ItemScrollSwitcher* ItemScrollSwitcher::create(const e2d::Size& size, const e2d::Vec2& offset, float spacing,
                                               float centreScale) {
    // The cast picks the frame form; a bare nullptr could also convert to the string parameter of
    // the other one.
    return create(size, offset, spacing, centreScale, static_cast<e2d::SpriteFrame*>(nullptr), 0, nullptr);
}

ItemScrollSwitcher* ItemScrollSwitcher::create(const e2d::Size& size, const e2d::Vec2& offset, float spacing,
                                               float centreScale, e2d::SpriteFrame* back, int inset,
                                               e2d::SpriteFrame* mask) {
    return e2d::createAutoreleased<ItemScrollSwitcher>(size, offset, spacing, centreScale, back, inset, mask);
}

ItemScrollSwitcher* ItemScrollSwitcher::create(const e2d::Size& size, const e2d::Vec2& offset, float spacing,
                                               float centreScale, const std::string& back, int inset,
                                               const std::string& mask) {
    return create(size, offset, spacing, centreScale, frameOrNull(back), inset, frameOrNull(mask));
}

ItemScrollSwitcher::~ItemScrollSwitcher() = default;

bool ItemScrollSwitcher::init(const e2d::Size& size, const e2d::Vec2& offset, float spacing,
                              float centreScale, e2d::SpriteFrame* back, int inset, e2d::SpriteFrame* mask) {
    // Both feed divisions; a zero or negative one would make the row's geometry meaningless.
    if (!(spacing > 0.0f) || !(centreScale > 0.0f)) {
        e2d::logError("scroll switcher: spacing %g and centre scale %g must be above zero", spacing,
                      centreScale);
        return false;
    }
    if (!ShiningS9Sprite::init(back, size)) return false;

    // The inset is the total taken from each dimension: 20 off a width of 600 leaves -290 to 290
    // around the clipper's origin, which sits at the middle of the box.
    const float clipWidth = std::max(0.0f, size.width - inset);
    const float clipHeight = std::max(0.0f, size.height - inset);
    _clipper = ClipRectNode::create(e2d::Rect(-clipWidth * 0.5f, -clipHeight * 0.5f, clipWidth, clipHeight));
    _clipper->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(_clipper, -1);
    if (mask) {
        e2d::Scale9Sprite* maskSprite = e2d::Scale9Sprite::createWithSpriteFrame(mask);
        if (maskSprite) {
            maskSprite->setContentSize(size);
            maskSprite->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
            _clipper->addChild(maskSprite, -1);
        }
    }
    _contentNode = e2d::Node::create();
    _restOffset = offset;
    _contentNode->setPosition(offset);
    _clipper->addChild(_contentNode);

    _spacing = spacing;
    _centreScale = centreScale;
    // The distance between the centre page and its neighbour, half of each one's scaled width:
    // spacing 100 and centre scale 1.5 give 125.
    _centreDistance = spacing * (centreScale + 1.0f) * 0.5f;
    // At least one page on each side, or a row whose window leaves no room there could never move.
    _keepLeft = std::max(1, static_cast<int>(std::trunc((offset.x + size.width * 0.5f) / spacing)) + 1);
    // With width 600, spacing 200 and no offset each side gets trunc(1.5) + 1 = 2 pages; an offset
    // of 100 to the right makes it 3 on the left and 2 on the right.
    _keepRight = std::max(1, static_cast<int>(std::trunc((size.width * 0.5f - offset.x) / spacing)) + 1);
    _selectedIndex = 0;
    _unitCount = 0;

    listenToTouches(
        this, [this](e2d::Touch* touch) { return touchBegan(touch); },
        [this](e2d::Touch* touch) { touchMoved(touch); }, [this](e2d::Touch* touch) { touchEnded(touch); });
    return true;
}

void ItemScrollSwitcher::setSwallowTouches(bool swallow) {
    ItemControl::setSwallowTouches(swallow);
}

void ItemScrollSwitcher::setOnUnitSelected(SelectedCallback callback) {
    // notifySelected calls the function without testing it, so an empty one becomes a call that
    // does nothing.
    _onUnitSelected = callback ? std::move(callback) : [](int) {};
}

void ItemScrollSwitcher::onExit() {
    cancelScrollControl();
    // The listener's callbacks capture this, so it is taken out while the switcher still has its
    // place in the scene.
    stopListeningToTouches(this);
    ShiningS9Sprite::onExit();
}

// The stage of the motion is not stored anywhere else: which step is scheduled is the state, so
// each change of stage must unschedule the old step.
bool ItemScrollSwitcher::isDragging() const {
    return isScheduled(kSpeedStep);
}

bool ItemScrollSwitcher::isCoasting() const {
    return isScheduled(kSlowDownStep);
}

bool ItemScrollSwitcher::isSnapping() const {
    return isScheduled(kSnapStep);
}

void ItemScrollSwitcher::cancelScrollControl() {
    unschedule(kSpeedStep);
    unschedule(kSlowDownStep);
    unschedule(kSnapStep);
    _speed = 0.0f;
    // Later moves and the end of the same touch no longer match and are ignored, so they cannot
    // restart the motion.
    _currentTouch.reset();
}

void ItemScrollSwitcher::forgetUnits() {
    _leftmostUnit = _rightmostUnit = _centreUnit = nullptr;
}

// Splits the pages around the selected one; a side short of pages gives its share to the other.
// With 10 pages and 2 kept on each side, index 0 gives 0 and 4, index 5 gives 2 and 2, index 9
// gives 4 and 0. The sum is the same for every index, which lets selectUnit reuse the existing
// nodes.
void ItemScrollSwitcher::sideCounts(int& left, int& right) const {
    const int sides = std::min(_keepLeft + _keepRight, _unitCount - 1);
    const int available = _unitCount - _selectedIndex - 1;
    const int quota = _selectedIndex < _keepLeft ? sides - _selectedIndex : _keepRight;
    right = std::min(available, quota);
    left = available < quota ? sides - available : std::min(_selectedIndex, _keepLeft);
}

void ItemScrollSwitcher::notifySelected() {
    // Runs a copy, so the callback may set another one while it is running. The centre page is
    // read afterwards, in case the callback changed the row.
    SelectedCallback run = _onUnitSelected;
    run(_selectedIndex);
    if (_centreUnit) _centreUnit->selectUnit();
}

void ItemScrollSwitcher::insertUnits(int count, const UnitFactory& factory) {
    cancelScrollControl();
    // The row's pointers do not own the pages, so they are cleared before the nodes are removed.
    forgetUnits();
    _contentNode->removeAllChildren();
    _unitCount = count;
    if (count < 1) return;
    // The selection survives a rebuild as far as it fits: index 7 in a new row of 5 becomes 4.
    _selectedIndex = std::clamp(_selectedIndex, 0, count - 1);

    auto make = [&factory]() {
        ItemScrollUnit* unit = factory ? factory() : nullptr;
        if (!unit) {
            // A blank page keeps the row whole; the index bookkeeping depends on every node existing.
            e2d::logError("scroll switcher: the page factory gave no page");
            unit = ItemScrollUnit::create();
        }
        return unit;
    };

    _centreUnit = make();
    _centreUnit->setScale(_centreScale);
    _centreUnit->setPosition(0.0f, 0.0f);
    _contentNode->addChild(_centreUnit);
    _centreUnit->resetUnit(_selectedIndex);
    _leftmostUnit = _rightmostUnit = _centreUnit;

    int left = 0;
    int right = 0;
    sideCounts(left, right);
    for (int i = 0; i < left; ++i) {
        ItemScrollUnit* unit = make();
        unit->setPosition(-_centreDistance - i * _spacing, 0.0f);
        _contentNode->addChild(unit);
        // Both directions are linked, because moveUnits and resetUnitPosition walk the row either
        // way.
        unit->setRightUnit(_leftmostUnit);
        _leftmostUnit->setLeftUnit(unit);
        _leftmostUnit = unit;
        unit->resetUnit(_selectedIndex - i - 1);
    }
    for (int i = 0; i < right; ++i) {
        ItemScrollUnit* unit = make();
        unit->setPosition(_centreDistance + i * _spacing, 0.0f);
        _contentNode->addChild(unit);
        unit->setLeftUnit(_rightmostUnit);
        _rightmostUnit->setRightUnit(unit);
        _rightmostUnit = unit;
        unit->resetUnit(_selectedIndex + i + 1);
    }
    notifySelected();
    shakeMotion();
}

void ItemScrollSwitcher::selectUnit(int index) {
    cancelScrollControl();
    // Without a row the index is kept as given, and insertUnits clamps it when the pages arrive.
    _selectedIndex = index;
    if (_unitCount < 1 || !_leftmostUnit) return;
    _selectedIndex = std::clamp(_selectedIndex, 0, _unitCount - 1);
    int left = 0;
    int right = 0;
    sideCounts(left, right);
    int i = 0;
    // No node is made or moved in the list; the pages are numbered afresh from the left end, and
    // the one with `left` pages before it becomes the centre. resetUnitPosition then places the
    // others around it.
    for (ItemScrollUnit* unit = _leftmostUnit; unit && i <= left + right; unit = unit->getRightUnit(), ++i) {
        unit->resetUnit(_selectedIndex - left + i);
        if (i == left) {
            _centreUnit = unit;
            unit->setPositionX(0.0f);
            unit->setScale(_centreScale);
        } else {
            unit->setScale(1.0f);
        }
    }
    resetUnitPosition();
    notifySelected();
    shakeMotion();
}

void ItemScrollSwitcher::moveUnits(float dx) {
    if (!_centreUnit) return;
    // The centre page runs ahead of the finger by the centre scale: at 1.5 a drag of 10 moves it
    // 15.
    dx *= _centreScale;
    const int before = _selectedIndex;
    _centreUnit->setPositionX(_centreUnit->getPositionX() + dx);
    // The centre role changes hands halfway. With a centre distance of 125 the limit is 62.5: a
    // page at 60 moved by 3 reaches 63, and its left neighbour goes from -65 to -62 and takes
    // over. The neighbour needs its own shift because it still has the position of the last
    // layout.
    const float limit = _centreDistance * 0.5f;
    if (dx > 0.0f) {
        while (_centreUnit->getPositionX() > limit) {
            ItemScrollUnit* next = _centreUnit->getLeftUnit();
            if (!next) {
                // At the end of the row the page stops at the limit and the speed is dropped, so
                // the row goes on to snap back instead of coasting.
                _centreUnit->setPositionX(limit);
                _speed = 0.0f;
                break;
            }
            _centreUnit = next;
            --_selectedIndex;
            next->setPositionX(next->getPositionX() + dx);
        }
        // Refills the side the row is moving away from, taking nodes off the right end until
        // enough are left there or page 0 has a node. The last test keeps a lone node from being
        // linked to itself. The moved node has no new position yet; resetUnitPosition gives it
        // one.
        while (_centreUnit->checkDistanceRight(_rightmostUnit) > _keepRight &&
               _leftmostUnit->getCurrentIndex() > 0 && _rightmostUnit->getLeftUnit()) {
            ItemScrollUnit* moved = _rightmostUnit;
            _rightmostUnit = moved->getLeftUnit();
            _rightmostUnit->setRightUnit(nullptr);
            moved->setLeftUnit(nullptr);
            moved->setRightUnit(_leftmostUnit);
            _leftmostUnit->setLeftUnit(moved);
            // Read before _leftmostUnit changes, since the moved node still carries its old index.
            const int index = _leftmostUnit->getCurrentIndex() - 1;
            _leftmostUnit = moved;
            moved->resetUnit(index);
        }
    } else if (dx < 0.0f) {
        while (_centreUnit->getPositionX() < -limit) {
            ItemScrollUnit* next = _centreUnit->getRightUnit();
            if (!next) {
                _centreUnit->setPositionX(-limit);
                _speed = 0.0f;
                break;
            }
            _centreUnit = next;
            ++_selectedIndex;
            next->setPositionX(next->getPositionX() + dx);
        }
        while (_centreUnit->checkDistanceLeft(_leftmostUnit) > _keepLeft &&
               _rightmostUnit->getCurrentIndex() < _unitCount - 1 && _leftmostUnit->getRightUnit()) {
            ItemScrollUnit* moved = _leftmostUnit;
            _leftmostUnit = moved->getRightUnit();
            _leftmostUnit->setLeftUnit(nullptr);
            moved->setRightUnit(nullptr);
            moved->setLeftUnit(_rightmostUnit);
            _rightmostUnit->setRightUnit(moved);
            const int index = _rightmostUnit->getCurrentIndex() + 1;
            _rightmostUnit = moved;
            moved->resetUnit(index);
        }
    }
    resetUnitPosition();
    // One call per move, with the final index, even if several pages were crossed.
    if (_selectedIndex != before) notifySelected();
}

void ItemScrollSwitcher::resetUnitPosition() {
    if (!_centreUnit) return;
    const float x = _centreUnit->getPositionX();
    const float near = std::min(std::fabs(x), _centreDistance);
    // The scale falls evenly from the centre scale at x = 0 to 1 at the centre distance. With
    // spacing 100, centre scale 1.5 and x = 50 it is 1.3 and the incoming page gets 1.2; their sum
    // stays 2.5, so the two stay 125 apart.
    const float scale = 1.0f + (_centreDistance - near) / _centreDistance * (_centreScale - 1.0f);
    for (ItemScrollUnit* unit = _leftmostUnit; unit; unit = unit->getRightUnit())
        unit->setScale(1.0f);
    _centreUnit->setScale(scale);
    // The page coming toward the centre grows as much as the centre one shrinks.
    ItemScrollUnit* incoming = x > 0.0f   ? _centreUnit->getLeftUnit()
                               : x < 0.0f ? _centreUnit->getRightUnit()
                                          : nullptr;
    if (incoming) incoming->setScale(_centreScale + 1.0f - scale);

    // Placed outward from the centre, after all scales are set, because each position needs both
    // scales and the inner page's new position.
    for (ItemScrollUnit* unit = _centreUnit->getRightUnit(); unit; unit = unit->getRightUnit()) {
        ItemScrollUnit* inner = unit->getLeftUnit();
        unit->setPositionX(inner->getPositionX() + _spacing * (unit->getScale() + inner->getScale()) * 0.5f);
    }
    for (ItemScrollUnit* unit = _centreUnit->getLeftUnit(); unit; unit = unit->getLeftUnit()) {
        ItemScrollUnit* inner = unit->getRightUnit();
        unit->setPositionX(inner->getPositionX() - _spacing * (unit->getScale() + inner->getScale()) * 0.5f);
    }
}

void ItemScrollSwitcher::confirmMotion(float dt) {
    if (!_centreUnit) {
        unschedule(kSnapStep);
        return;
    }
    // Per frame, not per second: the snap is a fixed number of frames from any distance.
    float x = _centreUnit->getPositionX() * kSnap;
    // Closer than one unit the page is put exactly at 0, which also gives it the full centre
    // scale. From 50 this takes 96 steps, from 10 it takes 57.
    if (x * x < 1.0f) {
        unschedule(kSnapStep);
        x = 0.0f;
    }
    _centreUnit->setPositionX(x);
    resetUnitPosition();
}

void ItemScrollSwitcher::shakeMotion() {
    // The targets are absolute, so a shake cut short by the next one still ends at the rest
    // offset. Only the content node moves, which leaves the pages' own positions alone.
    _contentNode->stopAllActions();
    _contentNode->runAction(e2d::Sequence::create(
        e2d::EaseSineOut::create(e2d::MoveTo::create(0.1f, _restOffset + e2d::Vec2(-2.0f, 0.0f))),
        e2d::EaseSineIn::create(e2d::MoveTo::create(0.2f, _restOffset + e2d::Vec2(4.0f, 0.0f))),
        e2d::EaseSineOut::create(e2d::MoveTo::create(0.2f, _restOffset))));
}

e2d::Vec2 ItemScrollSwitcher::getSpeedPosition(const e2d::Vec2& point) {
    return convertToNodeSpace(point);
}

bool ItemScrollSwitcher::inBox(e2d::Touch* touch) const {
    const e2d::Vec2 p = e2d::convertTouchToNodeSpace(touch, this);
    return p.x >= 0.0f && p.x <= _contentSize.width && p.y >= 0.0f && p.y <= _contentSize.height;
}

bool ItemScrollSwitcher::touchBegan(e2d::Touch* touch) {
    if (_unitCount < _minimumCount || !inBox(touch)) return false;
    _currentTouch = touch;
    _speed = 0.0f;
    // Equal values make the first step's move zero, so the row does not jump to the finger.
    _currentX = _previousX = getSpeedPosition(touch->getLocation()).x;
    unschedule(kSnapStep);
    unschedule(kSlowDownStep);
    schedule([this](float dt) { speedStep(dt); }, kSpeedStep);
    return true;
}

void ItemScrollSwitcher::touchMoved(e2d::Touch* touch) {
    if (!touch || touch != _currentTouch.get()) return;
    if (!inBox(touch)) {
        // Leaving the box ends the drag as lifting the finger would; coming back does not resume
        // it.
        touchEnded(touch);
        return;
    }
    // Only recorded here: speedStep applies all the movement of a frame at once.
    _currentX = getSpeedPosition(touch->getLocation()).x;
}

void ItemScrollSwitcher::touchEnded(e2d::Touch* touch) {
    if (!touch || touch != _currentTouch.get()) return;
    _currentTouch.reset();
    unschedule(kSpeedStep);
    schedule([this](float dt) { slowDownStep(dt); }, kSlowDownStep);
}

void ItemScrollSwitcher::speedStep(float dt) {
    const float delta = _currentX - _previousX;
    _previousX = _currentX;
    // A frame too short to measure keeps the earlier speed, while a finger held still gives 0, so
    // letting go then does not throw the row.
    if (dt > kMinSpeedDt) _speed = delta / dt;
    moveUnits(delta);
}

void ItemScrollSwitcher::slowDownStep(float dt) {
    moveUnits(dt * _speed);
    _speed *= kSlowDown;
    // Coasting ends below one spacing per second. With spacing 100 a throw at 1000 gets there
    // after 28 steps; a speed of 0, from a still finger or the row's end, goes to the snap at
    // once.
    if (_speed * _speed < _spacing * _spacing) {
        unschedule(kSlowDownStep);
        schedule([this](float step) { confirmMotion(step); }, kSnapStep);
    }
}
