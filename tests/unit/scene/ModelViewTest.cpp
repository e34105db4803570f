#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

using namespace e2d;

namespace {
// Keeps the transform its last draw was given.
struct Drawn : Node {
    Mat4 last;
    void draw(Renderer*, const Mat4& transform, uint32_t) override { last = transform; }
};
}  // namespace

TEST(ModelView, AChangeQueriedBeforeTheDrawIsStillDrawn) {
    {
        Renderer renderer;
        RefPtr<Node> parent(Node::create());
        auto* child = createAutoreleased<Drawn>();
        parent->addChild(child);
        parent->visit(&renderer, Mat4::IDENTITY, 0);
        // A later move whose transform is read (a bounding box, a world point) before the next draw.
        child->setPosition(40, 30);
        EXPECT_EQ(child->convertToWorldSpace(Vec2::ZERO), Vec2(40, 30));
        parent->visit(&renderer, Mat4::IDENTITY, 0);
        EXPECT_EQ(child->last.transformPoint(Vec2::ZERO), Vec2(40, 30));
        child->setRotation(90);
        child->getBoundingBox();
        parent->visit(&renderer, Mat4::IDENTITY, 0);
        EXPECT_NEAR(child->last.transformPoint(Vec2(1, 0)).y, 29.0f, 1e-4f);
    }
    Director::destroyInstance();
}
