// The Label node: layout through the node, effects, colours, batching and what it draws, read back
// from a headless render target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TextTestFonts.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/text/Label.h"
#include "support/GLTestEnv.h"
#include "support/RenderTestUtil.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {

class LogCapture {
  public:
    LogCapture() {
        _old = Log::setSink([this](LogLevel level, const std::string&) {
            if (level == LogLevel::Error) ++errors;
        });
    }
    ~LogCapture() { Log::setSink(_old); }
    int errors = 0;

  private:
    Log::Sink _old;
};

// A picture read back from the target, addressed in design coordinates (y up).
struct Picture {
    RefPtr<Image> image;
    int width = 0, height = 0;
    Color4B at(int x, int y) const { return image->getPixel(x, height - 1 - y); }
    // Pixels that pass `test`, and their bounds.
    template <class F>
    int count(F test, Rect* bounds = nullptr) const {
        int n = 0, minX = width, minY = height, maxX = -1, maxY = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (test(at(x, y))) {
                    ++n;
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        if (bounds)
            *bounds =
                n ? Rect(float(minX), float(minY), float(maxX - minX + 1), float(maxY - minY + 1)) : Rect();
        return n;
    }
};

bool anyInk(Color4B c) {
    return c.a > 0;
}

class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        ASSERT_TRUE(renderer.initGL());
        font = test::dejaVuSans();
    }
    void TearDown() override {
        pool.clear();
        FontAtlasCache::destroyInstance();
        FontFaceCache::destroyInstance();
        if (!dir.empty()) FileUtils::getInstance()->removeDirectory(dir);
    }
    // Draws the nodes into a w x h target cleared to transparent black.
    Picture render(std::initializer_list<Node*> nodes, int w = 256, int h = 128) {
        RefPtr<RenderTarget> target = RenderTarget::create(w, h);
        EXPECT_TRUE(target);
        renderer.resetStats();
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 0));
        for (Node* n : nodes)
            n->visit(&renderer, Mat4::IDENTITY, 0);
        target->end(&renderer);
        renderer.render();
        Picture p;
        p.image = target->newImage();
        p.image->release();
        p.width = w;
        p.height = h;
        return p;
    }
    // A label placed with its bottom-left corner at (x, y).
    Label* label(const std::string& text, float size, float x = 10, float y = 10) {
        Label* l = Label::createWithTTF(text, font, size);
        l->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        l->setPosition(x, y);
        return l;
    }
    std::string tempFont(const Bytes& data) {
        dir = test::makeTempFolder("e2d-label-");
        std::string path = dir + "/broken.ttf";
        FileUtils::getInstance()->writeDataToFile(data, path);
        return path;
    }

    AutoreleasePool pool;
    Renderer renderer;
    std::string font;
    std::string dir;
};

TEST_F(LabelTest, DrawsTheTextInsideItsBoxInItsColour) {
    Label* l = label("Hig", 40);
    l->setTextColor(Color4B(255, 255, 0, 255));
    const Size size = l->getContentSize();
    EXPECT_GT(size.width, 50);
    EXPECT_NEAR(size.height, l->getLineHeight(), 0.01f);
    Picture p = render({l});
    Rect ink;
    const int covered = p.count(anyInk, &ink);
    EXPECT_GT(covered, 300);
    // Everything drawn lies in the content box placed at (10, 10) ...
    EXPECT_GE(ink.getMinX(), 10 - 1);
    EXPECT_LE(ink.getMaxX(), 10 + size.width + 1);
    EXPECT_GE(ink.getMinY(), 10);
    EXPECT_LE(ink.getMaxY(), 10 + size.height);
    // ... and fills most of it: the "g" reaches down, the "H" up.
    EXPECT_LT(ink.getMinY(), 10 + 0.15f * size.height);
    EXPECT_GT(ink.getMaxY(), 10 + 0.7f * size.height);
    // The middle of the H's left stem is solid yellow.
    Rect stem;
    ASSERT_TRUE(l->getLetterRect(0, stem));
    Color4B c = p.at(int(10 + stem.getMinX() + 4), int(10 + stem.getMidY()));
    EXPECT_TRUE(test::near(c, Color4B(255, 255, 0, 255), 3)) << ::testing::PrintToString(c);
    EXPECT_EQ(renderer.getDrawCalls(), 1);
    EXPECT_EQ(l->getQuadCommandCount(), 1);
}

