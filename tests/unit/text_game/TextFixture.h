/*
 * Points the engine's resource lookup at a scratch folder for one test, then puts the earlier
 * root, search paths and log sink back. SetUp saves the old values before it changes them and
 * TearDown restores from those members, so a derived fixture that overrides either one has to call
 * the base version too. Tests lay down resources with put, while lines logged at Warning or above
 * collect in warnings, which logged searches.
 */
#pragma once
// A scratch world for the text classes: a packaged resource root and a writable folder of their
// own, the log captured, and the text singletons rebuilt before and after each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/HostServices.h"
#include "Text/LanguageManager.h"
#include "Text/TextController.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "support/ScratchDir.h"

class TextFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* files = e2d::FileUtils::getInstance();
        _savedRoot = files->getResourceRoot();
        _savedPaths = files->getSearchPaths();
        files->setResourceRoot(res());
        files->setSearchPaths({});
        HostServices::clear();
        TextController::destoryInstance();
        LanguageManager::destroyInstance();
        _savedSink = e2d::Log::setSink([this](e2d::LogLevel level, const std::string& line) {
            if (level >= e2d::LogLevel::Warning) warnings.push_back(line);
        });
    }
    void TearDown() override {
        // The sink goes first because its lambda holds this; what the singletons log while being
        // destroyed then no longer lands in warnings.
        e2d::Log::setSink(_savedSink);
        TextController::destoryInstance();
        LanguageManager::destroyInstance();
        HostServices::clear();
        auto* files = e2d::FileUtils::getInstance();
        files->setResourceRoot(_savedRoot);
        files->setSearchPaths(_savedPaths);
    }

    std::string res() const { return scratch.path() + "res/"; }
    std::string dataRoot() const { return scratch.writable() + "Data/"; }

    // Writes raw bytes to a packaged resource.
    void put(const std::string& relative, const std::string& bytes) {
        auto* files = e2d::FileUtils::getInstance();
        files->createDirectory(e2d::pathDirectory(res() + relative));
        // A failed ASSERT leaves put alone, not the calling test, which runs on.
        ASSERT_TRUE(files->writeStringToFile(bytes, res() + relative));
        files->purgeCachedEntries();
    }
    // Built from a char because a "\0" literal would convert to an empty string; framed("ab") is
    // four bytes: 0, a, b, 0.
    static std::string framed(const std::string& text) { return std::string(1, '\0') + text + '\0'; }

    bool logged(const std::string& part) const {
        for (const auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }

    ScratchDir scratch;
    std::vector<std::string> warnings;

  private:
    std::string _savedRoot;
    std::vector<std::string> _savedPaths;
    e2d::Log::Sink _savedSink;
};
