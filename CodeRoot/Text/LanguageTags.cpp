#include "Text/LanguageTags.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace language_tags {

namespace {

struct LanguageEntry {
    std::string_view iso;  // ISO 639-1 code as locales spell it
    std::string_view tag;
};

// Chinese is split by script below; every other language takes its tag from here.
constexpr LanguageEntry kLanguages[] = {
    {"en", "eng"}, {"de", "deu"}, {"fr", "fra"}, {"es", "spa"}, {"it", "ita"}, {"pt", "por"},
    {"nl", "nld"}, {"ru", "rus"}, {"pl", "pol"}, {"tr", "tur"}, {"ja", "jpn"}, {"ko", "kor"},
};

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isTagOfTable(const std::string& tag) {
    if (tag == "chs" || tag == "cht") return true;
    return std::any_of(std::begin(kLanguages), std::end(kLanguages),
                       [&](const LanguageEntry& e) { return e.tag == tag; });
}

}  // namespace

bool isSafeLanguageTag(const std::string& tag) {
    if (tag.empty() || tag.size() > 16) return false;
    return std::all_of(tag.begin(), tag.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

bool isSafeTextId(const std::string& id) {
    if (id.empty() || id.front() == '/' || id.find('\\') != std::string::npos ||
        id.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= id.size()) {
        size_t end = id.find('/', start);
        if (end == std::string::npos) end = id.size();
        std::string_view segment(id.data() + start, end - start);
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string tagForLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    std::string rest = locale.substr(0, locale.find_first_of(".@"));
    std::string modifier;
    if (size_t at = locale.find('@'); at != std::string::npos) modifier = lower(locale.substr(at + 1));
    size_t cut = rest.find_first_of("_-");
    std::string language = lower(rest.substr(0, cut));
    std::string territory = cut == std::string::npos ? std::string() : lower(rest.substr(cut + 1));
    if (language.empty() || language == "c" || language == "posix") return {};

    if (language == "zh") {
        bool traditional = territory == "tw" || territory == "hk" || territory == "mo" ||
                           territory == "hant" || modifier == "hant";
        return traditional ? "cht" : "chs";
    }
    for (const auto& e : kLanguages)
        if (e.iso == language) return std::string(e.tag);
    // A locale may already name one of our tags.
    if (isTagOfTable(language)) return language;
    return {};
}

std::string tagForEnvironment(const std::function<const char*(const char*)>& getVariable,
                              const std::function<bool(const std::string&)>& hasTexts) {
    auto read = [&](const char* name) {
        const char* v = getVariable(name);
        return std::string(v ? v : "");
    };
    std::string effective = read("LC_ALL");
    if (effective.empty()) effective = read("LC_MESSAGES");
    if (effective.empty()) effective = read("LANG");
    // Like gettext: the LANGUAGE list counts only when a real locale is in force.
    std::string base = effective.substr(0, effective.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return kFallback;

    std::string list = read("LANGUAGE");
    list += list.empty() ? effective : ":" + effective;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string tag = tagForLocale(list.substr(start, end - start));
        if (!tag.empty() && isSafeLanguageTag(tag) && hasTexts(tag)) return tag;
        start = end + 1;
    }
    return kFallback;
}

}  // namespace language_tags
