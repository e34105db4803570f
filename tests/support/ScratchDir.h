#pragma once
// A fresh writable folder for one test (a temporary folder of TempFolder.h): the engine's writable
// path points into it and the storage singletons are rebuilt on it; everything is removed and
// restored afterwards.

#include <gtest/gtest.h>

#include <string>

#include "State/UserPropertyData.h"
#include "Storage/DataCoder.h"
#include "Storage/GameIOTools.h"
#include "engine/base/FileUtils.h"
#include "support/TempFolder.h"

class ScratchDir {
  public:
    ScratchDir() {
        _path = e2d::test::makeTempFolder("orvane-test-") + "/";
        e2d::FileUtils::getInstance()->setWritablePath(_path + "w/");
        resetSingletons();
    }
    ~ScratchDir() {
        resetSingletons();
        // Back to the default location, without creating it.
        e2d::FileUtils::getInstance()->setWritablePath("");
        e2d::FileUtils::getInstance()->removeDirectory(_path);
        e2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The scratch folder itself (outside the writable path), ending in '/'.
    const std::string& path() const { return _path; }
    // The engine's writable path inside it.
    std::string writable() const { return _path + "w/"; }

    static void resetSingletons() {
        UserPropertyData::destroyInstance();
        GameIOTools::destoryInstance();
        DataCoder::destroyInstance();
    }

  private:
    std::string _path;
};
