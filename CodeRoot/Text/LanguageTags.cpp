/*
 * Decides whether a string may become part of a path: a tag must be one plain folder name, while
 * an id may have several segments split at '/'.
 */
#include "Text/LanguageTags.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace language_tags {

bool isSafeLanguageTag(const std::string& tag) {
    if (tag.empty() || tag.size() > 16) return false;
    return std::all_of(tag.begin(), tag.end(), [](char c) {
        // The cast matters: isalnum is undefined for negative values, which plain char can hold
        // for non-ASCII bytes.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

bool isSafeTextId(const std::string& id) {
    if (id.empty() || id.front() == '/' || id.find('\\') != std::string::npos ||
        id.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Using <= also checks a last segment that is empty, so "ui/" ends cleanly; "ui/../x" fails at
    // its second segment.
    while (start <= id.size()) {
        size_t end = id.find('/', start);
        if (end == std::string::npos) end = id.size();
        std::string_view segment(id.data() + start, end - start);
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace language_tags
