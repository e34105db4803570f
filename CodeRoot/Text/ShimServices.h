#pragma once
// Stand-ins for three services of the storage and platform layers that the text and audio code call:
// the data root, the data-root-first file lookup and the system language. They behave as those
// services promise and go away, with this file, once the real ones are on this branch.

#include <string>

#include "engine/base/FileUtils.h"

namespace shim {

// The engine's writable path followed by "Data/".
inline std::string dataRootPath() {
    return e2d::FileUtils::getInstance()->getWritablePath() + "Data/";
}

// The data-root copy when it exists, else the relative path when the packaged resources have it,
// else "".
inline std::string correctFilePath(const std::string& relativePath) {
    if (relativePath.empty()) return {};
    auto* files = e2d::FileUtils::getInstance();
    std::string inDataRoot = dataRootPath() + relativePath;
    if (files->isFileExist(inDataRoot)) return inDataRoot;
    if (files->isFileExist(relativePath)) return relativePath;
    return {};
}

// What the system manager answers without a host: "eng".
inline std::string systemLanguage() {
    return "eng";
}

}  // namespace shim
