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
        // An element made during an update is past the end of that update's walk.
        _elements.push_back(Element{target, {}, 0, 0, paused, false});
        _index[target] = _elements.size() - 1;
        target->retain();
        e = &_elements.back();
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
    if (_updating && e->stamp != _updateCount) {
        e->stamp = _updateCount;
        e->runnable = e->actions.size();
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // A running action knows its target. One stopped by hand while it is still here has forgotten
    // it and is looked for among all targets.
    auto removeFrom = [&](size_t index) {
        const auto& actions = _elements[index].actions;
        auto slot = std::find(actions.begin(), actions.end(), action);
        if (slot == actions.end()) return false;
        removeSlot(index, static_cast<size_t>(slot - actions.begin()));
        return true;
    };
    if (Node* target = action->getTarget()) {
        auto it = _index.find(target);
        if (it != _index.end()) removeFrom(it->second);
    } else {
        for (size_t i = 0; i < _elements.size(); ++i) {
            if (!_elements[i].dead && removeFrom(i)) break;
        }
    }
    if (!_updating && _needsCompact) compact();
}

void ActionManager::removeSlot(size_t element, size_t slot) {
    Action* action = _elements[element].actions[slot];
    _elements[element].actions[slot] = nullptr;
    _holes.push_back(element);
    _needsCompact = true;
    action->stop();
    action->release();
    // Stopping and releasing run other code; look at the element afresh.
    Element& e = _elements[element];
    if (!e.dead && std::all_of(e.actions.begin(), e.actions.end(), [](Action* a) { return !a; })) {
        if (Node* target = dropElement(element)) target->release();
    }
}

Node* ActionManager::dropElement(size_t element) {
    Element& e = _elements[element];
    Node* target = e.target;
    e.dead = true;
    ++_deadCount;
    _needsCompact = true;
    _index.erase(target);
    // Inside an update the target's own step may still be running; it stays alive until the end.
    if (_updating) {
        _releaseAfterUpdate.push_back(target);
        return nullptr;
    }
    return target;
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
    auto it = _index.find(target);
    if (it == _index.end()) return;
    const size_t index = it->second;
    std::vector<Action*> actions(_elements[index].actions.begin(), _elements[index].actions.end());
    _elements[index].actions.clear();
    Node* release = dropElement(index);
    for (Action* a : actions) {
        if (!a) continue;
        a->stop();
        a->release();
    }
    if (!_updating && _needsCompact) compact();
    // Last: releasing may destroy the target.
    if (release) release->release();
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
    if (++_updateCount == 0) _updateCount = 1;  // 0 is the stamp of elements never stamped
    const size_t count = _elements.size();
    // Actions added during this frame wait for the next one, whichever target they go to: addAction
    // notes how many a target had before (see Element::stamp). Counting a target's actions only when
    // its turn comes would run an action that an earlier target's step added to a later target in this
    // same frame, a frame ahead of one added to an earlier target.
    for (size_t i = 0; i < count; ++i) {
        prefetchAhead(i, count);
        const unsigned changesBefore = Action::partChanges();
        if (_elements[i].dead || _elements[i].paused) continue;
        const size_t actionCount =
            _elements[i].stamp == _updateCount ? _elements[i].runnable : _elements[i].actions.size();
        for (size_t k = 0; k < actionCount; ++k) {
            if (_elements[i].dead || _elements[i].paused) break;
            Action* action = _elements[i].actions[k];
            if (!action) continue;
            action->retain();
            action->step(dt);
            // The step may have removed the action or the whole target.
            bool stillHere =
                !_elements[i].dead && k < _elements[i].actions.size() && _elements[i].actions[k] == action;
            if (stillHere && action->isDone()) removeSlot(i, k);
            action->release();
        }
        // Taken again only when the tree changed shape (or another action came first).
        Element& e = _elements[i];
        const Action* first = e.dead || e.actions.empty() ? nullptr : e.actions[0];
        if (Action::partChanges() != changesBefore || first != e.partsOf) rememberParts(e, first);
    }
    _updating = false;
    if (_needsCompact) compact();
    std::vector<Node*> releases;
    releases.swap(_releaseAfterUpdate);
    // Releasing a target may destroy it, which calls back into removeAllActionsFromTarget.
    for (Node* t : releases)
        t->release();
}

// A big scene's walk is bound by memory: each target's action tree is a chain of objects, each found
// through the one before. The objects of the target two places on, as its step found them last
// frame, are fetched all at once while this one is stepped, so that its tree is not waited for one
// pointer at a time. (One place on leaves too little time for the fetches; three or more measured
// slower, as the fetches then push out what is still needed.)
void ActionManager::prefetchAhead(size_t i, size_t count) const {
    constexpr size_t kAhead = 2;
    if (i + kAhead >= count) return;
    const Element& e = _elements[i + kAhead];
    prefetchObject(e.target);
    if (!e.actions.empty() && e.actions[0]) prefetchObject(e.actions[0]);
    for (int k = 0; k < e.partCount; ++k)
        prefetchObject(e.parts[k]);
}

void ActionManager::rememberParts(Element& e, const Action* first) {
    e.partsOf = first;
    e.partCount = first && first->hasParts() ? uint8_t(first->collectParts(e.parts, Element::kParts)) : 0;
}

void ActionManager::compact() {
    _needsCompact = false;
    // Only the elements that lost actions have cleared slots; a finished action in a big scene must
    // not cost a pass over every target.
    for (size_t i : _holes) {
        if (i >= _elements.size()) continue;
        _elements[i].actions.eraseIf([](const Action* a) { return a == nullptr; });
    }
    _holes.clear();
    // Dead elements are skipped until there are enough of them to be worth a pass.
    if (_deadCount == 0 || (_deadCount < 64 && _deadCount * 4 < _elements.size())) return;
    auto firstDead =
        std::find_if(_elements.begin(), _elements.end(), [](const Element& e) { return e.dead; });
    const size_t from = static_cast<size_t>(firstDead - _elements.begin());
    _elements.erase(std::remove_if(firstDead, _elements.end(), [](const Element& e) { return e.dead; }),
                    _elements.end());
    for (size_t i = from; i < _elements.size(); ++i)
        _index.find(_elements[i].target)->second = i;
    _deadCount = 0;
}

}  // namespace e2d
