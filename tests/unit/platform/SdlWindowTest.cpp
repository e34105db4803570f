// The SDL window backend on a private X server (Xvfb): a GLES2 window that draws and reads back, the
// mouse as touch 0, keys with engine codes, resizing, and minimise/restore as background/foreground.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/KeyCodes.h"
#include "engine/platform/sdl/SdlView.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/scene/Application.h"
#include "support/GLTestEnv.h"

using namespace e2d;

namespace {

// Starts Xvfb on a free display number for the whole suite and stops it afterwards.
class Xvfb {
  public:
    // Tries display numbers upwards from 90 plus a process-id remainder (90 to 139) as far as 199,
    // so test processes running side by side tend to begin at different numbers. A display counts
    // as up once its socket file exists; false means that no number worked or fork failed.
    bool start() {
        for (int n = 90 + getpid() % 50; n < 200; ++n) {
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            struct stat st;
            if (stat(lock.c_str(), &st) == 0) continue;
            pid_t pid = fork();
            if (pid == 0) {
                execlp("Xvfb", "Xvfb", (":" + std::to_string(n)).c_str(), "-screen", "0", "1024x768x24",
                       "-nolisten", "tcp", static_cast<char*>(nullptr));
                // Reached only when exec failed, for example because Xvfb is not installed. _exit
                // ends the child at once, without running the exit handlers it inherited from the
                // test process.
                _exit(127);
            }
            if (pid < 0) return false;
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            // 100 checks 50 ms apart give the server about 5 seconds to create its socket.
            for (int i = 0; i < 100; ++i) {
                if (stat(socket.c_str(), &st) == 0) {
                    _pid = pid;
                    _display = ":" + std::to_string(n);
                    return true;
                }
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) break;  // it gave up (display taken)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        return false;
    }
    void stop() {
        // The guard matters because kill() with -1 would signal every process this user may
        // signal. Waiting afterwards reaps the server, so no zombie is left.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        _pid = -1;
    }
    const std::string& display() const { return _display; }

  private:
    pid_t _pid = -1;
    std::string _display;
};

// Keeps the lifecycle callbacks as words in order of arrival, so a test can check both their order
// and how often they came.
class RecordingApp : public Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    std::vector<std::string> events;
};

class SdlWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server = new Xvfb();
        if (!server->start()) {
            // A null server marks the failed start: SetUp turns it into a failed assertion, and
            // TearDownTestSuite then leaves DISPLAY alone.
            delete server;
            server = nullptr;
            return;
        }
        // Copied into a string because the setenv below may invalidate what getenv returned. An
        // unset DISPLAY is stored as empty, which TearDownTestSuite takes as the sign to unset it
        // again.
        savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        setenv("DISPLAY", server->display().c_str(), 1);
    }
    static void TearDownTestSuite() {
        if (!server) return;
        server->stop();
        delete server;
        server = nullptr;
        if (savedDisplay.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        // Back to the shared headless context for the suites that follow.
        test::ensureGLContext();
        glstate::invalidate();
    }
    // A failed assertion here skips the test body but not TearDown, which is why TearDown checks
    // view for null.
    void SetUp() override {
        ASSERT_NE(server, nullptr) << "Xvfb could not be started (package xvfb)";
        view = SdlView::create("Orvane test", 180, 320);
        ASSERT_NE(view, nullptr) << PlatformView::getCreateError();
        // The fixture's own reference, given back by the release in TearDown.
        view->retain();
        // The design size equals the window size, so the scale is 1 and touch positions below
        // differ from mouse positions only in the direction of y.
        view->setDesignResolutionSize(180, 320, ResolutionPolicy::SHOW_ALL);
    }
    void TearDown() override {
        if (view) view->release();
    }
    // SDL copies the event into its queue, so the local copy may go away. The view sees nothing
    // until pollEvents runs.
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&e);
    }

    static Xvfb* server;
    static std::string savedDisplay;
    SdlView* view = nullptr;
};
Xvfb* SdlWindowTest::server = nullptr;
std::string SdlWindowTest::savedDisplay;

}  // namespace

