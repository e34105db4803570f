// JSON documents, value maps and the number and colour conversions of DataCoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Storage/DataCoder.h"
#include "support/ScratchDir.h"

namespace {
// GoogleTest builds a new fixture object for each test, so every test gets its own dir; coder is
// the pointer getInstance hands out and is not owned here.
class DataCoderJson : public ::testing::Test {
  protected:
    ScratchDir dir;
    DataCoder* coder = DataCoder::getInstance();
};
}  // namespace

// Each key list passed as separate arguments ends in nullptr, which marks the end of the path; the
// vector form used in the table below needs no such end mark.
TEST_F(DataCoderJson, MemberPathsWalkOnlyThroughObjects) {
    const std::string text = R"({"ads":{"group":{"id":7},"list":[1,2]},"top":3})";
    rapidjson::Document doc;
    const rapidjson::Value* found = nullptr;
    EXPECT_TRUE(DataCoder::getJsonMapFromStringByKey(text, doc, &found, "ads", "group", "id", nullptr));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetInt(), 7);

    struct Case {
        std::vector<const char*> keys;
        bool ok;
    };
    // The keys are member names, followed from the root. "top" holds the number 3, so there is
    // nothing below it to look up, and "0" is not taken as an index into "list". An empty key list
    // is a failure and does not return the root.
    const Case cases[] = {
        {{"ads", "group"}, true},      {{"top", "x"}, false},  // the middle member is a number
        {{"ads", "list", "0"}, false},                         // arrays are not walked
        {{"ads", "nope"}, false},      {{}, false},            // no key at all
    };
    for (const auto& c : cases) {
        // Starts from a non-null pointer, so that a null after a failed lookup proves the function
        // cleared it. The address itself is never read.
        found = reinterpret_cast<const rapidjson::Value*>(&doc);
        EXPECT_EQ(DataCoder::getJsonMapFromJsonMapByKeys(doc, &found, c.keys), c.ok) << c.keys.size();
        EXPECT_EQ(found != nullptr, c.ok);
    }
    found = &doc;
    EXPECT_FALSE(DataCoder::getJsonMapFromJsonMapByKey(doc, &found, "top", "x", nullptr));
    EXPECT_EQ(found, nullptr);
    // This parse comes last because it reuses doc, whose tree the cases above walk.
    EXPECT_FALSE(DataCoder::getJsonMapFromStringByKey("{broken", doc, &found, "a", nullptr));
    EXPECT_EQ(found, nullptr);
}

TEST_F(DataCoderJson, EncodedJsonDocumentsReadFromFileAndStore) {
    std::string path = dir.path() + "doc.enc";
    // The file is written once and read twice. Only the fourth argument of the reads differs: true
    // undoes the scrambling, false takes the bytes as they are.
    ASSERT_TRUE(coder->writeStringToEncodeFile(path, R"({"v":[1,2,3]})", false));
    rapidjson::Document doc;
    EXPECT_TRUE(coder->readJsonDocFromEncodeFile(path, doc, false, true, false));
    EXPECT_EQ(doc["v"].Size(), 3u);
    // Read as plain, the scrambled text does not parse.
    EXPECT_FALSE(coder->readJsonDocFromEncodeFile(path, doc, false, false, false));
    // Overwrites the same path with plain text, so the read that has just failed now succeeds with
    // identical arguments.
    ASSERT_TRUE(coder->writeStringToFile(R"({"plain":true})", path));
    EXPECT_TRUE(coder->readJsonDocFromEncodeFile(path, doc, false, false, false));
    EXPECT_FALSE(coder->readJsonDocFromEncodeFile(dir.path() + "missing", doc, false, true, false));

    coder->saveValue("cfg", R"({"n":5})");
    rapidjson::Document stored;
    // The result is a status and not a bool: 0 when the stored text was loaded, 1 when the key is
    // absent. Testing it as a truth value would turn the meaning round.
    EXPECT_EQ(coder->loadJsonDoc("cfg", stored), 0);
    ASSERT_TRUE(stored.IsObject());
    EXPECT_EQ(stored["n"].GetInt(), 5);
    EXPECT_EQ(coder->loadJsonDoc("absent", stored), 1);
}

