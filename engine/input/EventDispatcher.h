#pragma once
// Delivers touches, keys and custom events to listeners.
// This first form only keeps the hooks that nodes call through their life cycle.

#include "engine/base/Ref.h"

namespace e2d {

class Node;
class View;

class EventDispatcher : public Ref {
  public:
    EventDispatcher() = default;
    void attachToView(View* view) {}
    void pauseEventListenersForTarget(Node* target, bool recursive = false) {}
    void resumeEventListenersForTarget(Node* target, bool recursive = false) {}
    void removeEventListenersForTarget(Node* target, bool recursive = false) {}
};

}  // namespace e2d
