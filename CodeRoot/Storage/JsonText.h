#pragma once
// JSON parsing that is safe on hostile text. The parse is iterative, so deep nesting cannot overflow
// the call stack, and documents nested deeper than kMaxJsonDepth are refused, so that the recursive
// walkers and writers used afterwards stay within the stack too. Every reader of the storage layer
// parses through here; the result is otherwise the same as a default parse.

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

constexpr int kMaxJsonDepth = 256;

// True when text parsed without error and is nested at most kMaxJsonDepth deep; doc is null otherwise.
bool parseJsonText(rapidjson::Document& doc, const char* text, size_t length);
inline bool parseJsonText(rapidjson::Document& doc, const std::string& text) {
    return parseJsonText(doc, text.data(), text.size());
}

// Why text is not JSON that parseJsonText accepts, for a person: "at byte 12: Missing a colon after a
// name of object member." or "nested deeper than 256 levels"; "" when it is.
std::string jsonTextError(const char* text, size_t length);
inline std::string jsonTextError(const std::string& text) {
    return jsonTextError(text.data(), text.size());
}

// Whether the value's arrays and objects nest at most maxDepth levels (a scalar has depth 0).
bool jsonDepthWithin(const rapidjson::Value& value, int maxDepth);

// Compact JSON text of a value (no spaces), as save files and server copies are written.
std::string jsonToCompactText(const rapidjson::Value& value);
// Indented JSON text, for people reading it.
std::string jsonToPrettyText(const rapidjson::Value& value);

// The member of that name, or nullptr when value is no object or has no such member.
const rapidjson::Value* jsonMember(const rapidjson::Value& value, const char* name);
