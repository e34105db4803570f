/*
 * Turns "key:value" text into the extraArgs map and looks keys up in it.
 */
#include "Ads/AdsSetting.h"

void AdsSetting::refreshAdsSettingWithExtraArgsStr(const std::string& text) {
    extraArgs.clear();
    if (text.find(':') == std::string::npos) return;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        // A "\r\n" pair gives an empty line between the two characters, which is skipped below.
        begin = end + 1;
        const size_t colon = line.find(':');
        if (line.empty() || colon == std::string::npos) continue;
        // "a:b:c" gives key "a" with value "b:c".
        extraArgs.emplace(line.substr(0, colon), line.substr(colon + 1));
    }
}

std::string AdsSetting::getExtraArg(const std::string& key) const {
    auto it = extraArgs.find(key);
    return it == extraArgs.end() ? std::string() : it->second;
}
