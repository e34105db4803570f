#pragma once
// The plain scene-graph node the game's own node classes (the scroll switcher's pages) derive from.

#include "engine/scene/Node.h"

class SmartNode : public e2d::Node {
  public:
    SmartNode() = default;
};
