// The value handle over JSON and engine values, and JSON string views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Storage/DataCoder.h"
#include "Storage/JsonStrObject.h"
#include "Storage/VeltValueMap.h"

namespace {
// Checks that VeltValueMap reads rapidjson documents and e2d::Value trees through the same calls,
// that writes reach only a writable engine map, and that maps copy from JSON to engine form. A
// last test covers JsonStrObject, which wraps existing text as a JSON value for member lookups.
// Each test keeps the document or value in a local variable for as long as handles over it are
// used.
rapidjson::Document parse(const char* text) {
    rapidjson::Document doc;
    doc.Parse(text);
    return doc;
}
}  // namespace

TEST(VeltValueMap, JsonAndEngineValuesReadAlike) {
    rapidjson::Document doc = parse(
        R"({"i":7,"s":"12","f":"2.5","d":0.75,"big":9000000000,"bigs":"9000000000","neg":"-3x","b":1,"t":true,"n":null})");
    e2d::Value engine(e2d::ValueMap{{"i", e2d::Value(7)},
                                    {"s", e2d::Value("12")},
                                    {"f", e2d::Value("2.5")},
                                    {"big", e2d::Value(int64_t(9000000000LL))},
                                    {"b", e2d::Value(true)}});
    // The cast passes the document as a const JSON value, which selects the handle's read-only
    // JSON form.
    VeltValueMap json(static_cast<const rapidjson::Value&>(doc));
    VeltValueMap value(engine);

    for (const VeltValueMap& m : {json, value}) {
        EXPECT_FALSE(m.hasError());
        EXPECT_TRUE(m.isMap());
        EXPECT_EQ(m["i"].asInt(), 7);
        EXPECT_EQ(m["s"].asInt(), 12) << "numbers given as text";
        EXPECT_EQ(m["s"].asString(), "12");
        EXPECT_FLOAT_EQ(m["f"].asFloat(), 2.5f);
        // 9000000000 is above 2147483647, the largest 32-bit int, so a detour through int would
        // change it.
        EXPECT_EQ(m["big"].asLongLong(), 9000000000LL);
        EXPECT_TRUE(m["b"].asBool());
        // A missing key gives a handle in error that still reads as 0 or empty text, so lookups
        // need no check first.
        EXPECT_TRUE(m["missing"].hasError());
        EXPECT_EQ(m["missing"].asInt(), 0);
        EXPECT_EQ(m["missing"].asString(), "");
    }
    EXPECT_FLOAT_EQ(json["d"].asFloat(), 0.75f);
    EXPECT_EQ(json["bigs"].asLongLong(), 9000000000LL);
    // The leading number is used and the rest of the text ignored.
    EXPECT_EQ(json["neg"].asInt(), -3);
    EXPECT_EQ(json["n"].asString(), "");
    // Conversion to int drops the fraction, so 0.75 gives 0.
    EXPECT_EQ(json["d"].asInt(), 0);
    EXPECT_EQ(json.getMemberCount(), 10);
    EXPECT_EQ(json["i"].getMemberCount(), 0);
    EXPECT_TRUE(VeltValueMap().hasError());
    EXPECT_EQ(VeltValueMap().getValueType(), VeltValueMap::kNone);
}

TEST(VeltValueMap, ForEachVisitsInDocumentOrderAndCanStop) {
    rapidjson::Document doc = parse(R"({"c":1,"a":2,"b":3})");
    VeltValueMap m(static_cast<const rapidjson::Value&>(doc));
    std::vector<std::string> order;
    EXPECT_EQ(m.forEach([&](const std::string& k, VeltValueMap) { order.push_back(k); }), 3);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
    int calls = 0;
    // Returning false stops the walk, and the member that stopped it still counts: c gives 1 and
    // goes on, a gives 2 and stops, so the result is 2.
    EXPECT_EQ(m.forEachWithBreak([&](const std::string&, VeltValueMap v) {
        ++calls;
        return v.asInt() != 2;
    }),
              2);
    EXPECT_EQ(calls, 2);
    // -1 marks a handle that is not a map, here a number and then an empty handle.
    EXPECT_EQ(m["a"].forEach([](const std::string&, VeltValueMap) {}), -1);
    EXPECT_EQ(VeltValueMap().forEachWithBreak([](const std::string&, VeltValueMap) { return true; }), -1);
}

