// The free programs: each fragment source drawn on the headless context and checked by its pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

#include "Effects/GLProgramFree.h"
#include "Effects/GLProgramStateFree.h"
#include "EffectsTestUtil.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/RenderTexture.h"
#include "support/ScratchDir.h"

using namespace e2d;
using effects_test::makeTexture;
using effects_test::QuadCanvas;

namespace {

// Draws small textures through the fragment sources of GLProgramFree and compares the pixels read
// back with values worked out by hand. A pixel test usually gets a program and its state from
// makeProgram, sets the state's uniforms, then passes texture and state to QuadCanvas::draw. The
// uniforms have to be set before that call, because it renders and reads back at once. Over the
// default clear of transparent black, premultiplied blending leaves the shader's own output in the
// target, so the pixel read is the fragment colour. Other tests cover reference counts, failed
// creation and the shared render picture.
constexpr float kPi = 3.14159265f;

// Keeps the program beside its state, so that a test can ask the program which uniforms it has and
// set them through the state. Both members stay empty when the program can't be created.
struct Program {
    RefPtr<GLProgram> program;
    RefPtr<ProgramState> state;
};

// A free program and a free state, each holding only the reference the test gives them.
Program makeProgram(const char* fragment) {
    Program p;
    GLProgram* program = GLProgramFree::createFreeWithFragment(fragment);
    // The empty result makes the caller's ASSERT_TRUE(p.state) stop the test before a null state
    // is used.
    if (!program) return p;
    p.program = program;
    // The RefPtr has added its own reference by now, so this drops the one from creation.
    // Releasing before the assignment would free the program while it is still needed.
    program->release();
    ProgramState* state = GLProgramStateFree::createFree(program);
    p.state = state;
    state->release();
    return p;
}

// Gives the tests a 64 x 64 target and a one-texel texture. As the texture has a single colour, a
// difference between two pixels of a drawing comes from the shader and not from the picture.
class FreeProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_VIEW();
        ASSERT_TRUE(canvas.init(64, 64));
        // The three channels differ, so swapped channels or wrong grey weights show up in the
        // result. Full alpha makes the premultiplied and the plain colour the same.
        solid = makeTexture(1, 1, {Color4B(200, 100, 50, 255)});
        solid->release();
    }
    QuadCanvas canvas;
    RefPtr<Texture2D> solid;
};

}  // namespace

TEST_F(FreeProgramTest, FreeProgramsAndStatesHoldOnlyTheCallersReference) {
    GLProgram* program = GLProgramFree::createFreeWithFragment(GLProgramFree::_GL_None);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getReferenceCount(), 1u);
    EXPECT_FALSE(AutoreleasePool::current()->contains(program));
    GLProgramStateFree* a = GLProgramStateFree::createFree(program);
    GLProgramStateFree* b = GLProgramStateFree::createFree(program);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_FALSE(AutoreleasePool::current()->contains(a));
    // One reference is the test's own and each of the two states holds another: 1 + 2 = 3.
    // Releasing both states brings the count back to 1.
    EXPECT_EQ(program->getReferenceCount(), 3u);
    a->release();
    b->release();
    EXPECT_EQ(program->getReferenceCount(), 1u);
    program->release();
    EXPECT_EQ(GLProgramStateFree::createFree(nullptr), nullptr);
}

TEST_F(FreeProgramTest, CompileFailuresAndMissingFilesGiveNullWithALogLine) {
    // Clears what earlier tests logged, so that the count below covers just the two failures: one
    // source that doesn't compile and one file that doesn't exist.
    Log::resetCounts();
    EXPECT_EQ(GLProgramFree::createFreeWithFragment("void main() { not glsl }"), nullptr);
    EXPECT_EQ(GLProgramFree::createFreeWithFile(GLProgram::POSITION_TEXTURE_COLOR_VERT, "Shader/none.fsh"),
              nullptr);
    EXPECT_EQ(Log::count(LogLevel::Error), 2);

    ScratchDir dir;
    std::string path = dir.path() + "tint.fsh";
    // The file gets the text of the built-in grey source, so loading it from disk must give the
    // same grey as compiling it from memory.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(GLProgramFree::_GL_Grey, path));
    GLProgram* fromFile = GLProgramFree::createFreeWithFile(GLProgram::POSITION_TEXTURE_COLOR_VERT, path);
    ASSERT_NE(fromFile, nullptr);
    RefPtr<ProgramState> state = ProgramState::create(fromFile);
    // The state is made first because it has to keep the program alive from here on; the draw
    // below still uses it.
    fromFile->release();
    // 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2
    EXPECT_PRED3(test::near, canvas.draw(solid.get(), state.get())->getPixel(5, 5),
                 Color4B(124, 124, 124, 255), 2);
}

