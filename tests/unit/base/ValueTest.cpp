/*
 * Covers the variant type Value and the property list reader and writer that produce and consume
 * it. The Value tests check conversions between scalar types and the independence of copied
 * containers. The PropertyList tests parse a small document, write it out and parse it again, then
 * feed in broken text.
 */
#include <gtest/gtest.h>

#include "engine/base/PropertyList.h"
#include "engine/base/Value.h"

using namespace e2d;

TEST(Value, ScalarConversions) {
    // Each row gives one value and what every accessor must return for it. Conversion to int drops
    // the fraction, for text too ("3.9" gives 3), and the text "false" is false although it is not
    // empty.
    struct Case {
        Value v;
        int i;
        double d;
        bool b;
        const char* s;
    } cases[] = {
        {Value(42), 42, 42.0, true, "42"},
        {Value(int64_t(1) << 40), 0, 1099511627776.0, true, "1099511627776"},
        {Value(2.75), 2, 2.75, true, "2.75"},
        {Value("17"), 17, 17.0, true, "17"},
        {Value("3.9"), 3, 3.9, true, "3.9"},
        {Value("false"), 0, 0.0, false, "false"},
        {Value(true), 1, 1.0, true, "true"},
        {Value(), 0, 0.0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v.getDescription());
        // 2^40 does not fit in an int, so the 0 in that row is a filler and is not compared.
        if (c.v.getType() != Value::Type::INT64) {
            EXPECT_EQ(c.v.asInt(), c.i);
        }
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST(Value, ContainersCopyDeeplyAndLookupsNeverInsert) {
    ValueMap inner{{"a", Value(1)}};
    Value v(ValueMap{{"inner", Value(inner)}, {"list", Value(ValueVector{Value(1), Value("x")})}});
    Value copy = v;
    // Changes the copy two maps down; a copy that shared its inner map would turn the original's 1
    // into 2 as well.
    copy.asValueMap()["inner"].asValueMap()["a"] = Value(2);
    EXPECT_EQ(v["inner"]["a"].asInt(), 1);
    EXPECT_EQ(copy["inner"]["a"].asInt(), 2);
    EXPECT_TRUE(v["missing"].isNull());
    // The lookup just above must not have left a null entry behind.
    EXPECT_EQ(v.asValueMap().count("missing"), 0u);
    EXPECT_EQ(v["list"].asValueVector().size(), 2u);
    // Asking a scalar for a map gives an empty one.
    EXPECT_TRUE(Value(5).asValueMap().empty());
}

TEST(PropertyList, ReadsSheetStyleDocument) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>a.png</key><dict>
      <key>frame</key><string>{{2,4},{30,40}}</string>
      <key>rotated</key><true/>
      <key>count</key><integer>-7</integer>
      <key>scale</key><real>0.5</real>
    </dict>
  </dict>
  <key>list</key><array><integer>1</integer><false/><string>s</string></array>
</dict></plist>)";
    ValueMap root = PropertyList::parseDictionary(xml);
    Value rootValue(root);
    const Value& frame = rootValue["frames"]["a.png"];
    EXPECT_EQ(frame["frame"].asString(), "{{2,4},{30,40}}");
    EXPECT_TRUE(frame["rotated"].asBool());
    EXPECT_EQ(frame["count"].asInt(), -7);
    EXPECT_FLOAT_EQ(frame["scale"].asFloat(), 0.5f);
    ASSERT_EQ(root["list"].asValueVector().size(), 3u);
    EXPECT_FALSE(root["list"].asValueVector()[1].asBool());

    // Written and read back, the document is the same.
    ValueMap again = PropertyList::parseDictionary(PropertyList::write(Value(root)));
    EXPECT_EQ(Value(again), Value(root));
}

TEST(PropertyList, DamagedInputGivesEmptyValue) {
    // The second text is cut off after a key: the whole result must be empty, not a partly filled
    // map.
    for (const char* bad : {"", "<plist><dict><key>a</key>", "not xml at all", "<plist></plist>"}) {
        EXPECT_TRUE(PropertyList::parseDictionary(bad).empty()) << bad;
    }
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    // The result is ignored; what counts is that the call returns. A parser recursing without a
    // limit would go 5000 levels deep here and could exhaust the stack.
    EXPECT_NO_FATAL_FAILURE(PropertyList::parse("<plist>" + deep + "</plist>"));
}
