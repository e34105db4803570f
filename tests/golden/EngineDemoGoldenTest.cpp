// The engine demo drawn headless matches its golden picture within a small tolerance.
// ORVANE_UPDATE_GOLDEN=1 rewrites the golden picture from this run (look at it before committing).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "support/TempFolder.h"

using namespace e2d;

namespace {

// readlink() adds no terminator, so the string is built from the returned length. If it fails,
// self is empty, rfind() gives npos, and npos + 1 wraps to 0, leaving an empty folder name.
std::string binDir() {
    std::array<char, 4096> buf{};
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    std::string self(buf.data(), n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/') + 1);
}

// Both display variables are removed so that the run cannot reach a desktop session.
int runQuiet(const std::string& args) {
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY '" + binDir() + "orvane' " + args + " >/dev/null 2>&1";
    int raw = std::system(cmd.c_str());
    // system() returns a wait status, not an exit code; a run that did not exit normally becomes
    // -1 and so fails the check for 0.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

TEST(EngineDemoGolden, HeadlessPictureAtOnePointFiveSeconds) {
    const std::string dir = test::makeTempFolder("engine_demo_golden_");
    const std::string shot = dir + "/engine-demo.png";
    // Seed, clock and window size are fixed so that runs can be compared. The run lasts 1.6 s to
    // get past the picture at 1.5 s.
    ASSERT_EQ(
        runQuiet("--headless --scene engine-demo --window 360x640 --seed 1 --now 1700000000 --seconds 1.6 "
                 "--screenshot 1.5:" +
                 shot + " --data-dir " + dir + "/data"),
        0);
    const std::string golden = std::string(ORVANE_SOURCE_DIR) + "/tests/golden/images/engine-demo.png";
    if (std::getenv("ORVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(FileUtils::getInstance()->getDataFromFile(shot),
                                                              golden));
        // Skipping keeps a rewriting run from counting as a passed comparison.
        GTEST_SKIP() << "golden picture rewritten: " << golden;
    }
    Image expected, actual;
    ASSERT_TRUE(expected.initWithImageFile(golden)) << "missing golden picture " << golden;
    ASSERT_TRUE(actual.initWithImageFile(shot));
    // The loop below uses one set of coordinates for both pictures, so the sizes must agree first.
    ASSERT_EQ(actual.getWidth(), expected.getWidth());
    ASSERT_EQ(actual.getHeight(), expected.getHeight());
    // Software rasterisers may round a few edge pixels differently on other CPUs.
    long differing = 0;
    double total = 0;
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x) {
            Color4B a = actual.getPixel(x, y), e = expected.getPixel(x, y);
            // The largest of the three colour differences counts and alpha is ignored: (10, 20,
            // 30) against (12, 50, 30) gives 30, which is over 24.
            int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b)});
            total += d;
            differing += d > 24;
        }
    const double pixels = double(actual.getWidth()) * actual.getHeight();
    // For 360 by 640 pixels, 0.5 percent is 1152 pixels.
    EXPECT_LE(double(differing) / pixels, 0.005)
        << differing << " pixels differ; this run's picture: " << shot;
    // The mean catches a slight change over the whole picture, where no single pixel passes 24.
    EXPECT_LE(total / pixels, 1.5) << "mean difference; this run's picture: " << shot;
    test::removeTempFolderUnlessFailed(dir);
}
