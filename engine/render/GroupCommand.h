#pragma once
// Stands for a nested queue of commands (a render target's children) at one place in its parent queue.
//
// Renderer::pushGroup(cmd) adds the command to the current queue and sends later commands into the
// group's own queue until popGroup(). The group's commands are sorted among themselves and drawn, in
// full, where the group command falls in its parent's order, so a render target is filled before anything
// after it samples its texture.

#include "engine/render/RenderCommand.h"

namespace e2d {

class GroupCommand : public RenderCommand {
  public:
    GroupCommand() : RenderCommand(Type::GROUP) {}
    void init(float globalZOrder) { _globalZOrder = globalZOrder; }
    int getRenderQueueID() const { return _queueID; }

  private:
    friend class Renderer;
    int _queueID = -1;
};

}  // namespace e2d
