// The skeleton node drawn headless and read back pixel by pixel.
#include <gtest/gtest.h>

#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"
#include "support/GLTestEnv.h"
#include "support/RenderTestUtil.h"

using namespace e2d;

namespace {

// One page of four solid 8 x 8 quarters: red, green / blue, white.
const char* kAtlas = R"(
quarters.png
size: 16, 16
filter: Nearest, Nearest
red
  xy: 0, 0
  size: 8, 8
green
  xy: 8, 0
  size: 8, 8
blue
  xy: 0, 8
  size: 8, 8
white
  xy: 8, 8
  size: 8, 8
)";

// A body square at the origin and an arm square 16 to the right, on a bone that turns.
const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 16}],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "red"},
    {"name": "arm", "bone": "arm", "attachment": "green"},
    {"name": "glow", "bone": "root", "blend": "additive"}
  ],
  "skins": {"default": {
    "body": {"red": {"width": 16, "height": 16}},
    "arm": {"green": {"width": 16, "height": 16}, "blue": {"width": 16, "height": 16}},
    "glow": {"white": {"width": 8, "height": 8}}
  }},
  "animations": {
    "swap": {"slots": {"arm": {"attachment": [{"time": 0.5, "name": "blue"}]}}},
    "fade": {"slots": {"body": {"color": [{"time": 0, "color": "ffffff80"}]}}}
  }
})";

// Draws skeleton nodes into a 64 by 64 target and reads the pixels back, so the tests can check
// position, colour, batching and bounds exactly. SetUp paints a 16 by 16 texture in memory, lets
// the atlas use it as its page and parses the skeleton data against that atlas. Each test then
// makes nodes that share this data, poses them, passes them to draw and looks at single pixels
// with at. A change to a bone made from code shows only after updateWorldTransform, so the tests
// call that before drawing again.
class SkeletonDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        ASSERT_TRUE(renderer.initGL());
        target = RenderTarget::create(64, 64);
        ASSERT_TRUE(target);
        const Color4B R{255, 0, 0, 255}, G{0, 255, 0, 255}, B{0, 0, 255, 255}, W{255, 255, 255, 255};
        std::vector<uint8_t> px;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Rows are written from y 0 down, matching the atlas text: x 3, y 12 gives blue,
                // whose region starts at 0, 8.
                Color4B c = y < 8 ? (x < 8 ? R : G) : (x < 8 ? B : W);
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        }
        texture = new Texture2D();
        // The RefPtr holds its own reference, so the one that came with new is given up here and
        // the texture lives as long as the fixture.
        texture->release();
        texture->initWithData(px.data(), px.size(), PixelFormat::RGBA8888, 16, 16, true);
        // The callback ignores the page it is asked for and returns the texture made above, so no
        // quarters.png has to exist.
        SkeletonAtlas* atlas = SkeletonAtlas::createFromText(
            kAtlas, "", [this](const std::string&, const AtlasPage&) -> Ref* { return texture.get(); });
        ASSERT_NE(atlas, nullptr);
        // The loader serves only this one parse and ends with SetUp, while the data it helped
        // build is kept by the fixture.
        AtlasAttachmentLoader loader(atlas);
        data = SkeletonJson::readSkeletonData(kSkeleton, loader, "draw.json");
        ASSERT_TRUE(data);
    }
    void TearDown() override { Director::destroyInstance(); }

    SkeletonAnimation* make(float x, float y) {
        SkeletonAnimation* node = SkeletonAnimation::createWithData(data.get());
        node->setPosition(x, y);
        return node;
    }
    RefPtr<Image> draw(std::initializer_list<Node*> nodes) {
        // Clearing the counters first makes getDrawCalls report this drawing alone, even when a
        // test draws several times.
        renderer.resetStats();
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 0));
        for (Node* n : nodes)
            n->visit(&renderer, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        target->end(&renderer);
        renderer.render();
        RefPtr<Image> img = target->newImage();
        // As with the texture, this drops the reference that came with newImage, leaving the image
        // to the RefPtr.
        img->release();
        return img;
    }
    // Pixel at design (x, y), y up.
    static Color4B at(const RefPtr<Image>& img, int x, int y) { return img->getPixel(x, 63 - y); }

    // Members are destroyed in reverse order, so the data, texture and target are released before
    // the renderer they were used with.
    Renderer renderer;
    RefPtr<RenderTarget> target;
    RefPtr<Texture2D> texture;
    RefPtr<SkeletonData> data;
};

}  // namespace

TEST_F(SkeletonDraw, AttachmentsDrawWhereTheirBonesAreInOneCall) {
    SkeletonAnimation* node = make(16, 32);
    auto img = draw({node});
    EXPECT_EQ(at(img, 16, 32), Color4B(255, 0, 0, 255));  // body centred on the node
    EXPECT_EQ(at(img, 32, 32), Color4B(0, 255, 0, 255));  // arm 16 to the right
    // The arm is 16 wide and centred on x 32, so it ends at x 40 and 50 is bare. Likewise the body
    // ends at y 40, below the next point.
    EXPECT_EQ(at(img, 50, 32), Color4B(0, 0, 0, 0));
    EXPECT_EQ(at(img, 16, 50), Color4B(0, 0, 0, 0));
    EXPECT_EQ(renderer.getDrawCalls(), 1);

    // Turning the root from code carries the arm round once the transforms are updated.
    node->findBone("root")->rotation = 90;
    node->updateWorldTransform();
    img = draw({node});
    EXPECT_EQ(at(img, 32, 32), Color4B(0, 0, 0, 0));
    // The arm's offset (16, 0) turned by 90 degrees becomes (0, 16), which puts its centre at 32 +
    // 16 = 48 above the node's x.
    EXPECT_EQ(at(img, 16, 48), Color4B(0, 255, 0, 255));

    node->setFlipX(true);
    node->findBone("root")->rotation = 0;
    node->updateWorldTransform();
    img = draw({node});
    // Flipped, the arm's offset is -16 and its centre falls on x 0. It covers -8 to 8, so x 2
    // still shows its visible half.
    EXPECT_EQ(at(img, 2, 32), Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(img, 32, 32), Color4B(0, 0, 0, 0));
}

