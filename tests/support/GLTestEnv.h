#pragma once
// One headless GLES2 context per test process, made on first use and kept until the process ends (the
// engine's caches hold GL objects until then). Tests that draw start with E2D_REQUIRE_GL().

#include <gtest/gtest.h>

#include "engine/platform/headless/HeadlessContext.h"
#include "engine/render/GLStateCache.h"

namespace e2d::test {

inline bool ensureGLContext() {
    // Never destroyed: static destructors would run after GL objects' owners are gone.
    static HeadlessContext* context = [] {
        auto* c = new HeadlessContext();
        if (!c->create()) {
            ADD_FAILURE() << "headless GL context: " << c->getError();
            delete c;
            return static_cast<HeadlessContext*>(nullptr);
        }
        glstate::invalidate();
        return c;
    }();
    return context && context->makeCurrent();
}

}  // namespace e2d::test

#define E2D_REQUIRE_GL() ASSERT_TRUE(::e2d::test::ensureGLContext()) << "no headless GL context"
