#pragma once
// Compares a drawn target with a stored picture in tests/data/anim/, with a tolerance for drivers
// that round differently. ORVANE_UPDATE_GOLDEN=1 writes the drawn picture instead; a missing picture
// fails and leaves the drawn one beside the test binary's working folder for review.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"

namespace anim_test {

inline ::testing::AssertionResult matchesGolden(const e2d::RenderTarget* target, const std::string& name,
                                                int channelTolerance = 12, double badShare = 0.005) {
    std::string path = std::string(ORVANE_TEST_DATA) + "/anim/" + name;
    const char* update = std::getenv("ORVANE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        target->saveToFile(path, true);
        return ::testing::AssertionSuccess() << "written " << path;
    }
    e2d::RefPtr<e2d::Image> drawn(target->newImage());
    drawn->release();
    e2d::RefPtr<e2d::Image> expected(new e2d::Image());
    expected->release();
    if (!expected->initWithImageFile(path)) {
        target->saveToFile(name, true);
        return ::testing::AssertionFailure()
               << "no golden picture " << path << "; the drawn one is in ./" << name;
    }
    if (expected->getWidth() != drawn->getWidth() || expected->getHeight() != drawn->getHeight())
        return ::testing::AssertionFailure() << name << ": size differs";
    long bad = 0, total = static_cast<long>(drawn->getWidth()) * drawn->getHeight();
    int worst = 0;
    for (int y = 0; y < drawn->getHeight(); ++y) {
        for (int x = 0; x < drawn->getWidth(); ++x) {
            e2d::Color4B a = drawn->getPixel(x, y), b = expected->getPixel(x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            if (d > channelTolerance) ++bad;
        }
    }
    if (bad > static_cast<long>(badShare * static_cast<double>(total))) {
        target->saveToFile(name, true);
        return ::testing::AssertionFailure()
               << name << ": " << bad << " of " << total << " pixels differ by more than " << channelTolerance
               << " (worst " << worst << "); the drawn one is in ./" << name;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace anim_test