TEST_F(SkeletonDraw, SkeletonsSharingATextureBatchAndBlendModesSplit) {
    // The nodes are 32 apart and the squares 16 high, so nothing overlaps. Four squares from two
    // skeletons must still go out as one call.
    auto img = draw({make(8, 8), make(8, 40)});
    EXPECT_EQ(at(img, 8, 8), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(img, 8, 40), Color4B(255, 0, 0, 255));
    EXPECT_EQ(renderer.getDrawCalls(), 1);

    // An additive slot on the premultiplied page adds its colour through the normal blend with no
    // alpha, so it stays in the batch.
    SkeletonAnimation* glowing = make(16, 32);
    // The glow slot names no attachment in its setup pose, so it adds nothing to the picture until
    // one is set here.
    glowing->setAttachment("glow", "white");
    img = draw({glowing});
    EXPECT_EQ(glowing->getCommandCount(), 1);
    EXPECT_EQ(at(img, 16, 32), Color4B(255, 255, 255, 255));  // red plus white, clamped
}

TEST_F(SkeletonDraw, ColoursMultiplyAndTheAnimationSwapsAttachments) {
    SkeletonAnimation* node = make(16, 32);
    node->setAnimation(0, "swap", false);
    // The only key is at 0.5 s. At 0.4 s the slot still shows its setup attachment, green, and the
    // next step brings the time to 0.6 s, past the key.
    node->update(0.4f);
    auto img = draw({node});
    EXPECT_EQ(at(img, 32, 32), Color4B(0, 255, 0, 255));
    node->update(0.2f);
    img = draw({node});
    EXPECT_EQ(at(img, 32, 32), Color4B(0, 0, 255, 255));

    // Half alpha on the slot, half opacity on the node: a quarter, premultiplied.
    node->setAnimation(0, "fade", true);
    node->update(0.1f);
    node->setOpacity(128);
    img = draw({node});
    // Slot alpha 0x80 is 128 / 255, about 0.502, and so is the node's opacity. Their product of
    // about 0.252 times 255 gives 64, for red as well as alpha because the colour is
    // premultiplied. The tolerance of 2 absorbs rounding.
    EXPECT_TRUE(test::near(at(img, 16, 32), Color4B(64, 0, 0, 64), 2))
        << ::testing::PrintToString(at(img, 16, 32));
    node->setOpacity(0);
    draw({node});
    // A fully transparent node must queue no command at all, not merely draw invisible pixels.
    EXPECT_EQ(node->getCommandCount(), 0);
}

TEST_F(SkeletonDraw, TheNodesProgramStateDrawsTheWholeSkeleton) {
    // Doubles the colour: the planet's light multiplier works the same way.
    const char* frag = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float _multiple;
void main() {
    vec4 c = v_fragmentColor * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.rgb * _multiple, c.a);
}
)";
    GLProgram* program = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_VERT, frag);
    ASSERT_NE(program, nullptr);
    ProgramState* state = ProgramState::create(program);
    // With 0.5 the shader turns 255 into about 128 in the colour channels and leaves alpha at 255.
    state->setUniformFloat("_multiple", 0.5f);
    SkeletonAnimation* node = make(16, 32);
    node->setProgramState(state);
    auto img = draw({node});
    EXPECT_TRUE(test::near(at(img, 16, 32), Color4B(128, 0, 0, 255), 2))
        << ::testing::PrintToString(at(img, 16, 32));
    // The arm is checked as well as the body, because the node's state has to reach every slot
    // that is drawn.
    EXPECT_TRUE(test::near(at(img, 32, 32), Color4B(0, 128, 0, 255), 2))
        << ::testing::PrintToString(at(img, 32, 32));
}

TEST_F(SkeletonDraw, BoundsCoverTheShownAttachments) {
    SkeletonAnimation* node = make(100, 50);
    // The body spans -8 to 8 and the arm 8 to 24, so together they give -8 to 24. The node's
    // position plays no part, and the empty glow slot adds nothing.
    Rect local = node->getSkeletonBounds();
    EXPECT_FLOAT_EQ(local.getMinX(), -8);
    EXPECT_FLOAT_EQ(local.getMaxX(), 24);
    EXPECT_FLOAT_EQ(local.size.height, 16);
    Rect box = node->getBoundingBox();
    // The bounding box is the same rectangle moved by the node's position: -8 + 100 = 92 and -8 +
    // 50 = 42.
    EXPECT_FLOAT_EQ(box.getMinX(), 92);
    EXPECT_FLOAT_EQ(box.getMinY(), 42);
}
