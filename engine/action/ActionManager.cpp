#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace e2d {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = _index.find(target);
    if (it == _index.end()) return nullptr;
    Element& e = _elements[it->second];
    return e.dead ? nullptr : &e;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _index.find(target);
    if (it == _index.end()) return nullptr;
    const Element& e = _elements[it->second];
    return e.dead ? nullptr : &e;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        _elements.push_back(Element{target, {}, 0, paused, false});
        _index[target] = _elements.size() - 1;
        target->retain();
        e = &_elements.back();
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Element* e = find(target);
    if (!e) return;
    for (Action*& a : e->actions) {
        if (a == action) {
            a = nullptr;
            _needsCompact = true;
            action->stop();
            action->release();
            break;
        }
    }
    if (!_updating) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) {
            removeAction(a);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    std::vector<Action*> matching;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) matching.push_back(a);
    }
    for (Action* a : matching)
        removeAction(a);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* e = find(target);
    if (!e) return;
    std::vector<Action*> actions;
    actions.swap(e->actions);
    Node* t = e->target;
    e->dead = true;
    _index.erase(target);
    _needsCompact = true;
    for (Action* a : actions) {
        if (!a) continue;
        a->stop();
        a->release();
    }
    t->release();
    if (!_updating) compact();
}

void ActionManager::removeAllActions() {
    std::vector<const Node*> targets;
    for (const Element& e : _elements) {
        if (!e.dead) targets.push_back(e.target);
    }
    for (const Node* t : targets)
        removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(
        std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    const Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(),
                                             [tag](Action* a) { return a && a->getTag() == tag; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Element& e : _elements) {
        if (!e.dead) n += getNumberOfRunningActionsInTarget(e.target);
    }
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    _updating = true;
    const size_t count = _elements.size();
    // Actions added during this frame wait for the next one, whichever target they go to. Counting a
    // target's actions only when its turn comes would run an action that an earlier target's step
    // added to a later target in this same frame, a frame ahead of one added to an earlier target.
    for (size_t i = 0; i < count; ++i)
        _elements[i].runnable = _elements[i].actions.size();
    for (size_t i = 0; i < count; ++i) {
        if (_elements[i].dead || _elements[i].paused) continue;
        const size_t actionCount = _elements[i].runnable;
        for (size_t k = 0; k < actionCount; ++k) {
            if (_elements[i].dead || _elements[i].paused) break;
            Action* action = _elements[i].actions[k];
            if (!action) continue;
            action->retain();
            action->step(dt);
            // The step may have removed the action or the whole target.
            bool stillHere =
                !_elements[i].dead && k < _elements[i].actions.size() && _elements[i].actions[k] == action;
            if (stillHere && action->isDone()) {
                _elements[i].actions[k] = nullptr;
                _needsCompact = true;
                action->stop();
                action->release();
            }
            action->release();
        }
    }
    _updating = false;
    if (_needsCompact) compact();
}

void ActionManager::compact() {
    _needsCompact = false;
    std::vector<Node*> releaseTargets;
    for (Element& e : _elements) {
        e.actions.erase(std::remove(e.actions.begin(), e.actions.end(), nullptr), e.actions.end());
        if (!e.dead && e.actions.empty()) {
            e.dead = true;
            releaseTargets.push_back(e.target);
        }
    }
    _elements.erase(
        std::remove_if(_elements.begin(), _elements.end(), [](const Element& e) { return e.dead; }),
        _elements.end());
    _index.clear();
    for (size_t i = 0; i < _elements.size(); ++i)
        _index[_elements[i].target] = i;
    // Releasing a target may destroy it, which calls back into removeAllActionsFromTarget.
    for (Node* t : releaseTargets)
        t->release();
}

}  // namespace e2d
