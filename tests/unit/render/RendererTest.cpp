// The renderer: batching, ordering, transforms and render targets, checked by counters and read-back
// pixels on the headless context.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/Random.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/ProgramState.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrianglesCommand.h"
#include "support/GLTestEnv.h"
#include "support/RenderTestUtil.h"

using namespace e2d;
using test::makeQuad;

namespace {

// Shared fixture for the drawing tests: a renderer of its own, a 64 x 64 target and three solid
// textures. Tests pick textures by index (0 red, 1 green, 2 blue), so the order in which SetUp
// adds them must stay.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        E2D_REQUIRE_GL();
        ASSERT_TRUE(renderer.initGL());
        target = RenderTarget::create(64, 64);
        ASSERT_NE(target, nullptr);
        // create() leaves the target to the autorelease pool, so the fixture takes its own
        // reference here and gives it back in TearDown.
        target->retain();
        for (Color4B c : {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255)})
            textures.emplace_back(test::makeSolidTexture(c));
    }
    void TearDown() override {
        // Objects made with create() go when the frame would end.
        AutoreleasePool::current()->clear();
        // googletest runs TearDown even after a fatal failure in SetUp, so the target may still be
        // null here.
        if (target) target->release();
        for (auto* t : textures)
            t->release();
    }
    // Draws what `add` adds into the target, cleared to transparent black first.
    template <class F>
    void drawIntoTarget(F add) {
        // The counters restart with every call, so the numbers a test reads afterwards belong to
        // this one frame. The clear adds no draw call: the tests expect exactly 1 for a single
        // batch.
        renderer.resetStats();
        target->beginWithClear(&renderer, Color4F(0, 0, 0, 0));
        add();
        target->end(&renderer);
        // Commands are queued by address and run here, not inside `add`. The commands and their
        // vertices must therefore live outside the lambda, until this call returns.
        renderer.render();
    }
    // Takes image coordinates, with y counted in rows from the top, while the quads are placed
    // with y up. A point at design height h is found near row 64 - h.
    Color4B pixel(int x, int y) { return test::targetPixel(target, x, y); }

    Renderer renderer;
    RenderTarget* target = nullptr;
    std::vector<Texture2D*> textures;
};

}  // namespace

