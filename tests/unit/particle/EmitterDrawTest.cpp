// The quad emitter drawn headless and read back.
#include <gtest/gtest.h>

#include "engine/particle/ParticleSystemQuad.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "support/GLTestEnv.h"
#include "support/RenderTestUtil.h"

using namespace e2d;

namespace {

// Draws emitters into a 64 by 64 target and reads single pixels back. The texture is plain white,
// so a pixel shows the particle's own colour.
class EmitterDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        ASSERT_TRUE(renderer.initGL());
        target = RenderTarget::create(64, 64);
        ASSERT_TRUE(target);
        white = test::makeSolidTexture(Color4B::WHITE);
        // The pointer has taken its own reference, so the one the texture was created with is
        // given back.
        white->release();
    }
    void TearDown() override { Director::destroyInstance(); }

    // One still red particle, 16 units square, emitted at (x, y).
    ParticleSystemQuad* still(float x, float y, float rotation = 0) {
        ParticleSettings s;
        s.maxParticles = 4;
        s.life = 10;
        s.startSize = 16;
        s.endSize = ParticleSettings::START_SIZE_EQUAL_TO_END_SIZE;
        s.startColor = s.endColor = Color4F(1, 0, 0, 1);
        s.startSpin = s.endSpin = rotation;
        s.blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        auto* p = new ParticleSystemQuad();
        EXPECT_TRUE(p->initWithSettings(s));
        p->autorelease();
        p->setTexture(white.get());
        p->setPosition(x, y);
        // Added by hand and never updated, so the particle stays exactly as it was emitted.
        p->addParticle();
        return p;
    }
    RefPtr<Image> draw(std::initializer_list<Node*> nodes) {
        // Makes getDrawCalls count this picture alone.
        renderer.resetStats();
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 0));
        for (Node* n : nodes)
            n->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        target->end(&renderer);
        // Visiting the nodes just queues commands; the pixels exist after this call, so the image
        // has to be read later.
        renderer.render();
        RefPtr<Image> img = target->newImage();
        img->release();
        return img;
    }
    // Image rows run from the top while the tests count y upwards: y 20 is row 43. The 63 belongs
    // to the target's height of 64.
    static Color4B at(const RefPtr<Image>& img, int x, int y) { return img->getPixel(x, 63 - y); }

    Renderer renderer;
    RefPtr<RenderTarget> target;
    RefPtr<Texture2D> white;
};

}  // namespace

TEST_F(EmitterDraw, ParticlesAreTexturedSquaresAtTheirPlaces) {
    ParticleSystemQuad* p = still(20, 20);
    auto img = draw({p});
    // A 16 unit square centred on 20 covers 12 to 28, so 13 is inside and 30 outside.
    EXPECT_EQ(at(img, 20, 20), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(img, 13, 20), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(img, 30, 20), Color4B(0, 0, 0, 0));
    EXPECT_EQ(renderer.getDrawCalls(), 1);
    EXPECT_EQ(p->getQuadCount(), 1);
    // The texture is premultiplied: the straight-alpha source factor becomes ONE.
    EXPECT_EQ(p->getDrawBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    // Turned 45 degrees, the square's corner region is empty and its tip reaches further out.
    ParticleSystemQuad* turned = still(40, 40, 45);
    img = draw({turned});
    // Turned by 45 degrees, the square reaches 8 * 1.414 = 11.3 along the axes and covers points
    // whose x and y offsets add up to less than that. Offsets 7 and 7 add up to 14 and fall
    // outside; 10 and 0 fall inside.
    EXPECT_EQ(at(img, 40 + 7, 40 + 7), Color4B(0, 0, 0, 0));
    EXPECT_EQ(at(img, 40 + 10, 40), Color4B(255, 0, 0, 255));
}

TEST_F(EmitterDraw, NodeOpacityFadesParticlesAndEmptyEmittersDrawNothing) {
    ParticleSystemQuad* p = still(32, 32);
    p->setOpacity(128);
    auto img = draw({p});
    // In premultiplied output the red fades together with the alpha, so both are 128. The
    // tolerance of 2 is for rounding.
    EXPECT_TRUE(test::near(at(img, 32, 32), Color4B(128, 0, 0, 128), 2))
        << ::testing::PrintToString(at(img, 32, 32));
    p->resetSystem();
    draw({p});
    EXPECT_EQ(renderer.getDrawCalls(), 0);
    // The opposite case to the emptied emitter: there is a particle but nothing to draw it with.
    ParticleSystemQuad* bare = ParticleSystemQuad::createWithTotalParticles(10);
    bare->addParticle();
    draw({bare});
    EXPECT_EQ(renderer.getDrawCalls(), 0);  // no texture
}
