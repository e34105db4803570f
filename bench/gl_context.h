#pragma once
// One headless GL context for a benchmark program, made on first use and current on return; nullptr
// when the machine has none (the benchmark then skips itself).

#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/GLStateCache.h"

namespace bench {

inline e2d::HeadlessContext* glContext() {
    static e2d::HeadlessContext* c = [] {
        auto* made = new e2d::HeadlessContext();
        if (!made->create()) return static_cast<e2d::HeadlessContext*>(nullptr);
        e2d::glstate::invalidate();
        return made;
    }();
    return c && c->makeCurrent() ? c : nullptr;
}

}  // namespace bench
