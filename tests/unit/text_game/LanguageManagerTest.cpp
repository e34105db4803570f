/*
 * Checks how a language is chosen and how texts and images are then found, on a small tree of
 * files that the fixture writes. The tests share the LanguageManager singleton's current language
 * as their state, so each lookup depends on the last language set; the first test needs a manager
 * on which none was set.
 */
#include <gtest/gtest.h>

#include "TextFixture.h"

namespace {

class LanguageManagerTest : public TextFixture {
  protected:
    void SetUp() override {
        TextFixture::SetUp();
        put("text/eng/hello.atx", "Hello, world!");
        // The explicit length, 5 + 1 + 4, keeps the zero byte and what follows it; without it the
        // string would end at "Hallo".
        put("text/deu/hello.atx", std::string("Hallo\0Welt", 10));
        put("text/plain.atx", "no language");
    }
};

TEST_F(LanguageManagerTest, StartsWithoutALanguageBecauseNothingFillsTheSystemLanguage) {
    auto* m = LanguageManager::getInstance();
    EXPECT_EQ(m->getSystemLanuage(), "");
    EXPECT_EQ(m->getNowUseLanuage(), "");
    EXPECT_EQ(m->getNowUseTextDir(), "text/");
    EXPECT_EQ(m->getStringByTextID("plain"), "no language");
}

TEST_F(LanguageManagerTest, SetLanguageSmartlyFallsBackToTheBareLanguageThenToNone) {
    struct Case {
        const char* asked;
        const char* language;
        const char* folder;
    } cases[] = {
        {"eng", "eng", "text/eng/"}, {"eng_US", "eng", "text/eng/"}, {"deu_AT_x", "deu", "text/deu/"},
        {"fra_FR", "", "text/"},     {"fra", "", "text/"},           {"", "", "text/"},
        {"../text", "", "text/"},    {"eng/../../x", "", "text/"},
    };
    auto* m = LanguageManager::getInstance();
    for (const auto& c : cases) {
        m->setLanguageSmartly(c.asked);
        EXPECT_EQ(m->getNowUseLanuage(), c.language) << c.asked;
        EXPECT_EQ(m->getNowUseTextDir(), c.folder) << c.asked;
    }
}

TEST_F(LanguageManagerTest, AtxTextsAreWholeFilesAndEmptyWhenMissing) {
    auto* m = LanguageManager::getInstance();
    m->setLanguage("deu");
    EXPECT_EQ(m->getStringByTextID("hello"), std::string("Hallo\0Welt", 10));
    m->setLanguage("eng");
    EXPECT_EQ(m->getStringByTextID("hello"), "Hello, world!");
    EXPECT_EQ(m->getStringByTextID("absent"), "");
    EXPECT_EQ(m->getStringByTextID("../plain"), "");
    // A refused tag does not keep the previous "eng" but leaves no language at all, hence the bare
    // folder.
    m->setLanguage("../..");
    EXPECT_EQ(m->getNowUseTextDir(), "text/");
}

TEST_F(LanguageManagerTest, LanguageResourcesPreferTheLanguageThenTheSharedFolder) {
    put("lang_eng/logo.png", "x");
    put("lang/logo.png", "x");
    put("lang/banner.png", "x");
    auto* m = LanguageManager::getInstance();
    m->setLanguage("eng");
    // The extension is used for finding the file and is not part of the result. "icon" is in
    // neither folder and comes back unchanged.
    EXPECT_EQ(m->getLanguageResources({"logo", "banner", "icon"}, ".png"),
              (std::vector<std::string>{"lang_eng/logo", "lang/banner", "icon"}));
    m->setLanguage("");
    EXPECT_EQ(m->getLanguageResource("logo", ".png"), "lang/logo");
}

}  // namespace