TEST_F(DataCoderJson, ValueMapsBecomeJsonWithEveryScalarAsText) {
    e2d::ValueMap inner{{"x", e2d::Value(1.5f)}};
    // The value of "s" holds two quotes and ends in a backslash. Written unescaped, the quotes
    // would end the JSON string early and the backslash would swallow its closing quote.
    e2d::ValueMap map{{"n", e2d::Value(12)}, {"s", e2d::Value("say \"hi\"\\")}, {"m", e2d::Value(inner)}};
    std::string text = coder->writeValueMapToJsonString(map);
    rapidjson::Document doc;
    // Must stop the test on failure, since looking up a member in a document that is not an object
    // trips an assertion inside rapidjson.
    ASSERT_TRUE(DataCoder::getJsonDocFromString(text, doc))
        << "a quote inside a value must not break the JSON: " << text;
    // Numbers come out as JSON strings, so a reader has to use GetString and convert; GetInt would
    // not fit here.
    EXPECT_STREQ(doc["n"].GetString(), "12");
    EXPECT_STREQ(doc["s"].GetString(), "say \"hi\"\\");
    ASSERT_TRUE(doc["m"].IsObject());
    EXPECT_STREQ(doc["m"]["x"].GetString(), "1.5");
    EXPECT_EQ(coder->writeValueMapToJsonString({}), "{}");

    std::string path = dir.path() + "map.enc";
    ASSERT_TRUE(coder->writeValueMapToEncodeFile(path, map, false, true));
    rapidjson::Document back;
    EXPECT_TRUE(coder->readJsonDocFromEncodeFile(path, back, false, true, false));
    // The last argument chooses the form on disk: true above wrote scrambled text, false writes
    // plain JSON. The fourth argument of the matching read has to agree with it.
    ASSERT_TRUE(coder->writeValueMapToEncodeFile(path, map, false, false));
    EXPECT_TRUE(coder->readJsonDocFromEncodeFile(path, back, false, false, false));
    EXPECT_STREQ(back["n"].GetString(), "12");
}

TEST_F(DataCoderJson, JsonObjectsBecomeValueMaps) {
    rapidjson::Document doc;
    // 8589934592 is 2 to the 33rd and does not fit in 32 bits, "i" occurs twice with 3 before 99,
    // and "o" nests a second object, so the conversion has to recurse.
    ASSERT_TRUE(DataCoder::getJsonDocFromString(
        R"({"i":3,"big":8589934592,"s":"txt","o":{"k":"v","d":{"z":1}},"i":99,"b":true,"f":0.5})", doc));
    // The old entry shows that the conversion replaces the map's content and does not merge into
    // it.
    e2d::ValueMap map{{"stale", e2d::Value(1)}};
    ASSERT_TRUE(DataCoder::convertJsonMapToValueMap(doc, map));
    // Uses count because operator[] would insert the missing key.
    EXPECT_EQ(map.count("stale"), 0u);
    EXPECT_EQ(map["i"].getType(), e2d::Value::Type::INTEGER);
    EXPECT_EQ(map["i"].asInt(), 3) << "a later duplicate is ignored";
    EXPECT_EQ(map["big"].asInt64(), 8589934592LL);
    EXPECT_EQ(map["s"].asString(), "txt");
    ASSERT_EQ(map["o"].getType(), e2d::Value::Type::MAP);
    EXPECT_EQ(map["o"].asValueMap().at("d").asValueMap().at("z").asInt(), 1);
    EXPECT_TRUE(map["b"].asBool());
    EXPECT_FLOAT_EQ(map["f"].asFloat(), 0.5f);

    rapidjson::Document array;
    array.Parse("[1]");
    // The root must be an object; a valid array is refused.
    EXPECT_FALSE(DataCoder::convertJsonMapToValueMap(array, map));
}

TEST_F(DataCoderJson, DeeplyNestedTextIsRefusedWithoutExhaustingTheStack) {
    rapidjson::Document doc;
    // The brackets match, so this is well-formed JSON and the depth is the reason to refuse it. A
    // parser that recurses once per level would need 200000 nested calls.
    std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(DataCoder::getJsonDocFromString(deep, doc));
    std::string objects;
    // Builds {"a":{"a":...1}} with 100000 levels, because objects nest separately from arrays and
    // need the same limit.
    for (int i = 0; i < 100000; ++i)
        objects += "{\"a\":";
    objects += '1';
    objects.append(100000, '}');
    EXPECT_FALSE(DataCoder::getJsonDocFromString(objects, doc));
    // One hundred levels must still parse, so the limit lies somewhere above ordinary documents.
    std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(DataCoder::getJsonDocFromString(fine, doc));
}