TEST_F(LabelTest, BlurredShadowFadesOutAroundItsSharpShapeAndKeepsItsColourInside) {
    // Strokes well wider than the blur, so that the shadow has an inside.
    Label* l = label("IO", 110);
    l->setTextColor(Color4B(255, 0, 0, 255));
    auto green = [](Color4B c) { return c.g > 0 && c.r < 60 && c.b < 60; };
    auto fullGreen = [](Color4B c) { return c.g > 240 && c.r < 60; };
    auto partGreen = [](Color4B c) { return c.g > 20 && c.g < 200 && c.r < 60; };

    l->enableShadow(Color4B(0, 255, 0, 255), Size(12, -12), 0);
    Picture sharp = render({l}, 256, 192);
    Rect sharpBox;
    sharp.count(green, &sharpBox);
    const int sharpEdge = sharp.count(partGreen);

    l->enableShadow(Color4B(0, 255, 0, 255), Size(12, -12), 3);
    EXPECT_EQ(l->getShadowBlurRadius(), 3);
    Picture soft = render({l}, 256, 192);
    Rect softBox;
    soft.count(green, &softBox);
    // It reaches the blur radius further out, with a wide fading edge, and stays full inside.
    EXPECT_NEAR(softBox.getMaxX(), sharpBox.getMaxX() + 3, 1.5f);
    EXPECT_NEAR(softBox.getMinY(), sharpBox.getMinY() - 3, 1.5f);
    EXPECT_GT(soft.count(partGreen), 3 * sharpEdge);
    EXPECT_GT(soft.count(fullGreen), sharp.count(fullGreen) / 3);
    // Still one command for the shadow and one for the fill: the copies share the atlas texture.
    EXPECT_EQ(l->getQuadCommandCount(), 2);
    EXPECT_EQ(renderer.getDrawCalls(), 1);

    // A half-transparent shadow keeps its own alpha where the copies all overlap.
    l->enableShadow(Color4B(0, 255, 0, 128), Size(12, -12), 3);
    Picture faint = render({l}, 256, 192);
    Rect stem;
    ASSERT_TRUE(l->getLetterRect(0, stem));
    const Color4B middle = faint.at(int(10 + stem.getMidX() + 12), int(10 + stem.getMinY() - 6));
    EXPECT_NEAR(middle.g, 128, 12) << ::testing::PrintToString(middle);
}

TEST_F(LabelTest, OutlineShowsAroundTheFillAndShadowUnderBoth) {
    Label* l = label("IO", 48);
    l->setTextColor(Color4B(255, 0, 0, 255));
    const Size plain = l->getContentSize();
    l->enableOutline(Color4B(0, 0, 255, 255), 3);
    EXPECT_EQ(l->getOutlineSize(), 3);
    // The outline needs room on every side.
    EXPECT_FLOAT_EQ(l->getContentSize().width, plain.width + 6);
    EXPECT_FLOAT_EQ(l->getContentSize().height, plain.height + 6);

    auto red = [](Color4B c) { return c.r > 200 && c.b < 60; };
    auto blue = [](Color4B c) { return c.b > 200 && c.r < 60; };
    Picture p = render({l});
    Rect fill, outline, all;
    EXPECT_GT(p.count(red, &fill), 200);
    EXPECT_GT(p.count(blue, &outline), 200);
    p.count(anyInk, &all);
    // Blue rings the red: it reaches the outline width further out on every side.
    EXPECT_NEAR(outline.getMinX(), fill.getMinX() - 3, 1.5f);
    EXPECT_NEAR(outline.getMaxX(), fill.getMaxX() + 3, 1.5f);
    EXPECT_NEAR(outline.getMinY(), fill.getMinY() - 3, 1.5f);
    EXPECT_NEAR(outline.getMaxY(), fill.getMaxY() + 3, 1.5f);
    // The fill is drawn over the outline: the middle of the I stem is red.
    Rect stem;
    ASSERT_TRUE(l->getLetterRect(0, stem));
    EXPECT_TRUE(red(p.at(int(10 + stem.getMidX()), int(10 + stem.getMidY()))));
    // Still inside the grown box.
    EXPECT_GE(all.getMinX(), 10 - 1);
    EXPECT_LE(all.getMaxX(), 10 + l->getContentSize().width + 1);
    EXPECT_GE(all.getMinY(), 10 - 1);
    EXPECT_LE(all.getMaxY(), 10 + l->getContentSize().height + 1);

    // A green shadow 6 right and 6 down shows past the outline's bottom-right and nowhere over it.
    l->enableShadow(Color4B(0, 255, 0, 255), Size(6, -6), 0);
    auto green = [](Color4B c) { return c.g > 200 && c.r < 60 && c.b < 60; };
    Picture s = render({l});
    Rect shadow;
    EXPECT_GT(s.count(green, &shadow), 100);
    EXPECT_NEAR(shadow.getMaxX(), outline.getMaxX() + 6, 1.5f);
    EXPECT_NEAR(shadow.getMinY(), outline.getMinY() - 6, 1.5f);
    EXPECT_EQ(s.count(blue), p.count(blue));  // the shadow lies under the outline
    EXPECT_EQ(l->getQuadCommandCount(), 3);
    // Re-enabling with only a new colour (as lighting does every frame) recolours the same pixels.
    l->enableShadow(Color4B(255, 0, 255, 255), Size(6, -6), 0);
    l->enableOutline(Color4B(0, 255, 255, 255), 3);
    Picture recoloured = render({l});
    EXPECT_EQ(recoloured.count([](Color4B c) { return c.r > 200 && c.g < 60 && c.b > 200; }), s.count(green));
    EXPECT_EQ(recoloured.count([](Color4B c) { return c.g > 200 && c.b > 200 && c.r < 60; }), s.count(blue));

    l->disableEffect(LabelEffect::SHADOW);
    EXPECT_FALSE(l->isShadowEnabled());
    l->disableEffect();
    EXPECT_EQ(l->getOutlineSize(), 0);
    EXPECT_EQ(l->getContentSize(), plain);
    Picture d = render({l});
    EXPECT_EQ(d.count(blue), 0);
    EXPECT_EQ(l->getQuadCommandCount(), 1);
}