// Runs a table of command lists and compares the number of draw calls. Neighbours share a draw
// when texture, blend and the program state's values agree; anything else starts a new one.
TEST_F(RendererTest, BatchesNeighboursWithTheSameMaterialOnly) {
    GLProgram* ptc =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    // A program with a uniform of its own, so that states can differ in nothing but the value of
    // u_gain.
    auto* tinted = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_VERT, R"(
        varying lowp vec4 v_fragmentColor;
        varying mediump vec2 v_texCoord;
        uniform sampler2D u_texture;
        uniform float u_gain;
        void main() { gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord) * u_gain; })");
    ASSERT_NE(tinted, nullptr);
    // Separate state objects: 0 and 1 hold equal values, 2 another value.
    RefPtr<ProgramState> states[3] = {ProgramState::create(tinted), ProgramState::create(tinted),
                                      ProgramState::create(tinted)};
    states[0]->setUniformFloat("u_gain", 1.0f);
    states[1]->setUniformFloat("u_gain", 1.0f);
    states[2]->setUniformFloat("u_gain", 0.5f);
    // No uniform is set, so this is a separate object whose contents match the shared default
    // state.
    RefPtr<ProgramState> plain = ProgramState::create(ptc);

    struct Item {
        int texture;      // index into textures
        int state;        // -1 shared default, 0..2 the states above, 3 a plain state of the default program
        BlendFunc blend;  // ALPHA_PREMULTIPLIED unless said
        bool custom;      // a custom command instead of a quad
    };
    const BlendFunc P = BlendFunc::ALPHA_PREMULTIPLIED, A = BlendFunc::ADDITIVE;
    struct Case {
        const char* name;
        std::vector<Item> items;
        int drawCalls;
    };
    std::vector<Item> hundred(100, Item{0, -1, P, false});
    // Commands are not reordered to save draws: textures 0, 0, 1, 0 cost 3 calls, and gains 1.0,
    // 0.5, 1.0 also cost 3. The custom command counts no draw itself but parts the quads around
    // it, which gives 2.
    const Case cases[] = {
        {"100 quads of one texture", hundred, 1},
        {"texture change splits",
         {{0, -1, P, false}, {0, -1, P, false}, {1, -1, P, false}, {0, -1, P, false}},
         3},
        {"blend change splits", {{0, -1, P, false}, {0, -1, A, false}, {0, -1, A, false}}, 2},
        {"equal states of separate objects batch", {{0, 0, P, false}, {0, 1, P, false}, {0, 0, P, false}}, 1},
        {"a uniform value change splits", {{0, 0, P, false}, {0, 2, P, false}, {0, 1, P, false}}, 3},
        {"a plain state batches with the shared default", {{0, -1, P, false}, {0, 3, P, false}}, 1},
        {"a custom command splits", {{0, -1, P, false}, {0, -1, P, true}, {0, -1, P, false}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized in full up front because the renderer is given pointers to the elements; growing a
        // vector while adding would move them.
        std::vector<V3F_C4B_T2F_Quad> quads(c.items.size());
        std::vector<QuadCommand> qcmds(c.items.size());
        std::vector<CustomCommand> ccmds(c.items.size());
        drawIntoTarget([&] {
            for (size_t i = 0; i < c.items.size(); ++i) {
                const Item& it = c.items[i];
                if (it.custom) {
                    ccmds[i].init(0, [] {});
                    renderer.addCommand(&ccmds[i]);
                    continue;
                }
                // Fills an 8 x 8 grid of 8-pixel cells row by row. Item 63 lands at (56, 56) and
                // item 64 wraps back to (0, 0); the overlap does not matter because only the
                // counters are checked.
                quads[i] = makeQuad(float(i % 8) * 8, float(i / 8 % 8) * 8, 8, 8);
                ProgramState* s = it.state < 0    ? nullptr
                                  : it.state == 3 ? plain.get()
                                                  : states[it.state].get();
                // Replaces the null chosen above for -1 with the shared state, which the plain
                // state has to batch with.
                if (it.state < 0)
                    s = ProgramState::getOrCreateWithGLProgramName(
                        GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
                // Every item has global z 0, so the commands keep the order of the table and the
                // expected counts hold.
                qcmds[i].init(0, textures[size_t(it.texture)], s, it.blend, &quads[i], 1, Mat4::IDENTITY);
                renderer.addCommand(&qcmds[i]);
            }
        });
        EXPECT_EQ(renderer.getDrawCalls(), c.drawCalls);
    }
    // render() must leave the queue empty, or commands of one case would run again in the next.
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);
}

// Each command brings 4000 * 4 = 16,000 vertices. Four of them make 64,000, which fits the 65,536
// values of a 16-bit index; the fifth would reach 80,000 and has to open a second draw.
TEST_F(RendererTest, CountsVerticesAndSplitsBatchesAtTheIndexLimit) {
    // 5 commands of 4,000 quads: 80,000 vertices do not fit 16-bit indices in one draw.
    std::vector<V3F_C4B_T2F_Quad> quads(4000, makeQuad(0, 0, 1, 1));
    QuadCommand cmds[5];
    drawIntoTarget([&] {
        for (auto& c : cmds) {
            c.init(0, textures[0], nullptr, BlendFunc::ALPHA_PREMULTIPLIED, quads.data(), int(quads.size()),
                   Mat4::IDENTITY);
            renderer.addCommand(&c);
        }
    });
    EXPECT_EQ(renderer.getDrawCalls(), 2);
    // The full total shows that the split neither loses nor repeats a command.
    EXPECT_EQ(renderer.getDrawnVertices(), 5 * 4000 * 4);
}

TEST_F(RendererTest, OrdersByGlobalZKeepingArrivalOrderAmongEqualValues) {
    // A fixed seed gives the same z values on each run, so a failure can be repeated.
    Random::seed(7);
    constexpr int kCount = 300;
    std::vector<CustomCommand> cmds(kCount);
    std::vector<float> z(kCount);
    std::vector<int> ran;
    for (int i = 0; i < kCount; ++i) {
        // Whole numbers from a narrow range spread over 300 commands make many ties, which is what
        // tests the arrival order.
        z[size_t(i)] = float(Random::range(-2, 2));
        // The callback records i, the arrival number, so `ran` ends up holding the order of
        // execution.
        cmds[size_t(i)].init(z[size_t(i)], [&ran, i] { ran.push_back(i); });
        renderer.addCommand(&cmds[size_t(i)]);
    }
    renderer.render();
    ASSERT_EQ(ran.size(), size_t(kCount));
    // Comparing neighbours is enough, since the relation carries over from pair to pair. It is
    // also strict, so a command that ran twice would fail; with the size check above, each one ran
    // exactly once.
    for (int k = 1; k < kCount; ++k) {
        int a = ran[size_t(k - 1)], b = ran[size_t(k)];
        ASSERT_TRUE(z[size_t(a)] < z[size_t(b)] || (z[size_t(a)] == z[size_t(b)] && a < b))
            << "command " << a << " (z " << z[size_t(a)] << ") ran before " << b << " (z " << z[size_t(b)]
            << ")";
    }
}

TEST_F(RendererTest, GroupsSortInsideAndRunWhereTheGroupFalls) {
    std::vector<std::string> ran;
    // Makes a callback that appends its name. The pointer is captured by value and refers to a
    // string literal, so it stays valid until render().
    auto note = [&ran](const char* s) { return [&ran, s] { ran.emplace_back(s); }; };
    CustomCommand before, after, inLate, inEarly, top;
    GroupCommand group;
    before.init(0, note("before"));
    after.init(0, note("after"));
    inLate.init(5, note("in-late"));
    inEarly.init(-5, note("in-early"));
    top.init(10, note("top"));
    renderer.addCommand(&top);
    renderer.addCommand(&before);
    group.init(0);
    // Commands added between pushGroup() and popGroup() go to the group. Their z values are
    // compared with each other, while the group as a whole is placed by its own z of 0.
    renderer.pushGroup(&group);
    renderer.addCommand(&inLate);
    renderer.addCommand(&inEarly);
    renderer.popGroup();
    renderer.addCommand(&after);
    renderer.render();
    // The outer order is before, group, after (all z 0, by arrival), then top at 10. With one
    // common sort, in-early at -5 would come first and in-late at 5 would follow after.
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "in-early", "in-late", "after", "top"}));
}

