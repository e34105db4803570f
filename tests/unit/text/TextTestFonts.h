#pragma once
// Fonts the text tests draw with: the packaged DejaVu Sans, or the system copy while the resource root
// has none.

#include <string>

#include "engine/base/FileUtils.h"

namespace e2d::test {

inline std::string dejaVuSans() {
    const std::string packaged = "fonts/DejaVuSans.ttf";
    if (!FileUtils::getInstance()->fullPathForFilename(packaged).empty()) return packaged;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

}  // namespace e2d::test
