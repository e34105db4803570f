/*
 * Wraps text as a rapidjson string that only points at the caller's characters, which must outlive
 * use of the result.
 */
#include "Storage/JsonStrObject.h"

const rapidjson::Value& JsonStrObject::getStr(const char* text) {
    static rapidjson::Value value;
    value.SetString(rapidjson::StringRef(text ? text : ""));
    return value;
}

const rapidjson::Value& JsonStrObject::getStr(const std::string& text) {
    static rapidjson::Value value;
    value.SetString(rapidjson::StringRef(text.data(), text.size()));
    return value;
}
