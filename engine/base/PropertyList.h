#pragma once
// Apple-style XML property lists to and from Values (dict, array, string, integer, real, true, false,
// date as string, data as its base64 text). A document that does not parse gives an empty value and a
// log line; nothing here throws.

#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace e2d {

class PropertyList {
  public:
    // The root object of the document, or Null on a parse error.
    static Value parse(std::string_view xml, const std::string& nameForLog = "");
    static ValueMap parseDictionary(std::string_view xml, const std::string& nameForLog = "");
    static std::string write(const Value& root);
};

}  // namespace e2d