TEST_F(LabelTest, DisplayedColourAndOpacityCascadeIntoTheText) {
    RefPtr<Node> parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    Label* l = label("H", 60);
    parent->addChild(l);
    Rect stem;
    ASSERT_TRUE(l->getLetterRect(0, stem));
    const int sx = int(10 + stem.getMinX() + 4), sy = int(10 + stem.getMidY());

    l->setTextColor(Color4B(255, 255, 255, 255));
    parent->setColor(Color3B(255, 0, 0));
    EXPECT_TRUE(test::near(render({parent.get()}).at(sx, sy), Color4B(255, 0, 0, 255), 3));
    parent->setOpacity(128);
    Color4B half = render({parent.get()}).at(sx, sy);
    EXPECT_TRUE(test::near(half, Color4B(128, 0, 0, 128), 3)) << ::testing::PrintToString(half);
    // Text colour times node colour, alpha times opacity.
    parent->setOpacity(255);
    parent->setColor(Color3B(255, 255, 255));
    l->setColor(Color3B(0, 255, 255));
    l->setTextColor(Color4B(255, 255, 0, 255));
    EXPECT_TRUE(test::near(render({parent.get()}).at(sx, sy), Color4B(0, 255, 0, 255), 3));
    // One letter tinted; the others keep the text colour.
    l->setColor(Color3B::WHITE);
    l->setString("HH");
    l->setLetterColor(1, Color4B(255, 0, 255, 255));
    Rect second;
    ASSERT_TRUE(l->getLetterRect(1, second));
    Picture p = render({parent.get()});
    EXPECT_TRUE(test::near(p.at(sx, sy), Color4B(255, 255, 0, 255), 3));
    EXPECT_TRUE(test::near(p.at(int(10 + second.getMinX() + 4), sy), Color4B(255, 0, 0, 255), 3));
    // Fully transparent: nothing is queued.
    parent->setOpacity(0);
    EXPECT_EQ(render({parent.get()}).count(anyInk), 0);
    EXPECT_EQ(l->getQuadCommandCount(), 0);
}

