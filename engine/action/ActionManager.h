#pragma once
// Runs the actions of every node, once a frame, in the order they were added.
// Actions are retained while they run, and so are their targets. Adding and removing actions,
// including the one being stepped, is safe from inside an action's step.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/action/SmallVector.h"
#include "engine/base/Ref.h"

namespace e2d {

class Action;
class Node;

class ActionManager : public Ref {
  public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

  private:
    struct Element {
        Node* target = nullptr;
        // Most targets run one or two actions at a time; those stay inside the element.
        SmallVector<Action*, 2> actions;  // nullptr = removed during this frame
        // When actions arrive during an update: how many were there before, in the update `stamp`
        // counts. Those beyond wait for the next frame.
        size_t runnable = 0;
        unsigned stamp = 0;
        bool paused = false;
        bool dead = false;
        // What the first action's last step touched below it (Action::collectParts), fetched when
        // this element comes near in the next update.
        uint8_t partCount = 0;
        static constexpr int kParts = 7;
        const void* parts[kParts] = {};
        const Action* partsOf = nullptr;  // the action the list was taken from
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    // Clears one slot of an element; the element is dropped once it holds no action.
    void removeSlot(size_t element, size_t slot);
    // Forgets a target. Returns it for the caller to release, or nullptr inside an update, which
    // releases it when it ends.
    Node* dropElement(size_t element);
    void compact();
    void prefetchAhead(size_t i, size_t count) const;
    void rememberParts(Element& e, const Action* first);

    std::vector<Element> _elements;
    std::unordered_map<const Node*, size_t> _index;
    // Elements with cleared slots, and how many elements are dead, since the last compaction.
    std::vector<size_t> _holes;
    size_t _deadCount = 0;
    std::vector<Node*> _releaseAfterUpdate;
    bool _updating = false;
    unsigned _updateCount = 0;
    bool _needsCompact = false;
};

}  // namespace e2d
