// Sprites, batches, nine-slice sprites, colour layers and render-texture nodes, drawn headless and read
// back pixel by pixel.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "support/GLTestEnv.h"
#include "support/RenderTestUtil.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {

// A texture from straight RGBA pixels given row by row from the top, nearest filtering.
RefPtr<Texture2D> textureOf(int w, int h, const std::vector<Color4B>& px) {
    std::vector<uint8_t> bytes;
    for (Color4B c : px)
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    auto t = RefPtr<Texture2D>::adopt(new Texture2D());
    t->initWithData(bytes.data(), bytes.size(), PixelFormat::RGBA8888, w, h, true);
    t->setAliasTexParameters();
    return t;
}

class SpriteNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        ASSERT_TRUE(renderer.initGL());
        target = RenderTarget::create(64, 64);
        ASSERT_TRUE(target);
    }
    void TearDown() override {
        // Objects made with create() go when the frame would end.
        AutoreleasePool::current()->clear();
    }
    // Draws the nodes (visited from the world origin) into the 64 x 64 target, cleared transparent.
    RefPtr<Image> draw(std::initializer_list<Node*> nodes) {
        renderer.resetStats();
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 0));
        for (Node* n : nodes)
            n->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        target->end(&renderer);
        renderer.render();
        RefPtr<Image> img = target->newImage();
        img->release();
        return img;
    }

    Renderer renderer;
    RefPtr<RenderTarget> target;
    const Color4B R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
};

}  // namespace

TEST_F(SpriteNodeTest, SpriteShowsItsTextureUprightAndFlips) {
    // Top row red, green; bottom row blue, white.
    auto tex = textureOf(2, 2, {R, G, B, W});
    Sprite* s = Sprite::createWithTexture(tex.get());
    ASSERT_NE(s, nullptr);
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setScale(32);
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    auto img = draw({s});
    EXPECT_EQ(img->getPixel(16, 16), R);
    EXPECT_EQ(img->getPixel(48, 16), G);
    EXPECT_EQ(img->getPixel(16, 48), B);
    EXPECT_EQ(img->getPixel(48, 48), W);
    EXPECT_EQ(renderer.getDrawCalls(), 1);

    s->setFlippedX(true);
    img = draw({s});
    EXPECT_EQ(img->getPixel(16, 16), G);
    EXPECT_EQ(img->getPixel(48, 48), B);
    s->setFlippedX(false);
    s->setFlippedY(true);
    img = draw({s});
    EXPECT_EQ(img->getPixel(16, 16), B);
    EXPECT_EQ(img->getPixel(48, 16), W);
}

TEST_F(SpriteNodeTest, RotatedTrimmedFrameIsShownUprightInItsOriginalBox) {
    // The shown picture is 2 wide, 3 high; the sheet stored it turned clockwise at (1, 0) as 3 x 2.
    const Color4B shown[3][2] = {{R, G}, {B, W}, {G, B}};  // [row from top][column]
    const Color4B clear{0, 0, 0, 0};
    std::vector<Color4B> stored(4 * 2, clear);
    for (int py = 0; py < 3; ++py)
        for (int px = 0; px < 2; ++px)
            stored[size_t(px * 4 + 1 + (3 - 1 - py))] = shown[py][px];
    auto tex = textureOf(4, 2, stored);
    // Trimmed from a 4 x 5 original, its centre 1 right and 1 down of the original's centre.
    RefPtr<SpriteFrame> frame =
        SpriteFrame::createWithTexture(tex.get(), Rect(1, 0, 2, 3), true, Vec2(1, -1), Size(4, 5));
    Sprite* s = Sprite::createWithSpriteFrame(frame.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 5));
    // Centre of the original (2, 2.5) plus (1, -1) is the picture's centre: corners (2, 0)..(4, 3).
    EXPECT_EQ(s->getOffsetPosition(), Vec2(2, 0));
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setScale(10);
    auto img = draw({s});
    for (int py = 0; py < 3; ++py)
        for (int px = 0; px < 2; ++px) {
            // Shown cell (px, py) covers design x 20 + 10 px.., y from 30 - 10 py downwards.
            int x = 20 + px * 10 + 5, rowFromTop = 64 - (30 - py * 10 - 5);
            EXPECT_EQ(img->getPixel(x, rowFromTop), shown[py][px]) << "cell " << px << "," << py;
        }
    EXPECT_EQ(img->getPixel(5, 60), clear) << "nothing drawn in the trimmed-away part";
}

TEST_F(SpriteNodeTest, ColourAndOpacityArePremultipliedForPremultipliedTextures) {
    auto tex = textureOf(1, 1, {W});
    Sprite* s = Sprite::createWithTexture(tex.get());
    s->setColor(Color3B(255, 0, 0));
    s->setOpacity(128);
    const V3F_C4B_T2F_Quad& q = s->getQuad();
    EXPECT_EQ(q.tl.colors, Color4B(128, 0, 0, 128));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(Sprite::create("no/such/file.png"), nullptr);
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    draw({empty});
    EXPECT_EQ(renderer.getDrawCalls(), 0);
}

