/*
 * Holds a page's index and neighbour links, passes index changes and selection to replaceable
 * callbacks, and counts steps along the links.
 */
#include "UI/ItemScrollUnit.h"

#include "engine/base/Ref.h"

ItemScrollUnit* ItemScrollUnit::create() {
    return e2d::createAutoreleased<ItemScrollUnit>();
}

void ItemScrollUnit::resetUnit(int index) {
    if (index == _currentIndex) return;
    _currentIndex = index;
    // Runs a copy, so a callback that replaces itself does not destroy the function being run.
    ResetCallback run = _onUnitReset;
    run(index);
}

void ItemScrollUnit::selectUnit() {
    SelectedCallback run = _onSelected;
    run();
}

void ItemScrollUnit::doResetUnit() {
    const int index = _currentIndex;
    // Gets past the equality check in resetUnit; a page still at -1 gets no callback.
    _currentIndex = -1;
    resetUnit(index);
}

void ItemScrollUnit::setOnUnitReset(ResetCallback callback) {
    _onUnitReset = callback ? std::move(callback) : [](int) {};
}

void ItemScrollUnit::setOnSelectedUnit(SelectedCallback callback) {
    _onSelected = callback ? std::move(callback) : [] {};
}

int ItemScrollUnit::checkDistanceRight(const ItemScrollUnit* unit) const {
    int steps = 0;
    for (const ItemScrollUnit* at = this; at; at = at->_right, ++steps)
        if (at == unit) return steps;
    // With two right neighbours, a missing unit gives 3 - 1 = 2, the same as the last neighbour.
    return steps - 1;
}

int ItemScrollUnit::checkDistanceLeft(const ItemScrollUnit* unit) const {
    int steps = 0;
    for (const ItemScrollUnit* at = this; at; at = at->_left, ++steps)
        if (at == unit) return steps;
    return steps - 1;
}