TEST_F(SdlWindowTest, OpensAGles2WindowThatDrawsAndReadsBack) {
    EXPECT_TRUE(view->isReady());
    EXPECT_STREQ(view->getBackendName(), "sdl");
    EXPECT_EQ(view->getFrameSize(), Size(180, 320));
    // glGetString returns null when no context is current, so this is asserted before a
    // std::string is built from it.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES"), std::string::npos) << version;
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Read before swapBuffers, because the back buffer's content is not guaranteed after a swap.
    // The image belongs to the caller and is released below.
    Image* frame = view->readFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getWidth(), 180);
    EXPECT_EQ(frame->getPixel(90, 160), Color4B(255, 0, 255, 255));
    frame->release();
    bool hookRan = false;
    view->setPreSwapHook([&] { hookRan = true; });
    view->swapBuffers();
    EXPECT_TRUE(hookRan) << "screenshots are taken just before the picture is presented";
}

TEST_F(SdlWindowTest, MouseIsTouchZeroWhileHeldAndKeysUseEngineCodes) {
    std::vector<std::string> got;
    view->setTouchSink([&](View::TouchPhase phase, int id, const Vec2& p) {
        // Indexed by the numeric value of the phase, so the order must match the TouchPhase
        // enumerators.
        const char* names[] = {"began", "moved", "ended", "cancelled"};
        got.push_back(std::string(names[int(phase)]) + " " + std::to_string(id) + " " +
                      std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    });
    view->setKeySink([&](int code, bool pressed) {
        got.push_back("key " + keycode::toName(code) + (pressed ? " down" : " up"));
    });
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;  // not held: no touch
    e.motion.x = 5, e.motion.y = 5;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT, e.button.x = 10, e.button.y = 20;
    push(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30, e.motion.y = 40;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT, e.button.x = 30, e.button.y = 40;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
    // The event is not cleared here, so the release carries the same Escape key as the press.
    e.type = SDL_KEYUP;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    e.key.repeat = 1;  // auto-repeat is not a new press
    push(e);
    view->pollEvents();
    // Window y grows downwards and touch y upwards: a press at y 20 in a 320 high window arrives
    // as 320 - 20 = 300, and y 40 as 280. The first motion and the repeated key leave no entry,
    // and Escape arrives as the back key.
    const std::vector<std::string> expected = {"began 0 10,300", "moved 0 30,280", "ended 0 30,280",
                                               "key back down", "key back up"};
    EXPECT_EQ(got, expected);
}

TEST_F(SdlWindowTest, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    RecordingApp app;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Minimised comes twice, and restored is followed by shown, so each change of state is
    // announced by two events. Only the first of each pair may reach the app.
    for (auto ev : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                    SDL_WINDOWEVENT_SHOWN}) {
        e.window.event = uint8_t(ev);
        push(e);
    }
    view->pollEvents();
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
    e = {};
    e.type = SDL_QUIT;
    push(e);
    view->pollEvents();
    EXPECT_TRUE(view->shouldClose());
}

TEST(SdlKeys, MapToEngineCodes) {
    // Escape and AC_BACK share one engine code, as do the two Enter keys. The sums rely on
    // consecutive codes: Z is A + 25 and F12 is F1 + 11. Caps Lock stands for keys without an
    // engine code.
    const struct {
        int sdl;
        int code;
    } cases[] = {
        {SDLK_ESCAPE, keycode::BACK},    {SDLK_AC_BACK, keycode::BACK},   {SDLK_RETURN, keycode::ENTER},
        {SDLK_KP_ENTER, keycode::ENTER}, {SDLK_SPACE, keycode::SPACE},    {SDLK_a, keycode::A},
        {SDLK_z, keycode::A + 25},       {SDLK_0, keycode::NUM_0},        {SDLK_F12, keycode::F1 + 11},
        {SDLK_LEFT, keycode::LEFT},      {SDLK_PAGEUP, keycode::PAGE_UP}, {SDLK_PAGEDOWN, keycode::PAGE_DOWN},
        {SDLK_HOME, keycode::HOME},      {SDLK_END, keycode::END},        {SDLK_CAPSLOCK, keycode::UNKNOWN}};
    for (const auto& c : cases)
        EXPECT_EQ(keyCodeFromSdl(c.sdl), c.code) << c.sdl;
}
