/*
 * Turns text into rapidjson documents and values back into text, with a limit on nesting.
 * parseJsonText and jsonTextError run the same checks in the same order, syntax and then depth,
 * and must stay alike so that an empty error text means accepted input.
 */
#include "Storage/JsonText.h"

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <utility>
#include <vector>

bool parseJsonText(rapidjson::Document& doc, const char* text, size_t length) {
    // Null text is parsed as empty text, which rapidjson reports as an error.
    doc.Parse<rapidjson::kParseIterativeFlag>(text ? text : "", text ? length : 0);
    if (doc.HasParseError() || !jsonDepthWithin(doc, kMaxJsonDepth)) {
        doc.SetNull();
        return false;
    }
    return true;
}

std::string jsonTextError(const char* text, size_t length) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text ? text : "", text ? length : 0);
    if (doc.HasParseError())
        return "at byte " + std::to_string(doc.GetErrorOffset()) + ": " +
               rapidjson::GetParseError_En(doc.GetParseError());
    if (!jsonDepthWithin(doc, kMaxJsonDepth))
        return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return {};
}

bool jsonDepthWithin(const rapidjson::Value& value, int maxDepth) {
    // An explicit stack replaces recursion, so measuring a very deep value cannot exhaust the call
    // stack. Each number counts the containers around the value: with maxDepth 1, the outer array
    // of [[1]] passes as 0 + 1, and the inner one, queued with 1, fails as 2.
    std::vector<std::pair<const rapidjson::Value*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        auto [v, depth] = pending.back();
        pending.pop_back();
        if (v->IsObject()) {
            if (depth + 1 > maxDepth) return false;
            for (auto it = v->MemberBegin(); it != v->MemberEnd(); ++it) {
                if (it->value.IsObject() || it->value.IsArray()) pending.emplace_back(&it->value, depth + 1);
            }
        } else if (v->IsArray()) {
            if (depth + 1 > maxDepth) return false;
            for (auto it = v->Begin(); it != v->End(); ++it) {
                if (it->IsObject() || it->IsArray()) pending.emplace_back(&*it, depth + 1);
            }
        }
    }
    return true;
}

std::string jsonToCompactText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string jsonToPrettyText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

const rapidjson::Value* jsonMember(const rapidjson::Value& value, const char* name) {
    // The member is checked first because operator[] of rapidjson asserts when the name is absent.
    if (!value.IsObject() || !value.HasMember(name)) return nullptr;
    return &value[name];
}