TEST_F(FreeProgramTest, ColourProgramsGiveTheirPixel) {
    using Setup = std::function<void(ProgramState*)>;
    // One drawing of the solid texture: the source, the uniforms to set, the vertex colour before
    // premultiplying and the pixel expected.
    struct Case {
        const char* name;
        const char* source;
        Setup setup;
        Color4B vertex;
        Color4B expected;
    };
    const Color4B white = Color4B::WHITE;
    // The expected values follow from the texel (200, 100, 50, 255). A light of 1.2 gives 240,
    // 120, 60, and alpha 306 is clamped to 255. Grey change at 0.5 lies midway between colour and
    // grey: (200 + 124.2) / 2 = 162.1. The alpha edit lowers alpha alone and leaves the colour at
    // 200, 100, 50. In the last case a vertex alpha of 128 scales the colour too: 200 * 128 / 255
    // = 100.4.
    const Case cases[] = {
        {"light rgba",
         GLProgramFree::_GL_MultipleLightRGBA,
         [](ProgramState* s) { s->setUniformFloat("_multiple", 1.2f); },
         white,
         {240, 120, 60, 255}},
        {"light rgba darkens alpha too",
         GLProgramFree::_GL_MultipleLightRGBA,
         [](ProgramState* s) { s->setUniformFloat("_multiple", 0.5f); },
         white,
         {100, 50, 25, 128}},
        {"light rgb keeps alpha",
         GLProgramFree::_GL_MultipleLightRGB,
         [](ProgramState* s) { s->setUniformFloat("_multiple", 0.5f); },
         white,
         {100, 50, 25, 255}},
        {"light times vertex colour",
         GLProgramFree::_GL_MultipleLightRGBA,
         [](ProgramState* s) { s->setUniformFloat("_multiple", 1.0f); },
         Color4B(255, 0, 255, 255),
         {200, 0, 50, 255}},
        {"grey", GLProgramFree::_GL_Grey, [](ProgramState*) {}, white, {124, 124, 124, 255}},
        {"grey change half way",
         GLProgramFree::_GL_GreyChange,
         [](ProgramState* s) { s->setUniformFloat("multiple", 0.5f); },
         white,
         {162, 112, 87, 255}},
        {"grey change none",
         GLProgramFree::_GL_GreyChange,
         [](ProgramState* s) { s->setUniformFloat("multiple", 0.0f); },
         white,
         {200, 100, 50, 255}},
        {"effects: light then red weight",
         GLProgramFree::_GL_Effects,
         [](ProgramState* s) {
             // Light comes first: 200 * 0.5 = 100 in red. Weights of 1, 0, 0 then copy that red
             // into the three colour channels, while alpha stays at 255.
             s->setUniformFloat("_multiple", 0.5f);
             s->setUniformFloat("_grey_r", 1.0f);
             s->setUniformFloat("_grey_g", 0.0f);
             s->setUniformFloat("_grey_b", 0.0f);
         },
         white,
         {100, 100, 100, 255}},
        {"alpha edit",
         GLProgramFree::_GL_AlphaEdit,
         [](ProgramState* s) { s->setUniformFloat("alpha", 0.5f); },
         white,
         {200, 100, 50, 128}},
        {"none",
         GLProgramFree::_GL_None,
         [](ProgramState*) {},
         Color4B(255, 255, 255, 128),
         {100, 50, 25, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p = makeProgram(c.source);
        // A source that doesn't compile stops the whole test here, so the later cases in the table
        // don't run.
        ASSERT_TRUE(p.state);
        c.setup(p.state.get());
        // Works on a copy because the table is const. For white with alpha 128 the channels become
        // 255 * 128 / 255 = 128; with alpha 255 they stay as they are.
        Color4B vertex = c.vertex;
        // Vertex colours reach the shader premultiplied, as sprites send them.
        vertex.r = uint8_t(vertex.r * vertex.a / 255);
        vertex.g = uint8_t(vertex.g * vertex.a / 255);
        vertex.b = uint8_t(vertex.b * vertex.a / 255);
        auto image = canvas.draw(solid.get(), p.state.get(), {0, 0, 0, 0}, vertex);
        EXPECT_PRED3(test::near, image->getPixel(10, 10), c.expected, 2);
    }
}

TEST_F(FreeProgramTest, AlphaZeroAddsThePictureToWhatIsBehind) {
    Program p = makeProgram(GLProgramFree::_GL_AlphaZero);
    ASSERT_TRUE(p.state);
    // The clear colour has blue 0.2 * 255 = 51. An output alpha of 0 makes the blend keep the
    // whole background and add the picture: blue 50 + 51 = 101, with alpha still 255 from the
    // target.
    auto image = canvas.draw(solid.get(), p.state.get(), {0.0f, 0.0f, 0.2f, 1.0f});
    EXPECT_PRED3(test::near, image->getPixel(3, 3), Color4B(200, 100, 101, 255), 2);
}

TEST_F(FreeProgramTest, ProgressBarsGreyOrHideThePartBeyondTheBorder) {
    // alpha above 0 expects the part beyond the border in grey, and 0 expects it hidden. alongY
    // picks the axis the pixels are read along.
    struct Case {
        const char* name;
        const char* source;
        float alpha;
        bool alongY;
    };
    const Case cases[] = {
        {"x, grey rest", GLProgramFree::_GL_ProgressBarX, 1.0f, false},
        {"x, hidden rest", GLProgramFree::_GL_ProgressBarX, 0.0f, false},
        {"y, grey rest", GLProgramFree::_GL_ProgressBarY, 1.0f, true},
        {"y, hidden rest", GLProgramFree::_GL_ProgressBarY, 0.0f, true},
    };
    const Color4B grey(124, 124, 124, 255), colour(200, 100, 50, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p = makeProgram(c.source);
        ASSERT_TRUE(p.state);
        p.state->setUniformFloat("_alpha", c.alpha);
        // A quarter of 64 pixels puts the border at 16. Pixel 14 has its centre at 14.5 / 64 =
        // 0.227 and counts as filled; pixel 18 is at 0.289 and lies beyond. Neither is close
        // enough for rounding to change its side.
        p.state->setUniformFloat("_border", 0.25f);
        // Drawn over blue: a hidden part must show the blue unchanged, not blue plus grey.
        auto image = canvas.draw(solid.get(), p.state.get(), {0, 0, 1, 1});
        // Blending leaves the blue untouched only if the hidden part outputs zero in colour as
        // well as in alpha.
        const Color4B rest = c.alpha > 0 ? grey : Color4B(0, 0, 255, 255);
        // Texture v = 0 is the top row, u = 0 the left column.
        auto at = [&](int along) {
            return c.alongY ? image->getPixel(32, along) : image->getPixel(along, 32);
        };
        EXPECT_PRED3(test::near, at(4), colour, 2);
        EXPECT_PRED3(test::near, at(14), colour, 2);
        EXPECT_PRED3(test::near, at(18), rest, 2);
        EXPECT_PRED3(test::near, at(60), rest, 2);
    }
}

TEST_F(FreeProgramTest, ProgressCirclesFillClockwiseFromTwelveOClock) {
    const Color4B grey(124, 124, 124, 255), colour(200, 100, 50, 255);
    // Points of the picture as shown (64 x 64, origin top left), with their clock angle.
    struct Point {
        int x, y;
        float angle;
    };
    // The points stand in pairs just before and just after the quarter turns, so none of them
    // falls on a tested border. At a border of pi the first four, up to 3.0, are coloured and the
    // other four are grey.
    const Point points[] = {
        {36, 4, 0.14f},  {60, 28, 1.43f}, {60, 36, 1.71f}, {36, 60, 3.0f},
        {28, 60, 3.28f}, {4, 36, 4.57f},  {4, 28, 4.85f},  {28, 4, 6.14f},
    };
    struct Case {
        const char* name;
        const char* source;
        bool rotated;
    };
    const Case cases[] = {{"unrotated", GLProgramFree::_GL_ProgressCircleX, false},
                          {"stored turned a quarter clockwise", GLProgramFree::_GL_ProgressCircleY, true}};
    for (const Case& c : cases) {
        Program p = makeProgram(c.source);
        ASSERT_TRUE(p.state);
        p.state->setUniformFloat("_alpha", 1.0f);
        p.state->setUniformVec2("_center", Vec2(0.5f, 0.5f));
        // A border of 0 must colour none of the points and 2 * pi all eight. The same state is
        // reused, with only _border changing between draws.
        for (float border : {0.0f, kPi / 2, kPi, 1.5f * kPi, 2 * kPi}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(border));
            p.state->setUniformFloat("_border", border);
            // A turned frame: the picture's top edge lies along the texture's right edge.
            auto image = c.rotated ? canvas.draw(solid.get(), p.state.get(), {0, 0, 0, 0}, Color4B::WHITE,
                                                 {1, 0}, {1, 1}, {0, 0}, {0, 1})
                                   : canvas.draw(solid.get(), p.state.get());
            for (const Point& pt : points)
                EXPECT_PRED3(test::near, image->getPixel(pt.x, pt.y), pt.angle < border ? colour : grey, 2)
                    << "at " << pt.x << "," << pt.y;
        }
    }
}

TEST(FadeListProgram, EdgesFadeToTransparentOverOneSixth) {
    E2D_REQUIRE_VIEW();
    // Tall enough that the rows at exactly 1/12 and 1/2 are pixel centres within a fraction of a row.
    QuadCanvas canvas;
    // One sixth of 1200 rows is 200, so row 100 is halfway up the fade: its centre gives 100.5 /
    // 200 * 255 = 128.
    ASSERT_TRUE(canvas.init(4, 1200));
    Program p = makeProgram(GLProgramFree::_GL_FadeList);
    ASSERT_TRUE(p.state);
    // The values depend on each other: bbm equals bb1 - bb0 = 0.1667, and btm equals bt1 - bt0 =
    // 0.8333 - 1 = -0.1667. Changing one edge means changing its difference too.
    const std::pair<const char*, float> uniforms[] = {{"bt0", 1.0f},       {"bb0", 0.0f},
                                                      {"bb1", 0.1666667f}, {"bt1", 0.8333333f},
                                                      {"bbm", 0.1666667f}, {"btm", -0.1666667f}};
    for (const auto& [name, value] : uniforms)
        p.state->setUniformFloat(name, value);
    RefPtr<Texture2D> white = makeTexture(1, 1, {Color4B(255, 255, 255, 255)});
    white->release();
    // v = 0 at the bottom, as the render view sprite shows its flipped texture.
    auto image =
        canvas.draw(white.get(), p.state.get(), {0, 0, 0, 0}, Color4B::WHITE, {0, 1}, {1, 1}, {0, 0}, {1, 0});
    // Image rows count from the top, so row 0 from the bottom is y = 1199.
    auto alphaAtRowFromBottom = [&](int row) { return int(image->getPixel(1, 1199 - row).a); };
    EXPECT_NEAR(alphaAtRowFromBottom(600), 255, 1);
    EXPECT_NEAR(alphaAtRowFromBottom(100), 128, 2);
    EXPECT_NEAR(alphaAtRowFromBottom(1099), 128, 2);
    // The outermost row is not quite zero: its centre lies half a row in, and 0.5 / 200 * 255 =
    // 0.6.
    EXPECT_LE(alphaAtRowFromBottom(0), 1);
    EXPECT_LE(alphaAtRowFromBottom(1199), 1);
    EXPECT_NEAR(alphaAtRowFromBottom(250), 255, 1);
    // Premultiplied: colour fades with alpha.
    EXPECT_NEAR(int(image->getPixel(1, 1199 - 100).r), 128, 2);
}

TEST(WavePrograms, SampleTheSceneAlongTheNegatedNormalTimesOffset) {
    E2D_REQUIRE_VIEW();
    QuadCanvas canvas;
    ASSERT_TRUE(canvas.init(64, 8));
    // Left half red, right half blue, one texel a column.
    std::vector<Color4B> px;
    for (int x = 0; x < 64; ++x)
        px.push_back(x < 32 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255));
    RefPtr<Texture2D> scene = makeTexture(64, 1, px);
    scene->release();
    // A flat normal (0, 0, 1) refracts straight through; one along +x shifts the lookup by -offset in x.
    RefPtr<Texture2D> flat = makeTexture(1, 1, {Color4B(128, 128, 255, 255)});
    flat->release();
    RefPtr<Texture2D> tilted = makeTexture(1, 1, {Color4B(255, 128, 128, 255)});
    tilted->release();

    // normals is a plain pointer; flat and tilted own the textures and outlive the table.
    struct Case {
        const char* name;
        const char* source;
        Texture2D* normals;
        float offset;
        Color4B atFortyColumns;  // u = 0.64
    };
    const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
    const Case cases[] = {
        {"shake, no offset", GLProgramFree::_GL_WaveShake, tilted.get(), 0.0f, blue},
        {"shake, flat normals", GLProgramFree::_GL_WaveShake, flat.get(), 0.5f, blue},
        {"shake, tilted normals", GLProgramFree::_GL_WaveShake, tilted.get(), 0.25f, red},
        {"wave, flat normals", GLProgramFree::_GL_WaveEffect, flat.get(), 0.5f, blue},
        {"wave, tilted normals", GLProgramFree::_GL_WaveEffect, tilted.get(), 0.25f, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p = makeProgram(c.source);
        ASSERT_TRUE(p.state);
        p.state->setUniformTexture("u_normalMap", c.normals);
        // Only the uniforms each program has.
        auto set = [&](const char* name, auto value) {
            if (!p.program->getUniform(name)) return;
            if constexpr (std::is_same_v<decltype(value), float>)
                p.state->setUniformFloat(name, value);
            else
                p.state->setUniformVec2(name, value);
        };
        set("scale", 0.1f);
        set("offset", c.offset);
        set("multiple", 0.5f);
        set("time0", Vec2(0.3f, 0.3f));
        set("time1", Vec2(0.7f, 0.3f));
        set("time", Vec2(0.3f, 0.3f));
        set("refraction", 0.0f);
        auto image = canvas.draw(scene.get(), p.state.get());
        // Column 40 has its centre at u = 40.5 / 64 = 0.633, in the blue half. The tilted normal
        // with offset 0.25 moves the lookup to 0.383, which is red.
        EXPECT_PRED3(test::near, image->getPixel(40, 4), c.atFortyColumns, 3);
        // With the tilted normal and offset 0.25 the lookup falls outside the texture, at 0.133 -
        // 0.25 = -0.117, and must still give the red of the left edge instead of wrapping to blue.
        EXPECT_PRED3(test::near, image->getPixel(8, 4), red, 3);
    }
}

TEST(FreeRenderInstance, IsOneOpaquePictureOfTheVisibleSize) {
    E2D_REQUIRE_VIEW(720, 1280);
    // Fixes the visible size before the picture is requested, since the size checks below depend
    // on it.
    test::headlessView(720, 1280)->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
    RenderTexture* picture = GLProgramFree::getRenderInstance();
    ASSERT_NE(picture, nullptr);
    // A second call must return the same object, so callers share one picture.
    EXPECT_EQ(picture, GLProgramFree::getRenderInstance());
    EXPECT_EQ(picture->getRenderTarget()->getWidth(), 720);
    EXPECT_EQ(picture->getRenderTarget()->getHeight(), 1280);
    EXPECT_EQ(picture->getRenderTarget()->getPixelFormat(), PixelFormat::RGB888);
}
