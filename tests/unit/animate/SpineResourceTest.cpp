/*
 * Checks the shared skeleton resources, the ways to change their textures at run time, and the
 * scene node that plays them. A SpineResource is cached by name and owns the attachments, so a
 * texture replaced on it changes the resource itself and not one node. Reference counts are
 * compared before and after each step to show who holds a texture or a resource and when it is let
 * go. The animation tests step the running scene, since bones and events move on only with its
 * frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Animate/AtlasResource.h"
#include "Animate/AtlasTextures.h"
#include "Animate/SpineAnimation.h"
#include "Animate/SpineResource.h"
#include "TestResources.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Animation.h"
#include "support/GLTestEnv.h"
#include "support/RenderTestUtil.h"

using namespace e2d;

namespace {

class SpineResources : public TestResources {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        TestResources::SetUp();
    }
    static RefPtr<Texture2D> solid(Color4B c, int w, int h) {
        // The new texture arrives with a reference of its own and the RefPtr adds a second.
        // Releasing the first leaves the RefPtr as sole owner, which the exact counts below rely
        // on.
        RefPtr<Texture2D> t(test::makeSolidTexture(c, w, h));
        t->release();
        return t;
    }
};

}  // namespace

TEST_F(SpineResources, LoadsByNameOnceWithAnimationsAndAttachments) {
    SpineResource* hero = SpineResource::getSpineResourceByName("test/hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(SpineResource::getSpineResourceByName("test/hero"), hero);
    EXPECT_EQ(AtlasResource::getAtalasByName("test/hero"), hero->getAtlas());
    ASSERT_NE(hero->getAnimation("idle"), nullptr);
    ASSERT_NE(hero->getAnimation("wave"), nullptr);
    // Animation names are matched with their case.
    EXPECT_EQ(hero->getAnimation("Wave"), nullptr);
    EXPECT_NE(hero->getStateData(), nullptr);
    Attachment* fist = hero->getAttachment("hand_fist");
    ASSERT_NE(fist, nullptr);
    EXPECT_NE(fist->region.texture.get(), nullptr);
    EXPECT_EQ(hero->getAttachment("nothing"), nullptr);
    std::vector<std::string> names;
    hero->getAllAttachmentName(names);
    // "arm" is used by two slots and listed once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "arm"), 1);
    EXPECT_EQ(names.size(), 8u);
    // This has to come before the lookup of a missing name, which is expected to log an error.
    EXPECT_TRUE(errors.empty());

    EXPECT_EQ(SpineResource::getSpineResourceByName("test/none"), nullptr);
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(SpineAnimation::create("test/none"), nullptr);
}

TEST_F(SpineResources, ReplacingATextureMapsItWholeAndTheSameOneAgainChangesNothing) {
    SpineResource* hero = SpineResource::getSpineResourceByName("test/hero");
    auto skin = solid(Color4B(9, 9, 9, 255), 64, 32);
    unsigned before = skin->getReferenceCount();
    hero->replaceTexture("head", skin.get());
    auto* head = static_cast<RegionAttachment*>(hero->getAttachment("head"));
    EXPECT_EQ(head->region.texture.get(), skin.get());
    EXPECT_EQ(hero->getTextureOverride(head), skin.get());
    // The new texture is not part of a sheet, so the region runs to 1 in both directions and takes
    // the texture's own size, 64 by 32.
    EXPECT_FLOAT_EQ(head->region.u2, 1);
    EXPECT_FLOAT_EQ(head->region.v2, 1);
    EXPECT_FLOAT_EQ(head->region.originalWidth, 64);
    EXPECT_FLOAT_EQ(head->region.height, 32);
    EXPECT_FLOAT_EQ(head->getUVs()[1], 1.0f);  // bottom-left corner, v at the bottom
    unsigned after = skin->getReferenceCount();
    EXPECT_EQ(after, before + 2);  // the override and the attachment's region
    hero->replaceTexture("head", skin.get());
    // A repeated call must not retain again, or the count would grow with each one.
    EXPECT_EQ(skin->getReferenceCount(), after);

    // A mesh takes its vertices' own coordinates.
    hero->replaceTexture("flag", skin.get());
    // The flag now holds the skin twice as well, as override and as region, so the skin stands at
    // four references above the start until the head changes.
    auto* flag = static_cast<MeshAttachment*>(hero->getAttachment("flag"));
    EXPECT_EQ(flag->uvs, flag->regionUVs);
    EXPECT_FLOAT_EQ(flag->width, 64);

    // Another texture releases the first one's override.
    auto other = solid(Color4B(200, 0, 0, 255), 8, 8);
    hero->replaceTexture("head", other.get());
    EXPECT_EQ(hero->getTextureOverride(head), other.get());
    EXPECT_EQ(skin->getReferenceCount(), before + 2);  // now only the flag's two
    frames(1);                                         // the autorelease pool lets go of the resource
    SpineResource::clearCachedResources();
    // Three references were held: the RefPtr, the override and the head's region. Destroying the
    // resource must give back the last two.
    EXPECT_EQ(other->getReferenceCount(), 1u);
}

TEST_F(SpineResources, ReplacingTheAtlasRepointsAttachmentsByRegionName) {
    SpineResource* hero = SpineResource::getSpineResourceByName("test/hero");
    auto face = solid(Color4B(0, 200, 0, 255), 40, 40);
    auto skin = solid(Color4B(9, 9, 9, 255), 4, 4);
    hero->replaceTexture("head", skin.get());
    AtlasTextures textures;
    textures.insertTexture("head", face.get());
    textures.insertTexture("unused", face.get());
    EXPECT_EQ(textures.getTextures().size(), 2u);
    textures.removeTexture("unused");
    AtlasResource* atlas = AtlasResource::create(textures);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getAtlas()->getPages()[0].format, AtlasFormat::RGBA4444);
    // The new atlas has no region called "body", so this attachment should keep the texture noted
    // here.
    Ref* bodyTexture = hero->getAttachment("body")->region.texture.get();
    hero->replaceTexture(atlas);
    auto* head = static_cast<RegionAttachment*>(hero->getAttachment("head"));
    EXPECT_EQ(head->region.texture.get(), face.get());
    EXPECT_FLOAT_EQ(head->region.width, 40);
    EXPECT_EQ(hero->getTextureOverride(head), nullptr);  // the override is gone with it
    EXPECT_EQ(hero->getAttachment("body")->region.texture.get(), bodyTexture);
    // The same override as before now maps again.
    hero->replaceTexture("head", skin.get());
    // Replacing with the texture already recorded as override does nothing. Had the atlas swap
    // left the old record in place, this call would have been skipped and the head would still
    // show the face.
    EXPECT_EQ(head->region.texture.get(), skin.get());
}

TEST_F(SpineResources, SpineAnimationPlaysQueuesAndSetsBonesFromCode) {
    SpineAnimation* hero = SpineAnimation::create("test/hero");
    ASSERT_NE(hero, nullptr);
    scene->addChild(hero);
    std::vector<std::string> events;
    hero->setEventListener([&](TrackEntry*, const SkeletonEvent& e) { events.push_back(e.data->name); });
    // A null animation is ignored, both when set here and when queued below, where it must not
    // push out idle.
    hero->setAnimation(0, static_cast<Animation*>(nullptr), true);
    EXPECT_EQ(hero->getCurrent(0), nullptr);
    hero->setAnimation(0, hero->getResource()->getAnimation("wave"), false);
    hero->addAnimation(0, hero->getResource()->getAnimation("idle"), true, 0);
    hero->addAnimation(0, static_cast<Animation*>(nullptr), true, 0);
    frames(90);  // 1.5 s: wave (1.4 s) is over, idle has begun
    EXPECT_EQ(hero->getCurrent(0)->getAnimation()->getName(), "idle");
    EXPECT_EQ(std::count(events.begin(), events.end(), "hello"), 1);
    EXPECT_EQ(hero->getSlotByName("hand")->getAttachment()->getName(), "hand_open");

    // The position is set on the bone's local values; the frame after it is needed before the
    // world values follow. An unknown bone name is ignored.
    hero->setBonePosition("pole", Vec2(-80, 5));
    hero->setBonePosition("missing", Vec2(1, 1));
    frames(1);
    EXPECT_FLOAT_EQ(hero->findBone("pole")->x, -80);
    EXPECT_FLOAT_EQ(hero->findBone("pole")->worldY, 5);
    hero->setFlipX(true);
    frames(1);
    // Flipping mirrors the world position about the node, so -80 becomes 80.
    EXPECT_FLOAT_EQ(hero->findBone("pole")->worldX, 80);
}

TEST_F(SpineResources, LeavingTheSceneLetsGoOfTheResource) {
    SpineResource* res = SpineResource::getSpineResourceByName("test/hero");
    RefPtr<SpineAnimation> hero(SpineAnimation::create(res));
    scene->addChild(hero.get());
    frames(1);
    // The count is noted and not written out, so the test depends only on the one reference that
    // leaving the scene must give back.
    unsigned held = res->getReferenceCount();
    hero->removeFromParent();
    EXPECT_EQ(hero->getResource(), nullptr);
    EXPECT_EQ(res->getReferenceCount(), held - 1);
    // The cache lets go too, so the bounds read next cannot lean on the cached resource. The
    // RefPtr keeps the node itself alive out of the scene.
    SpineResource::clearCachedResources();
    // The skeleton keeps its own data.
    EXPECT_GT(hero->getSkeletonBounds().size.width, 0);
    hero->replaceAtlas("test/hero");  // no resource: nothing to do
}