TEST_F(DataCoderJson, NumberAndColourTextConversions) {
    EXPECT_STREQ(coder->fastConvertIntToString(-42), "-42");
    EXPECT_STREQ(coder->fastConvertFloatToString(3.14159f, 2), "3.14");
    EXPECT_STREQ(coder->fastConvertFloatToString(3.14159f, 3), "3.142");
    // 2.5 is exact in binary, and the tie goes to the even neighbour, giving 2 and not 3.
    EXPECT_STREQ(coder->fastConvertFloatToString(2.5f, 0), "2");
    EXPECT_STREQ(coder->fastConvertFloatToString(1.0f, 2), "1.00") << "the format follows the precision back";
    // Two lowercase hex digits per channel in the order r, g, b, a: 255 is ff, 0 is 00, 16 is 10
    // and 128 is 80.
    EXPECT_STREQ(coder->fastConvertColor4BToString(e2d::Color4B(255, 0, 16, 128)), "ff001080");
    EXPECT_STREQ(coder->fastConvertColor3BToString(e2d::Color3B(1, 171, 255)), "01abff");
    const char* shared = coder->fastConvertIntToString(1);
    // EXPECT_EQ on two char pointers compares addresses. Since the second call reuses the buffer,
    // a caller must copy the text before converting again.
    EXPECT_EQ(shared, coder->fastConvertIntToString(2)) << "one shared buffer";

    struct ColorCase {
        const char* text;
        e2d::Color4B color;
    };
    // Channels are read two characters at a time in either letter case, and one without its pair
    // becomes 0. "ff8000" gives 255, 128, 0 and, having no fourth pair, alpha 0 and not 255.
    const ColorCase colors[] = {
        {"FF0", {255, 0, 0, 0}},  // the second channel needs four characters
        {"ff8000", {255, 128, 0, 0}},
        {"0A0b0C0d", {10, 11, 12, 13}},
        {"", {0, 0, 0, 0}},
    };
    for (const auto& c : colors) {
        e2d::Color4B got = DataCoder::fastConvertStringToColor4B(c.text);
        EXPECT_EQ(got, c.color) << c.text;
        EXPECT_EQ(DataCoder::fastConvertStringToColor3B(c.text),
                  e2d::Color3B(c.color.r, c.color.g, c.color.b))
            << c.text;
    }

    EXPECT_EQ(DataCoder::fastConvertStringToInt("42abc"), 42);
    EXPECT_EQ(DataCoder::fastConvertStringToInt("  -7"), -7);
    EXPECT_EQ(DataCoder::fastConvertStringToInt("x"), 0);
    EXPECT_EQ(DataCoder::fastConvertStringToInt(nullptr), 0);
    // The value is left unchecked because the case is about the call finishing on 23 digits, more
    // than an int can hold.
    DataCoder::fastConvertStringToInt("99999999999999999999999");  // no undefined overflow
    EXPECT_FLOAT_EQ(coder->fastConvertStringToFloat("3.14159", 2), 3.14f);
    EXPECT_FLOAT_EQ(coder->fastConvertStringToFloat("3.14159"), 3.14159f);
    // The text is cut after the requested decimals, and the exponent goes with the rest:
    // "-0.999e1" becomes -0.9. Rounding would give -1.0 and the full text -9.99.
    EXPECT_FLOAT_EQ(coder->fastConvertStringToFloat("-0.999e1", 1), -0.9f);
    EXPECT_FLOAT_EQ(coder->fastConvertStringToFloat(std::string(200, '1').c_str(), 1),
                    coder->fastConvertStringToFloat(std::string(63, '1').c_str()));
}

TEST_F(DataCoderJson, FormatStringKnowsOnlyIntsAndStrings) {
    EXPECT_EQ(DataCoder::formatString("%d/%s", 12, "ab"), "12/ab");
    // Specifiers other than %d and %s are copied unchanged, and %% stays two characters, unlike in
    // printf.
    EXPECT_EQ(DataCoder::formatString("%f %x %%", 1), "%f %x %%");
    EXPECT_EQ(DataCoder::formatString("end %"), "end %");
    // The cast gives the null argument a string type; it prints as empty text, and the following
    // %d still gets -3.
    EXPECT_EQ(DataCoder::formatString("%s|%d", static_cast<const char*>(nullptr), -3), "|-3");
}

TEST_F(DataCoderJson, CutStringDropsEmptyPieces) {
    std::vector<std::string> out{"stale"};
    // Cutting at each slash gives "", "a", "", "b" and "", of which the two non-empty pieces
    // remain. The earlier content of out is discarded, even for empty input.
    coder->cutStringByFlag("/a//b/", out, '/');
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b"}));
    coder->cutStringByFlag("", out, '/');
    EXPECT_TRUE(out.empty());
    coder->cutStringByFlag("one", out, ',');
    EXPECT_EQ(out, (std::vector<std::string>{"one"}));
}

TEST_F(DataCoderJson, TextIdsReadTheLibraryTextFiles) {
    auto* files = e2d::FileUtils::getInstance();
    // Search paths belong to the shared FileUtils object, so they are saved here and put back at
    // the end for the tests that follow.
    std::vector<std::string> saved = files->getSearchPaths();
    std::string packaged = dir.path() + "pkg/";
    files->createDirectory(packaged + "text");
    // The id "greeting" maps to text/greeting.atx below a search path. A failed write ends the
    // test here, before the paths have been changed.
    ASSERT_TRUE(files->writeStringToFile("Hello, pilot", packaged + "text/greeting.atx"));
    files->setSearchPaths({packaged});
    EXPECT_EQ(DataCoder::getStringByTextID("greeting"), "Hello, pilot");
    EXPECT_EQ(DataCoder::getStringByTextID("missing"), "");
    files->setSearchPaths(saved);
}
