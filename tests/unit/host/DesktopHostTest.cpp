/*
 * Checks how the desktop host turns a locale name into a three-letter text folder tag, keeps a
 * best score for a board, and writes statistics lines. The score and log tests give the host a
 * scratch folder and read the results back from it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "desktop/services/DesktopHost.h"
#include "engine/base/FileUtils.h"
#include "support/ScratchDir.h"

TEST(DesktopHost, LocaleNamesBecomeTextFolderTags) {
    // Chinese needs the region too: zh_TW gives cht, while zh_CN and bare zh give chs. Names
    // without a plain language part, such as "../../etc" or "1234", fall back to eng, so path
    // characters never reach the tag.
    struct Case {
        const char* locale;
        const char* tag;
    } cases[] = {{"en_US.UTF-8", "eng"},
                 {"de_DE.UTF-8@euro", "deu"},
                 {"fr", "fra"},
                 {"zh_TW.UTF-8", "cht"},
                 {"zh_CN", "chs"},
                 {"zh", "chs"},
                 {"", "eng"},
                 {"../../etc", "eng"},
                 {"x/../y", "eng"},
                 {"tlh_QO", "tlh"},
                 {"1234", "eng"}};
    for (const auto& c : cases)
        EXPECT_EQ(DesktopHost::languageTagForLocale(c.locale), c.tag) << c.locale;
}

TEST(DesktopHost, LeaderboardKeepsTheBestScorePerBoard) {
    ScratchDir dir;
    DesktopHost host(dir.path(), false);
    EXPECT_EQ(host.bestScore("board"), -1);
    host.uploadScore(120, "board");
    host.uploadScore(80, "board");
    host.uploadScore(5, "other");
    EXPECT_EQ(host.bestScore("board"), 120);
    // A second host over the same folder finds the 5, so scores do not live in one host object
    // alone.
    DesktopHost again(dir.path(), false);
    EXPECT_EQ(again.bestScore("other"), 5);
}

TEST(DesktopHost, StatisticsLinesAreValidJsonWhateverTheNames) {
    ScratchDir dir;
    DesktopHost host(dir.path(), false);
    host.logEvent("launch \"quoted\"\n", {{"k", "v\\"}}, 3);
    std::string text = e2d::FileUtils::getInstance()->getStringFromFile(dir.path() + "/logs/statistics.log");
    // Beneath the C++ escaping, the log must hold a backslash before the quote and a backslash
    // with the letter n for the newline, since a raw newline would split the record.
    EXPECT_NE(text.find("\"event\":\"launch \\\"quoted\\\"\\n\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"k\":\"v\\\\\""), std::string::npos) << text;
}
