#pragma once
// One headless view per test process, made on first use and kept until the process ends, set as the
// Director's view with the frame size asked for. Tests that run whole frames (scenes, the render view,
// screenshots) use it instead of the bare context, so that everything they draw lives in one context.

#include <gtest/gtest.h>

#include "engine/platform/headless/HeadlessView.h"
#include "engine/scene/Director.h"

namespace e2d::test {

inline HeadlessView* headlessView(int width = 720, int height = 1280) {
    // Never released: the engine's caches keep GL objects of this context until the process ends.
    static HeadlessView* view = [] {
        HeadlessView* v = HeadlessView::create(720, 1280);
        if (v) v->retain();
        return v;
    }();
    if (!view) return nullptr;
    view->makeCurrent();
    view->setFrameSize(float(width), float(height));
    Director::getInstance()->setOpenGLView(view);
    return view;
}

}  // namespace e2d::test

#define E2D_REQUIRE_VIEW(...) ASSERT_NE(::e2d::test::headlessView(__VA_ARGS__), nullptr) << "no headless view"
