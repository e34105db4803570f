/*
 * Drives TextController through files written into a temporary tree: texts framed by zero bytes,
 * and a config.json of label styles per language. Lookups go through the singleton, whose current
 * language picks the folder, and failed lookups raise counters that the tests read back. Files
 * have to be in place before the lookup or language switch that reads them. The later tests cover
 * how styles are put together from named fonts and colours and what remains when a config is
 * unusable.
 */
#include <gtest/gtest.h>

#include "TextFixture.h"
#include "support/RecordingHost.h"

using namespace std::string_literals;

namespace {

class TextControllerTest : public TextFixture {
  protected:
    TextController* texts() { return TextController::getInstance(); }
};

TEST_F(TextControllerTest, TextIsTheBytesBetweenTheFirstTwoZeroBytes) {
    struct Case {
        const char* id;
        // Held as std::string, with the s suffix where a literal contains zero bytes, since a
        // plain C string would end at the first one. In the "header" row, the bytes before the
        // first zero and after the second are dropped, which leaves "text".
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain", framed("Tap to launch!"), "Tap to launch!"},
        {"header", "HEAD\x01"s + framed("text") + "tail\0more"s, "text"},
        {"empty", "\0\0"s, ""},
        {"utf8",
         framed("Schatztruhe \xC3\xB6"
                "ffnen"),
         "Schatztruhe \xC3\xB6"
         "ffnen"},
        {"unclosed", "\0to the end"s, "to the end"},
        // Not in the format at all: shown as the id, like a missing file, and counted.
        {"nozero", "no zero bytes here", "nozero"},
    };
    for (const auto& c : cases)
        put("Text/eng/"s + c.id, c.bytes);
    for (const auto& c : cases)
        EXPECT_EQ(texts()->getTextByTag(c.id), c.shown) << c.id;
    // Only "nozero" counts as missing. The empty and the unclosed text were both found, so they do
    // not add to it.
    EXPECT_EQ(texts()->getMissingTextCount(), 1);
    EXPECT_EQ(texts()->getMissingTextIds(), std::set<std::string>{"nozero"});
    EXPECT_TRUE(logged("no closing zero byte"));
}

TEST_F(TextControllerTest, AnIdWithoutAFileShowsItselfAndIsCounted) {
    EXPECT_EQ(texts()->getTextByTag("ui/page/nowhere"), "ui/page/nowhere");
    EXPECT_EQ(texts()->getTextByTag("ui/page/nowhere"), "ui/page/nowhere");
    EXPECT_EQ(texts()->getTextByTag(""), "");
    // The count goes up with each failed lookup, while the id set and the warning register the id
    // once. The empty id adds nothing: two lookups of "ui/page/nowhere" make the 2.
    EXPECT_EQ(texts()->getMissingTextCount(), 2);
    EXPECT_EQ(texts()->getMissingTextIds().size(), 1u);
    EXPECT_EQ(
        std::count_if(warnings.begin(), warnings.end(),
                      [](const std::string& w) { return w.find("ui/page/nowhere") != std::string::npos; }),
        1);
    texts()->resetMissingCounts();
    EXPECT_EQ(texts()->getMissingTextCount(), 0);
}

TEST_F(TextControllerTest, InsertedTextsLiveInTheDataRootAndWinOverPackagedOnes) {
    put("Text/eng/greet", framed("Hello"));
    EXPECT_EQ(texts()->getTextByTag("greet"), "Hello");
    ASSERT_TRUE(texts()->insertText("greet", "Hi there"));
    // The id was already looked up before the insert, so this also shows that the earlier result
    // does not stick.
    EXPECT_EQ(texts()->getTextByTag("greet"), "Hi there");
    EXPECT_EQ(e2d::FileUtils::getInstance()->getStringFromFile(dataRoot() + "Text/eng/greet"),
              framed("Hi there"));

    // Ids with folders get their folders.
    ASSERT_TRUE(texts()->insertText("ui/page/new/deep", "deep text"));
    EXPECT_EQ(texts()->getTextByTag("ui/page/new/deep"), "deep text");
    EXPECT_EQ(texts()->getMissingTextCount(), 0);
}

TEST_F(TextControllerTest, StartUpStoresDefaultTextAndPicksTheSystemLanguageWhenItHasTexts) {
    put("default_text", "Orvane");
    put("Text/eng/config.json", "{}");
    put("Text/deu/config.json", "{}");
    auto host = RecordingHost::install();
    struct Case {
        const char* system;
        const char* chosen;
    } cases[] = {{"deu", "deu"}, {"eng", "eng"}, {"fra", "eng"}, {"../../etc", "eng"}, {"", "eng"}};
    for (const auto& c : cases) {
        host->languageTag = c.system;
        // The language is chosen when the controller is created, so the instance is dropped after
        // the host's tag is set, and the next texts() call chooses again. "fra" has no folder here
        // and ends up at "eng".
        TextController::destoryInstance();
        EXPECT_EQ(texts()->getLanguageTag(), c.chosen) << c.system;
        EXPECT_EQ(texts()->getTextDir(), "Text/"s + c.chosen + "/");
        EXPECT_EQ(texts()->getTextByTag("default"), "Orvane");
    }
}

// The result is the byte offset where the key stood, or -1 when nothing was replaced: "%d% pieces
// of " is 14 bytes long, so "%name%" is found at 14. An empty key gives -1, unlike
// std::string::find, which would report a match at 0.
TEST_F(TextControllerTest, ReplaceKeyByValueReplacesTheFirstOccurrenceOnly) {
    struct Case {
        std::string text, key, value, result;
        int position;
    } cases[] = {
        {"+%d% gold, +%d% gems", "%d%", "5", "+5 gold, +%d% gems", 1},
        {"%d% pieces of %name%", "%name%", "Comet", "%d% pieces of Comet", 14},
        {"Day %day%", "%day%", "7", "Day 7", 4},
        {"no placeholder", "%d%", "5", "no placeholder", -1},
        {"", "%d%", "5", "", -1},
        {"keep", "", "x", "keep", -1},
    };
    for (auto c : cases) {
        // Replacement happens in place, so a copy is changed and the row's own text stays
        // available for the failure message.
        std::string text = c.text;
        EXPECT_EQ(TextController::replaceKeyByValue(text, c.key, c.value), c.position) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST_F(TextControllerTest, HostileTagsAndIdsNeverLeaveTheTextFolder) {
    // Two decoys, placed where climbing ids would land: from Text/eng/, "../secret" leads to
    // Text/secret and "../../secret" to the file in the root. Seeing the id instead of "leak"
    // shows that neither was read.
    put("secret", framed("leak"));
    put("Text/secret", framed("leak"));
    for (const char* tag : {"../../..", "eng/../..", "a b", "/etc", "eng\\..", "xxxxxxxxxxxxxxxxxxxxxxxx"}) {
        texts()->setLanguageTag(tag);
        EXPECT_EQ(texts()->getLanguageTag(), "eng") << tag;
        EXPECT_EQ(texts()->getTextDir(), "Text/eng/") << tag;
    }
    for (const char* id : {"../secret", "../../secret", "ui/../../secret", "/secret", "./x"}) {
        EXPECT_EQ(texts()->getTextByTag(id), id);
        EXPECT_FALSE(texts()->insertText(id, "evil")) << id;
    }
    // One for each refused lookup; the refused inserts do not count.
    EXPECT_EQ(texts()->getMissingTextCount(), 5);
    // Nothing was made outside the data root's text folder.
    auto entries = e2d::FileUtils::getInstance()->listDirectory(dataRoot());
    EXPECT_EQ(entries, (std::vector<std::string>{"Text/", "UserData/"}));
    EXPECT_EQ(e2d::FileUtils::getInstance()->listDirectory(dataRoot() + "Text/"),
              std::vector<std::string>{"eng/"});
}

// ---- label styles ----

const char* const kStyles = R"({
  "fonts": {
    "big": {"font": "fonts/big.ttf", "size": 40},
    "big": {"font": "fonts/second.ttf", "size": 10},
    "": {"font": "fonts/nameless.ttf", "size": 12}
  },
  "colors": {
    "red": {"r": 255, "g": 0, "b": 0, "a": 255},
    "blue": {"r": 0, "g": 0, "b": 255, "a": 128},
    "loud": {"r": 300, "g": -5, "b": 10, "a": 255}
  },
  "configs": {
    "unknownFont": {"font": "nope", "tColor": "red", "outline": 2, "oColor": "blue"},
    "noOutline": {"font": "big", "outline": 0, "oColor": "red"},
    "shadowOff": {"shadow": 0, "offset": {"w": 3, "h": -3}, "sColor": "red"},
    "shadowOn": {"shadow": 2, "offset": {"w": 3, "h": -3}, "sColor": "blue"},
    "badOffset": {"shadow": 1, "offset": 5, "sColor": "red"},
    "unknownColour": {"tColor": "mauve"},
    "clamped": {"tColor": "loud"},
    "twice": {"tColor": "red"},
    "twice": {"tColor": "blue"}
  }
})";

TEST_F(TextControllerTest, StylesTakeNamedFontsAndColoursAndKeepDefaultsOtherwise) {
    // Written before the controller is first used, because this test reads the styles without
    // switching language first.
    put("Text/eng/config.json", kStyles);
    TextController* t = texts();
    const LabelConfig defaults;

    // An unknown font costs the style only its font, which stays at the default; its colours and
    // outline still apply.
    const LabelConfig& unknownFont = t->getLabelConfig("unknownFont");
    EXPECT_EQ(unknownFont.ttfConfig.fontFilePath, "fonts/arial.ttf");
    EXPECT_EQ(unknownFont.ttfConfig.fontSize, 24.0f);
    EXPECT_EQ(unknownFont.textColor, e2d::Color4B(255, 0, 0, 255));
    EXPECT_EQ(unknownFont.outlineSize, 2);
    EXPECT_EQ(unknownFont.outlineColor, e2d::Color4B(0, 0, 255, 128));

    const LabelConfig& noOutline = t->getLabelConfig("noOutline");
    EXPECT_EQ(noOutline.ttfConfig.fontFilePath, "fonts/big.ttf");  // the first "big" wins
    EXPECT_EQ(noOutline.ttfConfig.fontSize, 40.0f);
    EXPECT_EQ(noOutline.outlineSize, 0);
    // With an outline of 0 the given "oColor" is ignored, so the colour is the default and not
    // red.
    EXPECT_EQ(noOutline.outlineColor, defaults.outlineColor);

    const LabelConfig& shadowOff = t->getLabelConfig("shadowOff");
    // A shadow of 0 switches off the whole group: both the offset and the colour in the config are
    // ignored.
    EXPECT_EQ(shadowOff.shadowOffset, e2d::Size(0, 0));
    EXPECT_EQ(shadowOff.shadowColor, defaults.shadowColor);
    const LabelConfig& shadowOn = t->getLabelConfig("shadowOn");
    EXPECT_EQ(shadowOn.shadow, 2);
    EXPECT_EQ(shadowOn.shadowOffset, e2d::Size(3, -3));
    EXPECT_EQ(shadowOn.shadowColor, e2d::Color4B(0, 0, 255, 128));
    // An offset that is not an object is dropped on its own. The shadow is still on, so its colour
    // is taken.
    EXPECT_EQ(t->getLabelConfig("badOffset").shadowOffset, e2d::Size(0, 0));
    EXPECT_EQ(t->getLabelConfig("badOffset").shadowColor, e2d::Color4B(255, 0, 0, 255));

    EXPECT_EQ(t->getLabelConfig("unknownColour").textColor, defaults.textColor);
    EXPECT_TRUE(logged("unknown colour \"mauve\""));
    EXPECT_TRUE(logged("unknown font \"nope\""));
    // Channels are clamped to 0..255: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(t->getLabelConfig("clamped").textColor, e2d::Color4B(255, 0, 10, 255));
    // As with the fonts, the first of two entries with the same name counts, so this is red and
    // not blue.
    EXPECT_EQ(t->getLabelConfig("twice").textColor, e2d::Color4B(255, 0, 0, 255));
    // The font entry with an empty name is not stored.
    EXPECT_EQ(LabelConfig::cacheMapTTF.count(""), 0u);
    // Still 0, because every name asked for so far exists in the config, even where one of its
    // parts was unknown.
    EXPECT_EQ(t->getDefaultedStyleCount(), 0);

    // An unknown name gets the shared default and is counted; an inserted style replaces one.
    EXPECT_EQ(&t->getLabelConfig("Page_nothing"), &TextController::defaultLabelConfig());
    EXPECT_EQ(t->getDefaultedStyleCount(), 1);
    EXPECT_EQ(t->getDefaultedStyles(), std::set<std::string>{"Page_nothing"});
    LabelConfig mine;
    mine.outlineSize = 7;
    t->insertConfig("twice", mine);
    EXPECT_EQ(t->getLabelConfig("twice"), mine);

    // Switching language rebuilds the caches from the other folder.
    t->setLanguageTag("deu");
    // There is no config for "deu", so nothing is loaded and nothing of "eng" may remain, the
    // inserted style included.
    EXPECT_TRUE(LabelConfig::cacheMapColor.empty());
    EXPECT_TRUE(t->getLabelConfigs().empty());
}

TEST_F(TextControllerTest, BrokenOrMissingConfigsLeaveOnlyTheDefault) {
    struct Case {
        const char* tag;
        const char* json;  // nullptr: no file
        // Whether loading logs an error. Broken JSON and a top-level array do; an empty file, a
        // missing one and fields of the wrong type do not.
        bool error;
    } cases[] = {
        {"broken", "{\"configs\": {\"a\": {}", true},
        {"array", "[1, 2, 3]", true},
        {"wrongTypes", R"({"fonts": 3, "colors": [], "configs": {"a": 5, "b": {"font": 7, "outline": "x"}}})",
         false},
        {"empty", "", false},
        {"missing", nullptr, false},
    };
    for (const auto& c : cases) {
        if (c.json) put("Text/"s + c.tag + "/config.json", c.json);
        warnings.clear();
        // The log keeps a running total, so only the difference across the switch belongs to this
        // row.
        long errorsBefore = e2d::Log::count(e2d::LogLevel::Error);
        texts()->setLanguageTag(c.tag);
        EXPECT_EQ(e2d::Log::count(e2d::LogLevel::Error) - errorsBefore, c.error ? 1 : 0) << c.tag;
        if (std::string(c.tag) == "wrongTypes") {
            // "b" is an object, so it is a style, with every field left at its default.
            EXPECT_EQ(texts()->getLabelConfigs().size(), 1u);
            EXPECT_EQ(texts()->getLabelConfig("b"), TextController::defaultLabelConfig());
        } else {
            EXPECT_TRUE(texts()->getLabelConfigs().empty()) << c.tag;
        }
        // Whatever became of the config, an unknown style name still yields a usable default.
        EXPECT_EQ(texts()->getLabelConfig("btn_text"), TextController::defaultLabelConfig());
    }
}

}  // namespace
