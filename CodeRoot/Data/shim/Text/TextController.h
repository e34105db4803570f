#pragma once
// Stand-in for the text source until the text folder lands: "Text/eng/" + id, the text between the
// first two zero bytes, the id itself when there is no file.

#include <string>

#include "Storage/GameIOTools.h"
#include "engine/base/FileUtils.h"

class TextController {
  public:
    static TextController* getInstance() {
        static TextController instance;
        return &instance;
    }
    const std::string& getTextByTag(const std::string& textId) {
        _scratch = textId;
        if (textId.empty()) return _scratch;
        std::string path = GameIOTools::getInstance()->getCorrectFilePath("Text/eng/" + textId);
        if (path.empty()) return _scratch;
        std::string bytes = e2d::FileUtils::getInstance()->getStringFromFile(path);
        size_t first = bytes.find('\0');
        if (first == std::string::npos) return _scratch = "";
        size_t second = bytes.find('\0', first + 1);
        _scratch =
            bytes.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        return _scratch;
    }
    static int replaceKeyByValue(std::string& text, const std::string& key, const std::string& value) {
        size_t at = text.find(key);
        if (key.empty() || at == std::string::npos) return -1;
        text.replace(at, key.size(), value);
        return static_cast<int>(at);
    }

  private:
    std::string _scratch;
};