TEST_F(LabelTest, LabelsOfOneFontBatchAndGlobalZOrdersThem) {
    Label* a = label("Alpha", 30, 10, 10);
    Label* b = label("Beta", 30, 10, 60);
    render({a, b});
    EXPECT_EQ(renderer.getDrawCalls(), 1);
    // Outline and shadow come from the same texture as the fill, so labels with effects batch too.
    Label* fx1 = label("Alpha", 30, 10, 10);
    Label* fx2 = label("Beta", 30, 10, 60);
    for (Label* l : {fx1, fx2}) {
        l->enableOutline(Color4B::BLACK, 2);
        l->enableShadow(Color4B(0, 0, 0, 128), Size(2, -2), 0);
    }
    render({fx1, fx2});
    EXPECT_EQ(fx1->getQuadCommandCount(), 3);
    EXPECT_EQ(renderer.getDrawCalls(), 1);
    // Another size is another atlas, so another texture.
    Label* c = label("Gamma", 20, 120, 10);
    render({a, c, b});
    EXPECT_EQ(renderer.getDrawCalls(), 3);

    // Overlapping labels: the one with the higher global z is on top though it is visited first.
    Label* under = label("M", 60, 10, 10);
    Label* over = label("M", 60, 10, 10);
    under->setTextColor(Color4B(255, 0, 0, 255));
    over->setTextColor(Color4B(0, 255, 0, 255));
    over->setGlobalZOrder(1);
    Rect stem;
    ASSERT_TRUE(under->getLetterRect(0, stem));
    Color4B c1 = render({over, under}).at(int(10 + stem.getMinX() + 3), int(10 + stem.getMidY()));
    EXPECT_TRUE(test::near(c1, Color4B(0, 255, 0, 255), 3)) << ::testing::PrintToString(c1);
}

TEST_F(LabelTest, GlyphsAddedAfterTheFirstDrawReachTheTexture) {
    Label* first = label("a", 40, 10, 10);
    EXPECT_GT(render({first}).count(anyInk), 50);
    // New glyphs land in the page that is already a texture; only the changed rows go up again.
    Label* later = label("WM", 40, 10, 10);
    Picture p = render({later});
    Rect w;
    ASSERT_TRUE(later->getLetterRect(0, w));
    int covered = p.count(anyInk);
    EXPECT_GT(covered, 400);
    later->setString("Xy");
    EXPECT_GT(render({later}).count(anyInk), 200);
    EXPECT_EQ(first->getFontAtlas()->getPageCount(), 1u);
}

TEST_F(LabelTest, AProgramStateSetOnTheNodeIsUsed) {
    Label* l = label("H", 40);
    RefPtr<ProgramState> grey = ProgramState::create(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST));
    ASSERT_TRUE(grey);
    grey->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f);
    Picture normal = render({l});
    l->setProgramState(grey.get());
    Picture tested = render({l});
    // The alpha-test program drops the glyph's soft edge (A8 textures read as black with alpha), so
    // what remains differs from the plain drawing: fewer, only well-covered pixels.
    EXPECT_LT(tested.count(anyInk), normal.count(anyInk));
    EXPECT_EQ(tested.count([](Color4B c) { return c.a > 0 && c.a < 128; }), 0);
}

TEST_F(LabelTest, AtlasPagesEachGetTheirOwnCommand) {
    // 94 glyphs at 200 px do not fit one 1024 x 1024 page.
    std::string text;
    for (char c = 33; c < 127; ++c)
        text.push_back(c);
    Label* l = label(text, 200);
    ASSERT_GE(l->getFontAtlas()->getPageCount(), 2u);
    render({l}, 64, 64);
    EXPECT_EQ(l->getQuadCommandCount(), int(l->getFontAtlas()->getPageCount()));
    EXPECT_EQ(renderer.getDrawCalls(), l->getQuadCommandCount());
}