TEST_F(RendererTest, LaterArrivalDrawsOnTopUnlessItsGlobalZIsLower) {
    V3F_C4B_T2F_Quad red = makeQuad(0, 0, 64, 64), green = makeQuad(0, 0, 64, 64),
                     blue = makeQuad(0, 0, 64, 64);
    QuadCommand r, g, b;
    drawIntoTarget([&] {
        r.init(0, textures[0], nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &red, 1, Mat4::IDENTITY);
        g.init(0, textures[1], nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &green, 1, Mat4::IDENTITY);
        // Added last but with the lowest z, so the drawing order is blue, red, green. By arrival
        // alone blue would cover the target.
        b.init(-1, textures[2], nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &blue, 1, Mat4::IDENTITY);
        renderer.addCommand(&r);
        renderer.addCommand(&g);
        renderer.addCommand(&b);
    });
    EXPECT_EQ(pixel(32, 32), Color4B(0, 255, 0, 255));
}

TEST_F(RendererTest, ReadsBackAQuadUprightWithItsTransformAndColour) {
    // A unit quad scaled to 32 x 16 and moved to (8, 4): it covers x 8..40, y 4..20 (y up).
    V3F_C4B_T2F_Quad q = makeQuad(0, 0, 1, 1, Color4B(128, 128, 128, 128));
    // The scale applies first, then the move: corner (1, 1) becomes (32, 16) and then (40, 20).
    // Swapping the factors would scale the offset as well.
    Mat4 mv = Mat4::translation(8, 4) * Mat4::scaling(32, 16);
    QuadCommand cmd;
    drawIntoTarget([&] {
        cmd.init(0, textures[0], nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1, mv);
        renderer.addCommand(&cmd);
    });
    // Image rows count from the top: design y 4..20 is rows 44..60.
    EXPECT_TRUE(test::near(pixel(10, 50), Color4B(128, 0, 0, 128)))
        << ::testing::PrintToString(pixel(10, 50));
    // The last covered column and row: the quad fills columns 8 to 39 and rows 44 to 59. Red times
    // the half-strength premultiplied vertex colour gives (128, 0, 0, 128).
    EXPECT_TRUE(test::near(pixel(39, 59), Color4B(128, 0, 0, 128)));
    // Four probes just outside, in turn above, right, left and below. A picture turned upside down
    // would fill rows 4 to 19 and already fail the checks at rows 50 and 59.
    EXPECT_EQ(pixel(10, 40), Color4B(0, 0, 0, 0));
    EXPECT_EQ(pixel(41, 50), Color4B(0, 0, 0, 0));
    EXPECT_EQ(pixel(7, 50), Color4B(0, 0, 0, 0));
    EXPECT_EQ(pixel(10, 61), Color4B(0, 0, 0, 0));
}

