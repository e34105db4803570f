#pragma once
// A horizontal pager: a clipped window in which the player drags a row of pages left and right. The
// drag keeps its speed after the finger lifts, slows down, and the nearest page snaps into the centre.
//
// Only the pages near the centre exist as nodes (how many follows from the window, the offset and the
// spacing); moving through a longer row recycles the node that falls off one end to the other end
// with a new index. The on-unit-selected callback reports the index of the page that comes to the
// centre; the row cannot be dragged past half the centre distance at either end. Leaving the scene
// removes the touch listener for good. Main thread only.

#include <functional>

#include "Effects/ShiningS9Sprite.h"
#include "UI/ItemControl.h"
#include "engine/base/Ref.h"

namespace e2d {
class SpriteFrame;
class Touch;
}  // namespace e2d

class ClipRectNode;
class ItemScrollUnit;

class ItemScrollSwitcher : public ShiningS9Sprite, public ItemControl {
  public:
    using UnitFactory = std::function<ItemScrollUnit*()>;
    using SelectedCallback = std::function<void(int)>;

    // Without back or mask pictures.
    static ItemScrollSwitcher* create(const e2d::Size& size, const e2d::Vec2& offset, float spacing,
                                      float centreScale);
    // A back frame (by frame or name), the clip inset and a mask frame (null or empty for none).
    static ItemScrollSwitcher* create(const e2d::Size& size, const e2d::Vec2& offset, float spacing,
                                      float centreScale, e2d::SpriteFrame* back, int inset,
                                      e2d::SpriteFrame* mask);
    static ItemScrollSwitcher* create(const e2d::Size& size, const e2d::Vec2& offset, float spacing,
                                      float centreScale, const std::string& back, int inset,
                                      const std::string& mask);

    virtual void moveUnits(float dx);
    virtual void resetUnitPosition();
    // One frame of the snap into the centre.
    virtual void confirmMotion(float dt);
    virtual void shakeMotion();
    virtual e2d::Vec2 getSpeedPosition(const e2d::Vec2& point);
    virtual bool init(const e2d::Size& size, const e2d::Vec2& offset, float spacing, float centreScale,
                      e2d::SpriteFrame* back, int inset, e2d::SpriteFrame* mask);
    virtual void selectUnit(int index);
    // Rebuilds the row with `count` pages around the selected index; the factory makes the nodes.
    virtual void insertUnits(int count, const UnitFactory& factory);

    void setOnUnitSelected(SelectedCallback callback);
    // Sets the selected index without moving anything.
    void setOriginConfirm(int index) { _selectedIndex = index; }
    // Stops the speed, slow-down and snap steps and forgets the touch.
    void cancelScrollControl();
    void setSwallowTouches(bool swallow) override;

    int getSelectedIndex() const { return _selectedIndex; }
    int getUnitCount() const { return _unitCount; }
    int getKeptLeft() const { return _keepLeft; }
    int getKeptRight() const { return _keepRight; }
    float getCentreDistance() const { return _centreDistance; }
    float getSpeed() const { return _speed; }
    ItemScrollUnit* getCentreUnit() const { return _centreUnit; }
    ItemScrollUnit* getLeftmostUnit() const { return _leftmostUnit; }
    ItemScrollUnit* getRightmostUnit() const { return _rightmostUnit; }
    e2d::Node* getContentNode() const { return _contentNode; }
    ClipRectNode* getClipper() const { return _clipper; }
    bool isDragging() const;
    bool isCoasting() const;
    bool isSnapping() const;

    void onExit() override;

    ItemScrollSwitcher() = default;
    ~ItemScrollSwitcher() override;

  private:
    // The plain nine-slice forms, still there for the base class's own use.
    bool init(e2d::SpriteFrame* frame, const e2d::Size& size) override {
        return ShiningS9Sprite::init(frame, size);
    }
    bool init(e2d::SpriteFrame* frame, const e2d::Size& size, const e2d::Rect& capInsets) override {
        return ShiningS9Sprite::init(frame, size, capInsets);
    }
    bool touchBegan(e2d::Touch* touch);
    void touchMoved(e2d::Touch* touch);
    void touchEnded(e2d::Touch* touch);
    bool inBox(e2d::Touch* touch) const;
    void speedStep(float dt);
    void slowDownStep(float dt);
    void forgetUnits();
    // Left and right page counts around the selected index, as the row is built.
    void sideCounts(int& left, int& right) const;
    void notifySelected();

    int _minimumCount = 1;
    e2d::RefPtr<e2d::Touch> _currentTouch;
    ClipRectNode* _clipper = nullptr;   // a child
    e2d::Node* _contentNode = nullptr;  // a child of the clipper
    e2d::Vec2 _restOffset;
    float _centreScale = 1.0f;
    float _spacing = 1.0f;
    float _centreDistance = 1.0f;
    int _keepLeft = 1;
    int _keepRight = 1;
    int _selectedIndex = 0;
    int _unitCount = 0;
    ItemScrollUnit* _leftmostUnit = nullptr;
    ItemScrollUnit* _rightmostUnit = nullptr;
    ItemScrollUnit* _centreUnit = nullptr;
    float _currentX = 0.0f;
    float _previousX = 0.0f;
    float _speed = 0.0f;
    SelectedCallback _onUnitSelected = [](int) {};
};