TEST_F(LabelTest, LayoutSettingsGoThroughToContentSizeAndLines) {
    Label* l = Label::createWithTTF("one two three four", font, 24, Size(100, 0), TextHAlignment::CENTER);
    EXPECT_GE(l->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(l->getContentSize().height, l->getStringNumLines() * l->getLineHeight());
    EXPECT_EQ(l->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    l->setDimensions(0, 0);
    EXPECT_EQ(l->getStringNumLines(), 1);
    l->setMaxLineWidth(60);
    EXPECT_GE(l->getStringNumLines(), 3);
    l->setMaxLineWidth(0);
    l->setString("a\nb\nc");
    EXPECT_EQ(l->getStringNumLines(), 3);
    EXPECT_EQ(l->getStringLength(), 5);
    const float h = l->getContentSize().height;
    l->setLineSpacing(10);
    EXPECT_FLOAT_EQ(l->getContentSize().height, h + 20);
    l->setLineHeight(50);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 3 * 50 + 20);
    EXPECT_FLOAT_EQ(l->getLineHeight(), 50);
    EXPECT_EQ(l->getLetterLine(4), 2);
    Rect r;
    EXPECT_FALSE(l->getLetterRect(1, r));  // the line break
    EXPECT_FALSE(l->getLetterRect(99, r));

    l->setString("a long line that cannot fit");
    l->setDimensions(80, 30);
    l->setOverflow(Label::Overflow::SHRINK);
    EXPECT_LT(l->getRenderingScale(), 1.0f);
    EXPECT_EQ(l->getContentSize(), Size(80, 30));
    l->setOverflow(Label::Overflow::RESIZE_HEIGHT);
    EXPECT_GT(l->getContentSize().height, 30);

    // Bold and italics are new atlases; the metrics stay those of the face.
    Label* b = Label::createWithTTF("Bold", font, 24);
    const float w = b->getContentSize().width;
    b->enableBold();
    EXPECT_TRUE(b->getTTFConfig().bold);
    EXPECT_GT(b->getContentSize().width, w);
    b->disableEffect(LabelEffect::BOLD);
    EXPECT_FLOAT_EQ(b->getContentSize().width, w);
}

TEST_F(LabelTest, UnderlineAndStrikeThroughDrawBarsAcrossTheLine) {
    Label* l = label("ii ii", 40);
    Picture before = render({l});
    l->enableUnderline();
    Picture under = render({l});
    EXPECT_GT(under.count(anyInk), before.count(anyInk));
    // Between the two words (over the space) only a bar can be drawn, below the baseline.
    Rect space;
    ASSERT_TRUE(l->getLetterRect(3, space));  // the second word's first "i"
    Rect first;
    ASSERT_TRUE(l->getLetterRect(1, first));
    const int gapX = int(10 + (first.getMaxX() + space.getMinX()) / 2);
    int barRows = 0, aboveBaseline = 0;
    const float baselineY = 10 + first.getMinY();
    for (int y = 0; y < under.height; ++y)
        if (under.at(gapX, y).a > 128) {
            ++barRows;
            if (y > baselineY + 1) ++aboveBaseline;
        }
    EXPECT_GE(barRows, 1);
    EXPECT_EQ(aboveBaseline, 0);
    l->disableEffect(LabelEffect::UNDERLINE);
    l->enableStrikethrough();
    Picture struck = render({l});
    int strikeRows = 0;
    for (int y = 0; y < struck.height; ++y)
        if (struck.at(gapX, y).a > 128) {
            ++strikeRows;
            EXPECT_GT(y, baselineY + 3);
        }
    EXPECT_GE(strikeRows, 1);
}

TEST_F(LabelTest, MissingOrDamagedFontsGiveAnEmptyLabelAndOneLogLine) {
    Bytes real = FileUtils::getInstance()->getDataFromFile(font);
    const std::string damaged = tempFont(Bytes(real.begin(), real.begin() + 2000));
    for (const std::string& path : {std::string("fonts/not-there.ttf"), damaged}) {
        SCOPED_TRACE(path);
        LogCapture log;
        Label* l = Label::createWithTTF("Hello", path, 24);
        ASSERT_NE(l, nullptr);
        EXPECT_FALSE(l->hasFont());
        EXPECT_EQ(l->getString(), "Hello");
        EXPECT_EQ(l->getStringNumLines(), 0);
        EXPECT_EQ(l->getContentSize(), Size(0, 0));
        // Everything else keeps working quietly.
        l->setString("World");
        l->enableOutline(Color4B::BLACK, 2);
        l->enableShadow();
        l->setDimensions(50, 20);
        EXPECT_EQ(l->getContentSize(), Size(50, 20));
        EXPECT_EQ(render({l}).count(anyInk), 0);
        EXPECT_EQ(log.errors, 1);
        auto* raw = new Label();
        EXPECT_FALSE(raw->initWithTTF("x", path, 24));
        raw->release();
        // A good font later brings the text back.
        l->setDimensions(0, 0);
        EXPECT_TRUE(l->setTTFConfig(TTFConfig(font, 24)));
        EXPECT_EQ(l->getStringNumLines(), 1);
        EXPECT_GT(render({l}).count(anyInk), 0);
    }
}

TEST_F(LabelTest, MissingGlyphsAreCountedAndDrawn) {
    Label* l = label("a\U0001F680b", 30);
    EXPECT_EQ(l->getMissingGlyphCount(), 1u);
    Rect box;
    EXPECT_TRUE(l->getLetterRect(1, box));
    EXPECT_GT(box.size.width, 5);
    l->setString("ab");
    EXPECT_EQ(l->getMissingGlyphCount(), 0u);
    // Bad bytes show as U+FFFD, which the font has.
    l->setString("a\xC0z");
    EXPECT_EQ(l->getStringLength(), 3);
    EXPECT_EQ(l->getMissingGlyphCount(), 0u);
    EXPECT_TRUE(l->getLetterRect(1, box));
}

}  // namespace
