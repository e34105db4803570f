/*
 * Moves a panel's groups as one and holds back touches meanwhile. init comes first, since addGroup
 * attaches to the panel stored there, and slide needs at least one group, because the last group's
 * move is what lifts the blocker.
 */
#include "Flight/FlightPanelFrame.h"

#include "engine/action/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

FlightPanelFrame::~FlightPanelFrame() {
    if (_blocker) _blocker->release();
}

void FlightPanelFrame::init(e2d::Node* panel) {
    _panel = panel;
    _blocker = e2d::EventListenerTouchOneByOne::create();
    // This reference keeps the pointer valid after removeBlocker takes the listener off the
    // dispatcher; the destructor gives it up.
    _blocker->retain();
    _blocker->setSwallowTouches(true);
    // Returning true claims the touch, without which nothing would be swallowed.
    _blocker->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return true; };
    _blocker->setEnabled(false);
    panel->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_blocker, panel);
}

e2d::Node* FlightPanelFrame::addGroup(const e2d::Vec2& shown, const e2d::Vec2& hidden) {
    e2d::Node* group = e2d::Node::create();
    group->setPosition(hidden);
    _panel->addChild(group, -1);
    _groups.push_back({group, shown, hidden});
    return group;
}

void FlightPanelFrame::setBlocking(bool blocking) {
    if (_blocker) _blocker->setEnabled(blocking);
}

bool FlightPanelFrame::isBlocking() const {
    return _blocker && _blocker->isEnabled();
}

void FlightPanelFrame::removeBlocker() {
    if (_blocker && _panel) _panel->getEventDispatcher()->removeEventListener(_blocker);
}

void FlightPanelFrame::slide(bool in, const std::function<void()>& arrived) {
    setBlocking(true);
    for (e2d::Node* node : _fading) {
        node->stopAllActions();
        node->runAction(e2d::FadeTo::create(kSlideSeconds, in ? 255 : 0));
    }
    for (size_t i = 0; i < _groups.size(); ++i) {
        const Group& group = _groups[i];
        // A slide started during another takes over from where the groups stand, and the
        // interrupted slide's `arrived` never runs.
        group.node->stopAllActions();
        e2d::FiniteTimeAction* move =
            e2d::EaseSineOut::create(e2d::MoveTo::create(kSlideSeconds, in ? group.shown : group.hidden));
        // All moves last equally long, so one callback serves for all; with three groups it sits
        // on index 2.
        if (i + 1 == _groups.size()) {
            move = e2d::Sequence::create(move, e2d::CallFunc::create([this, arrived] {
                                             setBlocking(false);
                                             if (arrived) arrived();
                                         }));
        }
        group.node->runAction(move);
    }
    if (in && _panel) _panel->setVisible(true);
}