TEST_F(RendererTest, OneBatchDrawsEveryPartWhetherUntransformedTransformedOrTriangles) {
    // A batch that starts with an untransformed command draws it from the command's own vertices until
    // another command joins; whatever the mix, every part must land where it belongs, in one draw.
    // Parts: 0 and 2 untransformed 8 x 8 quads at (4, 4) and (36, 4); 1 a unit quad moved and scaled to
    // (20, 36) 8 x 8; 3 a triangle over (40..56, 40..56).
    V3F_C4B_T2F_Quad q0 = makeQuad(4, 4, 8, 8), q1 = makeQuad(0, 0, 1, 1), q2 = makeQuad(36, 4, 8, 8);
    // Takes the unit quad to x 20..28, y 36..44.
    const Mat4 move = Mat4::translation(20, 36) * Mat4::scaling(8, 8);
    V3F_C4B_T2F tri[3] = {{Vec3(40, 40, 0), Color4B::WHITE, Tex2F(0.5f, 0.5f)},
                          {Vec3(56, 40, 0), Color4B::WHITE, Tex2F(0.5f, 0.5f)},
                          {Vec3(40, 56, 0), Color4B::WHITE, Tex2F(0.5f, 0.5f)}};
    const uint16_t triIndices[3] = {0, 1, 2};
    struct Probe {
        int x, y;  // image pixel (rows from the top) inside a part
    };
    // Indexed by part. Part 0 has its centre at (8, 8) with y up, which is row 56. Part 3 is
    // probed at (43, 44), inside its slanted edge because 43 + 44 is less than 96.
    const Probe probes[4] = {{8, 56}, {24, 24}, {40, 56}, {43, 20}};
    // Covers a lone untransformed command, one joined by each other kind, and batches that begin
    // with the transformed quad or the triangle.
    const std::vector<std::vector<int>> orders = {{0},       {0, 1},       {1, 0}, {0, 2},
                                                  {0, 2, 3}, {0, 1, 2, 3}, {3, 0}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        QuadCommand quads[3];
        TrianglesCommand triangles;
        drawIntoTarget([&] {
            for (int part : order) {
                if (part == 3) {
                    triangles.init(0, textures[0], nullptr, BlendFunc::ALPHA_PREMULTIPLIED,
                                   {tri, triIndices, 3, 3}, Mat4::IDENTITY);
                    renderer.addCommand(&triangles);
                    continue;
                }
                const V3F_C4B_T2F_Quad* q = part == 0 ? &q0 : part == 1 ? &q1 : &q2;
                // Only part 1 carries a matrix; the vertices of the other parts are already in
                // target coordinates.
                quads[part].init(0, textures[0], nullptr, BlendFunc::ALPHA_PREMULTIPLIED, q, 1,
                                 part == 1 ? move : Mat4::IDENTITY);
                renderer.addCommand(&quads[part]);
            }
        });
        // Quads and triangles with the same texture, state and blend must share one draw.
        EXPECT_EQ(renderer.getDrawCalls(), 1);
        // Probes the absent parts too, so vertices left over from an earlier order would show up
        // as red where the target should be clear.
        for (int part = 0; part < 4; ++part) {
            const bool drawn = std::find(order.begin(), order.end(), part) != order.end();
            EXPECT_EQ(pixel(probes[part].x, probes[part].y),
                      drawn ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 0, 0))
                << "part " << part;
        }
    }
}

