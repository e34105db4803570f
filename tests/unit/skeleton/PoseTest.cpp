#include <gtest/gtest.h>

#include <cmath>

#include "SkeletonFixtures.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"

using namespace e2d;

namespace {

void expectBone(const Bone& b, float a, float bb, float c, float d, float x, float y) {
    const float eps = 1e-4f;
    EXPECT_NEAR(b.a, a, eps) << b.getData().name;
    EXPECT_NEAR(b.b, bb, eps) << b.getData().name;
    EXPECT_NEAR(b.c, c, eps) << b.getData().name;
    EXPECT_NEAR(b.d, d, eps) << b.getData().name;
    EXPECT_NEAR(b.worldX, x, eps) << b.getData().name;
    EXPECT_NEAR(b.worldY, y, eps) << b.getData().name;
}

}  // namespace

TEST(SkeletonPose, WorldTransformsComposeThroughAThreeBoneChain) {
    Skeleton skeleton(fixtures::read(fixtures::kChain));
    Bone* upper = skeleton.findBone("upper");
    Bone* lower = skeleton.findBone("lower");
    Bone* hand = skeleton.findBone("hand");
    // upper turns 90 degrees at (10, 0); lower sits 50 along it, turns back and doubles x.
    expectBone(*upper, 0, -1, 1, 0, 10, 0);
    expectBone(*lower, 2, 0, 0, 1, 10, 50);
    expectBone(*hand, 2, 0, 0, 1, 20, 51);
    EXPECT_NEAR(lower->getWorldRotationX(), 0.0f, 1e-4f);
    EXPECT_NEAR(lower->getWorldScaleX(), 2.0f, 1e-5f);

    // Changing a local value moves every descendant once the transform is updated.
    upper->rotation = 0;
    skeleton.x = 100;
    skeleton.updateWorldTransform();
    expectBone(*upper, 1, 0, 0, 1, 110, 0);
    // lower: (60, 0) from the root, turned -90 with x doubled: [0 1; -2 0].
    expectBone(*lower, 0, 1, -2, 0, 160, 0);
    // hand: lower * (5, 1) = (0*5 + 1*1, -2*5 + 0) from lower's origin.
    expectBone(*hand, 0, 1, -2, 0, 161, -10);
    float lx, ly;
    hand->worldToLocal(161 + 1, -10 - 2, lx, ly);
    EXPECT_NEAR(lx, 1.0f, 1e-4f);
    EXPECT_NEAR(ly, 1.0f, 1e-4f);
}

TEST(SkeletonPose, FlipsMirrorTheWholeSkeletonAboutItsOrigin) {
    Skeleton skeleton(fixtures::read(fixtures::kChain));
    Bone* hand = skeleton.findBone("hand");
    float x = hand->worldX, y = hand->worldY;
    skeleton.flipX = true;
    skeleton.updateWorldTransform();
    EXPECT_NEAR(hand->worldX, -x, 1e-4f);
    EXPECT_NEAR(hand->worldY, y, 1e-4f);
    skeleton.flipY = true;
    skeleton.updateWorldTransform();
    EXPECT_NEAR(hand->worldX, -x, 1e-4f);
    EXPECT_NEAR(hand->worldY, -y, 1e-4f);
    // A mirrored picture has a negative determinant only when one axis is flipped.
    EXPECT_GT(hand->a * hand->d - hand->b * hand->c, 0.0f);
}

TEST(SkeletonPose, TransformModesTakeOnlyTheirPartOfTheParent) {
    // The parent turns 90 degrees and scales by 2; each child keeps a different part of that.
    SkeletonData* data = fixtures::read(R"({"bones": [
        {"name": "root", "rotation": 90, "scaleX": 2, "scaleY": 2},
        {"name": "normal", "parent": "root", "x": 1},
        {"name": "translate", "parent": "root", "x": 1, "transform": "onlyTranslation"},
        {"name": "noRotation", "parent": "root", "x": 1, "transform": "noRotationOrReflection"},
        {"name": "noScale", "parent": "root", "x": 1, "transform": "noScale"},
        {"name": "legacy", "parent": "root", "x": 1, "inheritRotation": false, "inheritScale": false}]})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    expectBone(*skeleton.findBone("normal"), 0, -2, 2, 0, 0, 2);
    expectBone(*skeleton.findBone("translate"), 1, 0, 0, 1, 0, 2);
    expectBone(*skeleton.findBone("noRotation"), 2, 0, 0, 2, 0, 2);
    expectBone(*skeleton.findBone("noScale"), 0, -1, 1, 0, 0, 2);
    expectBone(*skeleton.findBone("legacy"), 1, 0, 0, 1, 0, 2);
}

