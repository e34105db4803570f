#pragma once
// Scratch folders for tests that write files. Each is new and unique, so that the suites of several
// builds (release and sanitizers) can run at the same time; a failed test's folder is kept to look at.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/base/FileUtils.h"

namespace e2d::test {

// A new empty folder under the test temporary directory, named prefix + six random characters.
inline std::string makeTempFolder(const std::string& prefix) {
    std::string pattern = ::testing::TempDir() + prefix + "XXXXXX";
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << "could not make " << pattern;
    return made ? std::string(made) : pattern;
}

// Removes a folder of makeTempFolder once the running test has passed.
inline void removeTempFolderUnlessFailed(const std::string& folder) {
    if (!folder.empty() && !::testing::Test::HasFailure())
        e2d::FileUtils::getInstance()->removeDirectory(folder);
}

}  // namespace e2d::test