TEST(VeltValueMap, WritesGoOnlyIntoAWritableEngineMap) {
    e2d::Value root(e2d::ValueMap{{"keep", e2d::Value(1)}});
    VeltValueMap m(root);
    EXPECT_EQ(m.put("a", e2d::Value(5)).asInt(), 5);
    VeltValueMap child = m.putMap("child");
    EXPECT_TRUE(child.isMap());
    child.put("x", e2d::Value("y"));
    // Read through root, which shows that the child handle writes into the original tree and not
    // into a copy.
    EXPECT_EQ(root.asValueMap().at("child").asValueMap().at("x").asString(), "y");

    struct Case {
        VeltValueMap::EmplaceMode mode;
        const char* key;
        bool stored;
        int after;
    };
    // The cases build on each other and must keep their order. The value rises from 10 even when a
    // write is refused: keep becomes 10, then 11, new1 refuses 12, keep refuses 13 and new2 takes
    // 14.
    const Case cases[] = {
        {VeltValueMap::kInsertOrOverwrite, "keep", true, 10},
        {VeltValueMap::kOverwriteExisting, "keep", true, 11},
        {VeltValueMap::kOverwriteExisting, "new1", false, 0},
        {VeltValueMap::kInsertMissing, "keep", false, 11},
        {VeltValueMap::kInsertMissing, "new2", true, 14},
    };
    int next = 10;
    for (const auto& c : cases) {
        VeltValueMap r = m.emplaceKeyValueForValueMap(c.key, e2d::Value(next++), c.mode);
        EXPECT_EQ(!r.hasError(), c.stored) << c.key << " mode " << c.mode;
        EXPECT_EQ(m[c.key].asInt(), c.after) << c.key << " mode " << c.mode;
    }

    rapidjson::Document doc = parse(R"({"a":1})");
    VeltValueMap json(static_cast<const rapidjson::Value&>(doc));
    EXPECT_TRUE(json.put("b", e2d::Value(1)).hasError());
    EXPECT_FALSE(doc.HasMember("b"));
    // Being const makes the handle read-only, although the value is a map.
    const e2d::Value frozen(e2d::ValueMap{});
    VeltValueMap readOnly(frozen);
    EXPECT_TRUE(readOnly.put("b", e2d::Value(1)).hasError());
    EXPECT_TRUE(frozen.asValueMap().empty());
    // This value is writable but not a map, so it cannot take a member either.
    e2d::Value scalar(3);
    EXPECT_TRUE(VeltValueMap(scalar).putMap("x").hasError());
}

TEST(VeltValueMap, MapsCopyBetweenJsonAndEngineForms) {
    rapidjson::Document doc = parse(R"({"n":4,"o":{"s":"t"}})");
    VeltValueMap json(static_cast<const rapidjson::Value&>(doc));
    e2d::ValueMap out;
    EXPECT_TRUE(json.copyMapToValueMap(out));
    EXPECT_EQ(out["n"].asInt(), 4);
    EXPECT_EQ(out["o"].asValueMap().at("s").asString(), "t");

    e2d::Value target(e2d::ValueMap{{"old", e2d::Value(1)}, {"n", e2d::Value(0)}});
    // Merges instead of replacing: n goes from 0 to 4, old stays and o is added, which makes the 3
    // members counted below.
    VeltValueMap(target).copyMapFromDataMapWhenThisIsValueMap(json);
    EXPECT_EQ(target.asValueMap().at("n").asInt(), 4);
    EXPECT_EQ(target.asValueMap().at("old").asInt(), 1);
    e2d::ValueMap copy;
    EXPECT_TRUE(VeltValueMap(target).copyMapToValueMap(copy));
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_FALSE(json["n"].copyMapToValueMap(copy));
}

TEST(JsonStrObject, ViewsTheTextWithoutCopyingForMemberLookups) {
    rapidjson::Document doc = parse(R"({"name":"v"})");
    std::string key = "name";
    const rapidjson::Value& v = JsonStrObject::getStr(key);
    // The value points at the key's own characters, so the key must stay alive and unchanged while
    // the value is in use.
    EXPECT_EQ(v.GetString(), key.data());
    EXPECT_TRUE(doc.HasMember(v));
    const char* other = "nope";
    EXPECT_FALSE(doc.HasMember(JsonStrObject::getStr(other)));
    // A second call to the same overload returns the same object, so use one result before asking
    // for the next.
    EXPECT_EQ(&JsonStrObject::getStr("a"), &JsonStrObject::getStr("b")) << "one shared value per overload";
}
