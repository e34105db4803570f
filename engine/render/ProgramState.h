#pragma once
// Per-node shader program state: the program and the uniform values one node draws with.

#include "engine/base/Ref.h"

namespace e2d {

class ProgramState : public Ref {
  public:
    ProgramState() = default;
};

}  // namespace e2d
