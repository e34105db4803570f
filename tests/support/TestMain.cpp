// Shared test entry: a fixed clock and seed for every suite, the packaged resource root, and the
// game's caches let go of at the end.
#include <gtest/gtest.h>

#include "Frame/GameCaches.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    e2d::Random::seed(1);
    e2d::FileUtils::getInstance()->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
    const int result = RUN_ALL_TESTS();
    // What the tests left in the game's process-wide caches goes as it goes when the game ends, so
    // that the leak checker of a sanitizer build reports only what was really lost.
    releaseGameCaches();
    return result;
}
