#pragma once
// A function run at its place in the drawing order, after everything before it has been drawn: for GL
// state changes (render targets, scissor) and drawing that does not fit the batched path.

#include <functional>

#include "engine/render/RenderCommand.h"

namespace e2d {

class CustomCommand : public RenderCommand {
  public:
    CustomCommand() : RenderCommand(Type::CUSTOM) {}

    void init(float globalZOrder) { _globalZOrder = globalZOrder; }
    void init(float globalZOrder, std::function<void()> func) {
        _globalZOrder = globalZOrder;
        this->func = std::move(func);
    }
    void execute() const {
        if (func) func();
    }

    std::function<void()> func;
};

}  // namespace e2d
