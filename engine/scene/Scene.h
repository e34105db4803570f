#pragma once
// The root of a drawn tree. Its content size is the visible size when it is created.

#include "engine/scene/Node.h"

namespace e2d {

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
};

}  // namespace e2d
