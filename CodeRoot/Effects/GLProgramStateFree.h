#pragma once
// A program state that belongs to one holder: made without the engine's shared per-program state and
// without autorelease, so a node can give it uniform values of its own and drop it when it likes.

#include "engine/render/ProgramState.h"

class GLProgramStateFree : public e2d::ProgramState {
  public:
    // A new state for the program with one reference for the caller, or nullptr for a null program.
    static GLProgramStateFree* createFree(e2d::GLProgram* program);

  private:
    GLProgramStateFree() = default;
};