TEST_F(SpriteNodeTest, BatchDrawsTheSamePictureAsSeparateSpritesInOneCall) {
    auto tex = textureOf(2, 2, {R, G, B, W});
    auto place = [](Sprite* s, int i) {
        s->setPosition(Vec2(10.0f + i * 9, 12.0f + i * 7));
        s->setRotation(float(i * 33));
        s->setScale(6.0f + i, 5.0f);
        s->setOpacity(uint8_t(255 - i * 30));
        // Beyond a turn about z: a skew takes the full matrix; an anchor and an ignored anchor do not.
        if (i == 2) s->setSkewX(20);
        if (i == 3) s->setAnchorPoint(Vec2(0.2f, 0.9f));
        if (i == 4) s->setIgnoreAnchorPointForPosition(true);
    };
    Node* loose = Node::create();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(tex.get());
    ASSERT_NE(batch, nullptr);
    for (int i = 0; i < 5; ++i) {
        Sprite* a = Sprite::createWithTexture(tex.get());
        Sprite* b = Sprite::createWithTexture(tex.get());
        place(a, i);
        place(b, i);
        loose->addChild(a);
        batch->addChild(b);
    }
    // A grandchild follows its parent's transform in both.
    Sprite* childA = Sprite::createWithTexture(tex.get());
    Sprite* childB = Sprite::createWithTexture(tex.get());
    childA->setPosition(Vec2(3, 0));
    childB->setPosition(Vec2(3, 0));
    loose->getChildren()[1]->addChild(childA);
    batch->getChildren()[1]->addChild(childB);
    RefPtr<Image> a = draw({loose});
    EXPECT_EQ(renderer.getDrawCalls(), 1);
    RefPtr<Image> b = draw({batch});
    EXPECT_EQ(renderer.getDrawCalls(), 1);
    EXPECT_EQ(batch->getQuadCount(), 6u);
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            differing += !test::near(a->getPixel(x, y), b->getPixel(x, y), 1);
    EXPECT_EQ(differing, 0);

    batch->getChildren()[0]->setVisible(false);
    draw({batch});
    EXPECT_EQ(batch->getQuadCount(), 5u) << "a hidden sprite and nothing else is left out";
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 5u) << "a plain node is refused";
}

TEST_F(SpriteNodeTest, NineSliceKeepsCornersAndShrinksThemWhenTooSmall) {
    auto tex = textureOf(3, 3, {R, G, R, G, B, G, R, G, R});
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(tex.get(), Rect(0, 0, 3, 3));
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame.get());
    ASSERT_NE(s, nullptr);
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setContentSize(Size(60, 40));
    auto img = draw({s});
    // Corners stay 1 x 1 pixels (red); edges stretch (green); the centre fills the rest (blue).
    EXPECT_EQ(img->getPixel(0, 63), R);
    EXPECT_EQ(img->getPixel(59, 24), R);
    EXPECT_EQ(img->getPixel(30, 63), G);
    EXPECT_EQ(img->getPixel(0, 44), G);
    EXPECT_EQ(img->getPixel(30, 44), B);
    EXPECT_EQ(img->getPixel(1, 62), B);

    s->setContentSize(Size(1, 1));
    const V3F_C4B_T2F_Quad* q = s->getQuads();
    EXPECT_FLOAT_EQ(q[0].tr.vertices.x, 0.5f) << "corners share the width that is there";
    EXPECT_FLOAT_EQ(q[8].bl.vertices.y, 0.5f);

    s->setCapInsets(Rect(-5, -5, 100, 100));
    EXPECT_EQ(s->getOriginalSize(), Size(3, 3));
    Scale9Sprite* empty = Scale9Sprite::createWithSpriteFrame(nullptr);
    EXPECT_EQ(empty, nullptr);
}

TEST_F(SpriteNodeTest, AdditiveColourLayerAddsItsStraightColour) {
    LayerColor* back = LayerColor::create(Color4B(0, 0, 64, 255), 64, 64);
    LayerColor* flash = LayerColor::create(Color4B(255, 255, 255, 127), 64, 64);
    flash->setBlendFunc({blend::SRC_ALPHA, blend::ONE});
    auto img = draw({back, flash});
    EXPECT_TRUE(test::near(img->getPixel(32, 32), Color4B(127, 127, 191, 255), 2))
        << ::testing::PrintToString(img->getPixel(32, 32));
}

TEST_F(SpriteNodeTest, RenderTextureNodeDrawsChildrenAndShowsThemUpright) {
    RenderTexture* rt = RenderTexture::create(64, 64, PixelFormat::RGB888);
    ASSERT_NE(rt, nullptr);
    rt->setAutoDraw(true);
    rt->setClearColor(Color4F(0, 0, 1, 1));
    // A red square in the picture's bottom-left quarter.
    rt->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 32, 32));
    auto shown = draw({rt});
    RefPtr<Image> picture = rt->newImage();
    picture->release();
    EXPECT_EQ(picture->getPixel(10, 54), R);
    EXPECT_EQ(picture->getPixel(54, 10), B);
    // Through the node's sprite the picture stays the right way up on the screen.
    EXPECT_EQ(shown->getPixel(10, 54), R);
    EXPECT_EQ(shown->getPixel(54, 10), B);

    // Children stay in the picture's own pixels wherever the node stands.
    rt->setPosition(Vec2(500, 500));
    draw({rt});
    picture = rt->newImage();
    picture->release();
    EXPECT_EQ(picture->getPixel(10, 54), R);
    EXPECT_EQ(picture->getPixel(54, 10), B);

    const std::string folder = test::makeTempFolder("rt_node_");
    const std::string path = folder + "/rt_node.png";
    ASSERT_TRUE(rt->saveToFile(path, true));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getPixel(10, 54), R);
    test::removeTempFolderUnlessFailed(folder);
}
