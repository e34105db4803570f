#pragma once
// One page node of the scroll switcher. The switcher keeps only a few of them and renumbers them as
// the row moves; a page learns its new index through the on-unit-reset callback (only when the index
// changes, or on doResetUnit for a refresh) and that it came to the centre through on-selected.
// Neighbours are not owned; the switcher links them into one row.

#include <functional>

#include "UI/SmartNode.h"

class ItemScrollUnit : public SmartNode {
  public:
    using ResetCallback = std::function<void(int)>;
    using SelectedCallback = std::function<void()>;

    static ItemScrollUnit* create();

    // Stores the index and calls the on-unit-reset callback, unless the index is the current one.
    virtual void resetUnit(int index);
    virtual void selectUnit();
    // Calls the on-unit-reset callback again for the current index.
    void doResetUnit();
    int getCurrentIndex() const { return _currentIndex; }

    void setOnUnitReset(ResetCallback callback);
    void setOnSelectedUnit(SelectedCallback callback);

    ItemScrollUnit* getLeftUnit() const { return _left; }
    ItemScrollUnit* getRightUnit() const { return _right; }
    void setLeftUnit(ItemScrollUnit* unit) { _left = unit; }
    void setRightUnit(ItemScrollUnit* unit) { _right = unit; }

    // Steps along the right (left) neighbours to reach the unit: 0 for itself, the whole length of
    // that side when it is not there.
    int checkDistanceRight(const ItemScrollUnit* unit) const;
    int checkDistanceLeft(const ItemScrollUnit* unit) const;

    ItemScrollUnit() = default;

  private:
    int _currentIndex = -1;
    ItemScrollUnit* _left = nullptr;
    ItemScrollUnit* _right = nullptr;
    ResetCallback _onUnitReset = [](int) {};
    SelectedCallback _onSelected = [] {};
};