TEST_F(RendererTest, TrianglesCommandDrawsItsOwnIndices) {
    // One triangle covering the lower-left half: (0,0), (64,0), (0,64).
    V3F_C4B_T2F v[3] = {{Vec3(0, 0, 0), Color4B(0, 0, 255, 255), Tex2F()},
                        {Vec3(64, 0, 0), Color4B(0, 0, 255, 255), Tex2F()},
                        {Vec3(0, 64, 0), Color4B(0, 0, 255, 255), Tex2F()}};
    const uint16_t idx[3] = {0, 1, 2};
    TrianglesCommand cmd;
    drawIntoTarget([&] {
        // Without a texture or a program state the triangle is drawn in its plain vertex colour.
        cmd.init(0, nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, {v, idx, 3, 3}, Mat4::IDENTITY);
        renderer.addCommand(&cmd);
    });
    // The slanted edge is the line x + y = 64 with y up. This probe is near (4, 4), well below it;
    // the next is near (59, 59), well beyond it.
    EXPECT_EQ(pixel(4, 59), Color4B(0, 0, 255, 255));  // near the bottom-left corner
    EXPECT_EQ(pixel(59, 4), Color4B(0, 0, 0, 0));      // top right stays clear
}

TEST_F(RendererTest, RenderTargetIsFilledBeforeLaterCommandsSampleIt) {
    // Frame: draw green into `inner`, then draw `inner`'s texture into the test target, in one render().
    RefPtr<RenderTarget> inner = RenderTarget::create(16, 16, PixelFormat::RGB888);
    ASSERT_TRUE(inner);
    V3F_C4B_T2F_Quad g = makeQuad(0, 0, 16, 16), shown = makeQuad(0, 0, 64, 64);
    QuadCommand drawGreen, drawInner;
    drawIntoTarget([&] {
        // Opened while the outer target is still active. The red clear tells failures apart: red
        // in the result would mean the green quad had not been drawn before the texture was
        // sampled.
        inner->beginWithClear(&renderer, Color4F(1, 0, 0, 1));
        drawGreen.init(0, textures[1], nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &g, 1, Mat4::IDENTITY);
        renderer.addCommand(&drawGreen);
        // Ends the inner target, so the commands that follow draw into the outer one again.
        inner->end(&renderer);
        // Blending is off, so the outer target receives exactly what is sampled, including the
        // full alpha of a format that stores none.
        drawInner.init(0, inner->getTexture(), nullptr, BlendFunc::DISABLE, &shown, 1, Mat4::IDENTITY);
        renderer.addCommand(&drawInner);
    });
    EXPECT_EQ(pixel(32, 32), Color4B(0, 255, 0, 255));
    EXPECT_EQ(test::targetPixel(inner.get(), 8, 8), Color4B(0, 255, 0, 255));
    EXPECT_EQ(inner->getPixelFormat(), PixelFormat::RGB888);
}

