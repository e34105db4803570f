// Answers of the game-settings server and the web-time service, as hostile as they come: every way the
// game reads an answer body, and the walk a caller makes over the data it is handed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/HttpSender.h"
#include "engine/base/Log.h"

namespace {
size_t walk(const rapidjson::Value& value, int depth) {
    size_t seen = 1;
    if (depth > 300) return seen;
    if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it)
            seen += it->name.GetStringLength() + walk(it->value, depth + 1);
    } else if (value.IsArray()) {
        for (const auto& item : value.GetArray())
            seen += walk(item, depth + 1);
    } else if (value.IsString()) {
        seen += value.GetStringLength();
    }
    return seen;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    size_t seen = 0;
    HttpSender::handleServerAnswer(body, [&seen](const rapidjson::Value* answer, const std::string& text) {
        seen += text.size() + (answer ? walk(*answer, 0) : 0);
    });
    HttpSender::handleGameSettingAnswer(body, [&seen](const std::string* custom, const std::string& text) {
        seen += text.size() + (custom ? custom->size() : 0);
    });
    uint64_t web = HttpSender::parseWebTimeAnswer(body);
    uint64_t server = HttpSender::parseServerTimeAnswer(body);
    // A web time is whole seconds in milliseconds.
    if (web % 1000 != 0) __builtin_trap();
    return static_cast<int>((seen + web + server) & 0);
}
