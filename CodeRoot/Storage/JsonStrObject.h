#pragma once
// A C string seen as a JSON string value without copying, for member look-ups by name. Each overload
// keeps one shared value that the next call of the same overload overwrites; main thread only.

#include <rapidjson/document.h>

#include <string>

class JsonStrObject {
  public:
    static const rapidjson::Value& getStr(const char* text);
    static const rapidjson::Value& getStr(const std::string& text);
};