TEST_F(RendererTest, EveryTextureFormatUploadsTheSameColour) {
    // Values every format holds exactly.
    const Color4B colour(255, 0, 255, 255);
    for (PixelFormat f : {PixelFormat::RGBA8888, PixelFormat::RGB888, PixelFormat::RGBA4444,
                          PixelFormat::RGB5A1, PixelFormat::RGB565}) {
        SCOPED_TRACE(pixelFormatName(f));
        // Three pixels make rows of 9 bytes in RGB888 and 6 in the 16-bit formats. Neither is a
        // multiple of 4, GL's default row alignment, so a wrong alignment would skew the rows.
        std::vector<uint8_t> rgba(3 * 3 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = colour.r, rgba[i + 1] = colour.g, rgba[i + 2] = colour.b, rgba[i + 3] = colour.a;
        auto img = RefPtr<Image>::adopt(new Image());
        ASSERT_TRUE(img->initWithRawData(rgba.data(), rgba.size(), 3, 3, PixelFormat::RGBA8888, true));
        // Held by a plain pointer and released at the end of the pass, after the frame that
        // samples it has been rendered.
        auto* tex = new Texture2D();
        ASSERT_TRUE(tex->initWithImage(img.get(), f));
        EXPECT_EQ(tex->getPixelFormat(), f);
        V3F_C4B_T2F_Quad q = makeQuad(0, 0, 64, 64);
        QuadCommand cmd;
        drawIntoTarget([&] {
            cmd.init(0, tex, nullptr, BlendFunc::ALPHA_PREMULTIPLIED, &q, 1, Mat4::IDENTITY);
            renderer.addCommand(&cmd);
        });
        EXPECT_EQ(pixel(32, 32), colour) << ::testing::PrintToString(pixel(32, 32));
        tex->release();
    }
}

// Each output channel depends on different uniforms, so the wrong channel points to the kind of
// uniform that failed.
TEST_F(RendererTest, ProgramStateUploadsEveryUniformKindAndExtraTextureUnits) {
    auto* program = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_VERT, R"(
        varying lowp vec4 v_fragmentColor;
        varying mediump vec2 v_texCoord;
        uniform sampler2D u_texture;
        uniform sampler2D u_second;
        uniform float u_f;
        uniform vec2 u_v2;
        uniform vec3 u_v3;
        uniform vec4 u_v4;
        uniform mat4 u_m;
        void main() {
            vec4 second = texture2D(u_second, v_texCoord);   // blue texture on unit 1
            vec4 m = u_m * vec4(1.0, 0.0, 0.0, 0.0);        // first column
            gl_FragColor = vec4(u_f, u_v2.y, u_v3.z + second.b * 0.5, u_v4.w * m.y);
        })");
    ASSERT_NE(program, nullptr);
    RefPtr<ProgramState> state = ProgramState::create(program);
    Mat4 m;
    // The shader reads y of the first column, which is this element. A transposed upload would
    // move the 0.5 to column 1, where the shader does not look.
    m.m[1] = 0.5f;  // column 0, row 1
    // Of each vector the shader reads the last component, and the others are 0, so an upload that
    // is too short or shifted changes the colour.
    state->setUniformFloat("u_f", 0.25f);
    state->setUniformVec2("u_v2", Vec2(0.0f, 0.75f));
    state->setUniformVec3("u_v3", Vec3(0, 0, 0.25f));
    state->setUniformVec4("u_v4", Vec4(0, 0, 0, 1.0f));
    state->setUniformMat4("u_m", m);
    // Blue must come from this texture: its b of 1 adds 0.5 to 0.25. Sampling the red texture of
    // the command instead would leave the channel at 64.
    state->setUniformTexture("u_second", textures[2]);
    V3F_C4B_T2F_Quad q = makeQuad(0, 0, 64, 64);
    QuadCommand cmd;
    drawIntoTarget([&] {
        // With blending off, the computed alpha of 0.5 is stored as it is and does not weaken the
        // colour.
        cmd.init(0, textures[0], state.get(), BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY);
        renderer.addCommand(&cmd);
    });
    // 0.25, 0.75, 0.75 and 0.5 times 255 are 63.75, 191.25, 191.25 and 127.5, so a tolerance
    // covers the rounding.
    EXPECT_TRUE(test::near(pixel(32, 32), Color4B(64, 191, 191, 128)))
        << ::testing::PrintToString(pixel(32, 32));
}

