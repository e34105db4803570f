// Scrambled ".xson" texts: unscramble, parse as a table would be, and walk the result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Storage/DataCoder.h"
#include "Storage/GameIOTools.h"
#include "Storage/JsonText.h"
#include "Storage/VeltValueMap.h"
#include "engine/base/Log.h"

namespace {
// Each child is read as every kind of value, whatever it really holds. Recursion stops at depth 8,
// so nine levels are visited, counting the root's children as the first.
int walk(const VeltValueMap& value, int depth) {
    int seen = 0;
    value.forEach([&](const std::string&, VeltValueMap child) {
        seen += 1 + child.asInt() % 2 + static_cast<int>(child.asString().size() % 3);
        child.asFloat();
        child.asLongLong();
        if (depth < 8) seen += walk(child, depth + 1);
    });
    return seen;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    e2d::Log::setMinimumLevel(e2d::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    GameIOTools::readSecretFromDataBuffer(text, data, size);
    // One input byte is not text, so 5 bytes must give 4 characters. Empty input is left out
    // because size - 1 would wrap round to a huge number.
    if (size > 0 && text.size() != size - 1) abort();
    // Scrambling the text again must give it back, whatever the seed.
    std::string scrambled = GameIOTools::secretFromText(text);
    std::string back;
    GameIOTools::readSecretFromDataBuffer(back, reinterpret_cast<const uint8_t*>(scrambled.data()),
                                          scrambled.size());
    if (back != text) abort();

    rapidjson::Document doc;
    // The round trip above has covered every input by now; only texts that parse go further.
    if (!parseJsonText(doc, text)) return 0;
    e2d::ValueMap map;
    if (DataCoder::convertJsonMapToValueMap(doc, map)) {
        e2d::Value root(std::move(map));
        walk(VeltValueMap(root), 0);
    }
    // This walk reads the JSON itself, so it also runs when the conversion above was refused.
    walk(VeltValueMap(static_cast<const rapidjson::Value&>(doc)), 0);
    return 0;
}