TEST(SkeletonPose, RegionCornersFollowPlacementTrimAndBone) {
    SkeletonData* data =
        fixtures::read(R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 100}],
        "slots": [{"name": "s", "bone": "b", "attachment": "t"}],
        "skins": {"default": {"s": {"t": {"path": "trim", "x": 10, "width": 80, "height": 40, "rotation": 90}}}}})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    auto* region = static_cast<const RegionAttachment*>(skeleton.findSlot("s")->getAttachment());
    ASSERT_NE(region, nullptr);
    // The 20 x 10 image sits at (5, 8) in a 40 x 40 original, shown 80 x 40: scale (2, 1). Its corners
    // before turning: x from -40 + 10 = -30 to -30 + 40 = 10, y from -20 + 8 = -12 to -2.
    float world[8];
    region->computeWorldVertices(*skeleton.findBone("b"), world);
    // Turned 90 degrees: (x, y) -> (-y, x), then moved by (10, 0) and by the bone's (100, 0).
    const float expected[8] = {12 + 110, -30, 2 + 110, -30, 2 + 110, 10, 12 + 110, 10};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(world[i], expected[i], 1e-3f) << i;
}

TEST(SkeletonPose, TextureCoordinatesFollowRegionTurning) {
    SkeletonData* data =
        fixtures::read(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
        "skins": {"default": {"s": {
            "flat": {"path": "arm"}, "turned": {"path": "turned"},
            "mesh": {"type": "mesh", "path": "turned", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                     "vertices": [0, 0, 1, 0, 0, 1]}}}}})");
    ASSERT_NE(data, nullptr);
    auto* flat = static_cast<const RegionAttachment*>(data->defaultSkin->getAttachment(0, "flat"));
    // Bottom-left corner takes the bottom-left of the region: v grows downward.
    EXPECT_FLOAT_EQ(flat->getUVs()[0], 0.0f);
    EXPECT_FLOAT_EQ(flat->getUVs()[1], 1.0f);
    auto* turned = static_cast<const RegionAttachment*>(data->defaultSkin->getAttachment(0, "turned"));
    // Stored turned clockwise: the image's bottom-left is at the footprint's top-left.
    EXPECT_FLOAT_EQ(turned->getUVs()[0], 0.5f);
    EXPECT_FLOAT_EQ(turned->getUVs()[1], 0.0f);
    auto* mesh = static_cast<const MeshAttachment*>(data->defaultSkin->getAttachment(0, "mesh"));
    // The image's top-left (0, 0) lands at the footprint's top-right.
    EXPECT_FLOAT_EQ(mesh->uvs[0], 0.75f);
    EXPECT_FLOAT_EQ(mesh->uvs[1], 0.0f);
    // Its top-right (1, 0) at the footprint's bottom-right.
    EXPECT_FLOAT_EQ(mesh->uvs[2], 0.75f);
    EXPECT_FLOAT_EQ(mesh->uvs[3], 0.25f);
}

TEST(SkeletonPose, WeightedMeshVerticesBlendTheirBones) {
    SkeletonData* data =
        fixtures::read(R"({"bones": [{"name": "root"}, {"name": "a", "parent": "root", "x": 10},
        {"name": "b", "parent": "root", "y": 20}],
        "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
        "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0, 1, 0, 0, 1],
            "triangles": [0, 1, 2], "hull": 3,
            "vertices": [1, 1, 0, 0, 1,   2, 1, 1, 0, 0.5, 2, 2, 1, 0.5,   1, 2, 0, 2, 1]}}}}})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    auto* mesh = static_cast<const MeshAttachment*>(skeleton.findSlot("s")->getAttachment());
    ASSERT_TRUE(mesh->isWeighted());
    float world[6];
    mesh->computeWorldVertices(skeleton, *skeleton.findSlot("s"), world);
    // Half (11, 0) from a and half (2, 21) from b for the middle vertex.
    const float expected[6] = {10, 0, 6.5f, 10.5f, 0, 22};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(world[i], expected[i], 1e-4f) << i;
    skeleton.findBone("a")->x = 20;
    skeleton.updateWorldTransform();
    mesh->computeWorldVertices(skeleton, *skeleton.findSlot("s"), world);
    EXPECT_NEAR(world[0], 20, 1e-4f);
    EXPECT_NEAR(world[2], 11.5f, 1e-4f);
}

TEST(SkeletonPose, SetupPoseAttachmentsSkinsAndCodeChanges) {
    SkeletonData* data = fixtures::read(R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "a", "color": "80808080"}],
        "skins": {"default": {"s": {"a": {"path": "body"}, "b": {"path": "arm"}}},
                  "red": {"s": {"a": {"path": "trim"}}}}})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    Slot* slot = skeleton.findSlot("s");
    const Attachment* defaultA = slot->getAttachment();
    ASSERT_NE(defaultA, nullptr);
    EXPECT_NEAR(slot->color.r, 0.502f, 1e-3f);
    EXPECT_TRUE(skeleton.setSkin("red"));
    EXPECT_NE(slot->getAttachment(), defaultA);
    EXPECT_EQ(slot->getAttachment()->getPath(), "trim");
    // Names the skin lacks come from the default skin.
    EXPECT_TRUE(skeleton.setAttachment("s", "b"));
    EXPECT_EQ(slot->getAttachment()->getPath(), "arm");
    EXPECT_FALSE(skeleton.setAttachment("s", "zzz"));
    EXPECT_FALSE(skeleton.setAttachment("nope", "b"));
    EXPECT_TRUE(skeleton.setAttachment("s", ""));
    EXPECT_EQ(slot->getAttachment(), nullptr);
    EXPECT_FALSE(skeleton.setSkin("blue"));
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(slot->getAttachment()->getPath(), "trim");
}