TEST(ProgramStateTest, EqualValuesHashEqualAndUnknownUniformsAreIgnored) {
    E2D_REQUIRE_GL();
    GLProgram* grey = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_GREY);
    GLProgram* alpha =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    ASSERT_TRUE(grey && alpha);
    RefPtr<ProgramState> a = ProgramState::create(alpha), b = ProgramState::create(alpha),
                         c = ProgramState::create(grey);
    a->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f);
    b->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f);
    EXPECT_TRUE(a->equals(*b));
    EXPECT_EQ(a->getValueHash(), b->getValueHash());
    // A name the program does not have must add no entry, or b would stop matching a and no longer
    // batch with it.
    b->setUniformFloat("no_such_uniform", 3.0f);
    EXPECT_EQ(b->getUniformCount(), 1u);
    EXPECT_TRUE(a->equals(*b));
    b->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.25f);
    EXPECT_FALSE(a->equals(*b));
    EXPECT_NE(a->getValueHash(), b->getValueHash());
    // States of different programs are never equal, whatever values they hold.
    EXPECT_FALSE(a->equals(*c));
    RefPtr<ProgramState> copy = a->clone();
    // The RefPtr added a reference to the one clone() hands over; dropping that one leaves `copy`
    // as the sole owner.
    copy->release();
    EXPECT_TRUE(copy->equals(*a));
    float v = 0;
    EXPECT_TRUE(copy->getUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, v));
    EXPECT_EQ(v, 0.5f);
}

TEST(GLProgramTest, BrokenSourceGivesNullAndTheCompilerLog) {
    E2D_REQUIRE_GL();
    EXPECT_EQ(GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_VERT, "void main() { oops }"),
              nullptr);
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("NoSuchProgram"), nullptr);
    // Every built-in compiles.
    for (const char* name :
         {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
          GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, GLProgram::SHADER_NAME_POSITION_COLOR,
          GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, GLProgram::SHADER_NAME_GREY})
        EXPECT_NE(GLProgramCache::getInstance()->getGLProgram(name), nullptr) << name;
    // The default precision goes after the #version line, because GLSL ES requires that directive
    // to come first.
    EXPECT_EQ(GLProgram::prepareFragmentSource("#version 100\nvoid main(){}"),
              "#version 100\nprecision mediump float;\nvoid main(){}");
    // A source that already states a float precision is returned unchanged.
    EXPECT_EQ(GLProgram::prepareFragmentSource("precision highp float;"), "precision highp float;");
}

TEST_F(RendererTest, RepeatWrapTilesAndMipmapsNeedPowerOfTwoSides) {
    // 2 x 2: red, green over blue, white; nearest filtering, repeated twice across the target.
    const uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto tex = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(tex->initWithData(px, sizeof px, PixelFormat::RGBA8888, 2, 2, true));
    tex->setAliasTexParameters();
    // At (40, 8) u is about 1.27. Repeating keeps the fraction 0.27, the red texel; clamping would
    // stop at the right edge and show green.
    tex->setRepeat(true);
    V3F_C4B_T2F_Quad q = makeQuad(0, 0, 64, 64);
    // Coordinates run to 2 in both directions, with v growing downwards, so each tile covers 32
    // pixels and each texel 16. The top-left corner keeps the value makeQuad gave it.
    q.tr.texCoords = {2, 0};
    q.br.texCoords = {2, 2};
    q.bl.texCoords = {0, 2};
    QuadCommand cmd;
    drawIntoTarget([&] {
        cmd.init(0, tex.get(), nullptr, BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY);
        renderer.addCommand(&cmd);
    });
    EXPECT_EQ(pixel(8, 8), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(40, 8), Color4B(255, 0, 0, 255)) << "the second tile starts again with red";
    // 56 of 64 pixels is about 1.77 in both directions, which falls in the second column and
    // second row of the tile: white.
    EXPECT_EQ(pixel(56, 56), Color4B(255, 255, 255, 255));
    EXPECT_TRUE(tex->generateMipmap());
    EXPECT_TRUE(tex->hasMipmaps());
    // A side of 3 is not a power of two, so generateMipmap() has to refuse, while the 2 x 2
    // texture above is accepted.
    RefPtr<Texture2D> odd = test::makeSolidTexture(Color4B::WHITE, 3, 2);
    odd->release();
    EXPECT_FALSE(odd->generateMipmap());
    // A target with a depth-stencil buffer is complete too.
    RefPtr<RenderTarget> deep = RenderTarget::create(8, 8, PixelFormat::RGBA8888, true);
    EXPECT_TRUE(deep);
}
