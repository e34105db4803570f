#pragma once
// Language tags of the text folders ("eng", "deu", "cht", ...) and how a desktop locale maps to them.
//
// A tag names a folder, so every tag that comes from outside the game (the host, the environment)
// passes isSafeLanguageTag before it becomes part of a path: letters, digits, '_' and '-', at most
// 16 characters. The locale mapping never answers a tag that the caller says has no texts.

#include <functional>
#include <string>

namespace language_tags {

// The tag the game falls back to.
inline constexpr const char* kFallback = "eng";

bool isSafeLanguageTag(const std::string& tag);
// Text ids name files below a text folder: no absolute paths, no "." or ".." segments, no '\\' or NUL.
bool isSafeTextId(const std::string& id);

// "de_DE.UTF-8" -> "deu", "zh_TW" -> "cht", "en" -> "eng"; "" for "C", "POSIX" and unknown languages.
std::string tagForLocale(const std::string& locale);

// The tag for a desktop environment: the GNU LANGUAGE list first, then the effective message locale
// (LC_ALL, else LC_MESSAGES, else LANG), each taken only when `hasTexts` accepts its tag. A "C" or
// unset locale, or no accepted candidate, gives the fallback.
std::string tagForEnvironment(const std::function<const char*(const char*)>& getVariable,
                              const std::function<bool(const std::string&)>& hasTexts);

}  // namespace language_tags
