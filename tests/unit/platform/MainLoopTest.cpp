// The shared main loop on the headless view: fixed steps, the clock, scripted input, screenshots at game
// times and the ways a run ends.
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/headless/HeadlessView.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "support/GLTestEnv.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {

// Runs MainLoop on a headless view of 90 by 160 pixels and checks what each run leaves: frame
// counts, clock readings, pictures, recorded input and the result code. A test takes the fixture's
// options, adds limits, screenshots or input, builds a loop on the view and passes run() a frame
// function. The handlers in those options append to events, and the painting function puts the
// frame number into the picture so that a screenshot tells when it was taken. The clock and the GL
// context are shared with other suites, so the teardown restores them. The last test uses the view
// without a loop.
class MainLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view = HeadlessView::create(90, 160);
        ASSERT_NE(view, nullptr);
        // This reference belongs to the fixture and is given back in TearDown, so the pointer
        // stays valid even if the autorelease pool is cleared during a test.
        view->retain();
        dir = test::makeTempFolder(std::string("mainloop_") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_");
    }
    void TearDown() override {
        // The view is null when its creation failed, because TearDown still runs after a failed
        // SetUp.
        if (view) view->release();
        AutoreleasePool::current()->clear();
        // A test may have switched to the manual clock, which would otherwise stay in force for
        // the suites that follow.
        Clock::setReal();
        // The shared test context stays the current one for the other suites.
        test::ensureGLContext();
        // This comes after the context switch, because state remembered from the view's context
        // need not hold in the shared one.
        glstate::invalidate();
        test::removeTempFolderUnlessFailed(dir);
    }
    // A frame that presents a picture whose red channel is the frame number.
    MainLoop::FrameFunction paintFrameNumber() {
        return [this](float) {
            // Counting before drawing makes the first frame 1, which is stored as red 1/255 and
            // reads back as the byte 1. Numbers above 255 would be clamped, so pictures can tell
            // at most 255 frames apart.
            ++painted;
            view->makeCurrent();
            glClearColor(float(painted) / 255.0f, 0.5f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            view->swapBuffers();
        };
    }
    MainLoopOptions options() {
        MainLoopOptions o;
        o.enterBackground = [this] { events.push_back("background"); };
        o.enterForeground = [this] { events.push_back("foreground"); };
        // No end is asked for by default, so a test has to set a limit, replace this function or
        // close the view.
        o.endRequested = [] { return false; };
        return o;
    }

    HeadlessView* view = nullptr;
    std::string dir;
    int painted = 0;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(MainLoopTest, FixedStepsAdvanceTheClockByGameTime) {
    // The wall clock starts at 1,000,000 ms and the monotonic clock at 5,000 ms, and both must
    // move by the same game time.
    Clock::setManual(1'000'000, 5'000);
    MainLoopOptions o = options();
    o.maxSeconds = 1.0;
    MainLoop loop(view, o);
    EXPECT_EQ(loop.run(paintFrameNumber()), 0) << loop.getError();
    EXPECT_EQ(loop.getFrames(), 60);
    EXPECT_EQ(painted, 60);
    EXPECT_NEAR(loop.getGameTime(), 1.0, 1e-9);
    EXPECT_TRUE(Clock::isManual());
    // A step is 16.67 ms. Sixty steps rounded to 17 ms would give 1,020 and steps cut to 16 ms
    // would give 960, so the fraction has to be carried from frame to frame.
    EXPECT_EQ(Clock::wallMillis(), 1'001'000) << "exactly one second of game time, no drift";
    EXPECT_EQ(Clock::monotonicMillis(), 6'000);

    MainLoopOptions byFrames = options();
    byFrames.maxFrames = 7;
    // A second loop on the same view counts its own frames from zero, while painted goes on from
    // 60.
    MainLoop counted(view, byFrames);
    EXPECT_EQ(counted.run(paintFrameNumber()), 0);
    EXPECT_EQ(counted.getFrames(), 7);
}

TEST_F(MainLoopTest, ScreenshotsShowTheFirstFrameAtOrAfterTheirTime) {
    MainLoopOptions o = options();
    o.maxSeconds = 0.5;
    // Frame 15 is drawn at game time 0.25 exactly; 0.26 falls to frame 16.
    o.screenshots = {{0.26, dir + "/late.png"}, {0.25, dir + "/exact.png"}, {0.0, dir + "/first.png"}};
    // The pictures are listed latest first, so their order in the list must not matter. Frame n
    // has the time n/60: 0.26 x 60 is 15.6, which goes up to 16, and time 0 is served by frame 1.
    MainLoop loop(view, o);
    ASSERT_EQ(loop.run(paintFrameNumber()), 0) << loop.getError();
    for (auto [name, frame] : {std::pair{"first", 1}, {"exact", 15}, {"late", 16}}) {
        Image img;
        ASSERT_TRUE(img.initWithImageFile(dir + "/" + name + ".png")) << name;
        EXPECT_EQ(img.getWidth(), 90);
        EXPECT_EQ(img.getHeight(), 160);
        EXPECT_EQ(img.getPixelFormat(), PixelFormat::RGB888);
        EXPECT_EQ(img.getPixel(45, 80).r, frame) << name;
    }
}

TEST_F(MainLoopTest, AScreenshotAfterTheEndOrUnwritableFailsTheRun) {
    MainLoopOptions o = options();
    // Three frames reach only 0.05 s, so the picture asked for at 5 s can never come due.
    o.maxFrames = 3;
    o.screenshots = {{5.0, dir + "/never.png"}};
    MainLoop loop(view, o);
    EXPECT_EQ(loop.run(paintFrameNumber()), 1);
    EXPECT_NE(loop.getError().find("was not taken"), std::string::npos) << loop.getError();
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(dir + "/never.png"));

    MainLoopOptions bad = options();
    bad.maxFrames = 10;
    // The loop does not create missing folders, so this write fails on the first frame.
    bad.screenshots = {{0.0, dir + "/no/such/folder/shot.png"}};
    MainLoop failing(view, bad);
    EXPECT_EQ(failing.run(paintFrameNumber()), 1);
    EXPECT_EQ(failing.getFrames(), 1) << "the run stops at the failed write";
    EXPECT_NE(failing.getError().find("cannot write the screenshot"), std::string::npos);
}

TEST_F(MainLoopTest, ScriptedInputArrivesInTheFrameOfItsTime) {
    std::vector<std::string> got;
    // Input is delivered just before the frame of its time runs: record that frame's number.
    int frame = 0;
    // The sinks are set before the loop exists and read its frame count through this pointer, so
    // it must be assigned before run() delivers any input.
    const MainLoop* running = nullptr;
    view->setTouchSink([&](View::TouchPhase phase, int id, const Vec2& p) {
        // The phase is used as an index, so the names must stay in the order of the TouchPhase
        // values.
        const char* names[] = {"began", "moved", "ended", "cancelled"};
        got.push_back(std::to_string(running->getFrames()) + " " + names[int(phase)] + " " +
                      std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                      (id ? " finger " + std::to_string(id) : std::string()));
    });
    view->setKeySink([&](int code, bool pressed) {
        got.push_back(std::to_string(running->getFrames()) + " key " + std::to_string(code) +
                      (pressed ? " down" : " up"));
    });
    // The design size equals the frame size, so the scale is 1 and only y is flipped: the tap at
    // 10,20 arrives at 10, 160 - 20 = 140.
    view->setDesignResolutionSize(90, 160, ResolutionPolicy::SHOW_ALL);
    std::string error;
    MainLoopOptions o = options();
    ASSERT_TRUE(
        parseInputScript("0.1 tap 10 20\n0.5 down 0 0\n0.51 move 90 160\n0.51 down 9 16 3\n0.52 up 45 80\n"
                         "0.52 up 9 16 3\n1 key space\n1 background\n1.2 foreground\n",
                         o.input, error))
        << error;
    // 1.5 s is 90 frames, which leaves room after the last event in frame 72. The frame function
    // keeps being called between background and foreground, or its own counter would not have
    // reached 72 by then.
    o.maxSeconds = 1.5;
    MainLoop loop(view, o);
    running = &loop;
    ASSERT_EQ(loop.run([&](float) {
        ++frame;
        // Background/foreground go through the handlers, in order with the touches.
        for (auto& e : events)
            got.push_back(std::to_string(frame) + " " + e);
        // Emptying the list every frame gives each handler call the number of the frame it came
        // in, and places it after the touches and keys of that frame.
        events.clear();
    }),
              0);
    // Frames are 1/60 s: 0.1 s is frame 6, 0.5 s frame 30, 0.51 s frame 31, 0.52 s frame 32, 1 s frame 60,
    // 1.2 s frame 72. Window pixels (origin top left) become design units (origin bottom left).
    // A second finger, named, is down beside the first.
    const std::vector<std::string> expected = {"6 began 10,140",
                                               "6 ended 10,140",
                                               "30 began 0,160",
                                               "31 moved 90,0",
                                               "31 began 9,144 finger 3",
                                               "32 ended 45,80",
                                               "32 ended 9,144 finger 3",
                                               "60 key 62 down",
                                               "60 key 62 up",
                                               "60 background",
                                               "72 foreground"};
    EXPECT_EQ(got, expected);
}

TEST_F(MainLoopTest, EndsWhenTheViewClosesOrTheFrameAsks) {
    MainLoopOptions o = options();
    int frames = 0;
    // No limit is set, so this answer alone ends the run. It turns true during the fourth frame
    // and no fifth may follow.
    o.endRequested = [&] { return frames == 4; };
    MainLoop loop(view, o);
    EXPECT_EQ(loop.run([&](float) { ++frames; }), 0);
    EXPECT_EQ(frames, 4);

    MainLoop closing(view, options());
    int closed = 0;
    EXPECT_EQ(closing.run([&](float) {
        // Closing the view from inside a frame lets that frame finish, and the run then ends with
        // 0 and no third call.
        if (++closed == 2) view->end();
    }),
              0);
    EXPECT_EQ(closed, 2);
}

TEST_F(MainLoopTest, HeadlessViewResizesItsFrameBuffer) {
    view->setFrameSize(40, 30);
    EXPECT_TRUE(view->isReady());
    view->makeCurrent();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Image* img = view->readFrame();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getWidth(), 40);
    EXPECT_EQ(img->getHeight(), 30);
    // The last column and row are checked because they show that the whole new size was cleared
    // and read back.
    EXPECT_EQ(img->getPixel(39, 29), Color4B(0, 255, 0, 255));
    // The caller owns the image that readFrame returns and has to release it.
    img->release();
}
