#pragma once
// Language tags of the text folders ("eng", "deu", "cht", ...) and text ids, as far as they become
// parts of paths.
//
// A tag names a folder, so every tag that comes from outside the game (the host, the environment)
// passes isSafeLanguageTag before it becomes part of a path: letters, digits, '_' and '-', at most
// 16 characters.

#include <string>

namespace language_tags {

// The tag the game falls back to.
inline constexpr const char* kFallback = "eng";

bool isSafeLanguageTag(const std::string& tag);
// Text ids name files below a text folder: no absolute paths, no "." or ".." segments, no '\\' or NUL.
bool isSafeTextId(const std::string& id);

}  // namespace language_tags
