// Shared test entry: a fixed clock and seed for every suite, and the packaged resource root.
#include <gtest/gtest.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    e2d::Random::seed(1);
    e2d::FileUtils::getInstance()->setResourceRoot(ORVANE_DEFAULT_RESOURCES);
    return RUN_ALL_TESTS();
}
