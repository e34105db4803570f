// The game's own texts and styles, compiled fresh from content/Text by the same step the build uses:
// every text id and style the game asks for exists in every language, the styles load without a
// complaint, and every character of every text has a glyph in every font the styles name.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <set>

#include "Text/TextIds.h"
#include "TextFixture.h"

using namespace std::string_literals;

namespace {

// Runs a shell command and returns its standard output and error as one string. status gets what
// pclose returns, a wait status and not the bare exit code, so compare it with 0 only; it is -1
// when the pipe could not be opened.
std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    // The pipe is read to its end before pclose, so the child can write all its output before it
    // is waited for. The byte count is passed on to append because the buffer is not
    // zero-terminated.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    status = pclose(pipe);
    return out;
}

// The paths stand in single quotes, so they may hold spaces but must not hold a single quote
// themselves.
std::string compileTexts(const std::string& src, const std::string& out, int& status) {
    return run("python3 '"s + ORVANE_SOURCE_DIR + "/tools/content/text/textsource.py' --src '" + src +
                   "' --out '" + out + "'",
               status);
}

// Decodes without validating, so the input must be well-formed UTF-8. The lead byte gives the
// number of continuation bytes and a mask for its own payload: for E4 BD A0, extra is 2, E4 & 0F
// is 4, then 4 << 6 | 3D is 13D, and 13D << 6 | 20 is 4F60.
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        // The size check keeps a sequence cut off at the end of the string from reading past it.
        for (int k = 1; k <= extra && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

class ContentTextsTest : public TextFixture {
  protected:
    // Compiles the texts into the test's resource folder, then points the file lookup at it. A
    // failed compile is a fatal failure here, so the test body does not run and the compiler's
    // output is shown.
    void SetUp() override {
        TextFixture::SetUp();
        int status = 0;
        std::string out = compileTexts(ORVANE_SOURCE_DIR "/content/Text"s, res() + "Text", status);
        ASSERT_EQ(status, 0) << out;
        auto* files = e2d::FileUtils::getInstance();
        files->writeStringToFile(files->getStringFromFile(ORVANE_SOURCE_DIR "/content/default_text"s),
                                 res() + "default_text");
        // The fonts come from the packaged resources, as the game finds them.
        files->setSearchPaths({ORVANE_DEFAULT_RESOURCES});
        // Folders are listed with a trailing slash, which is cut off to get the language tag:
        // "eng/" becomes "eng". Plain files are passed over.
        for (const auto& entry : files->listDirectory(res() + "Text"))
            if (entry.back() == '/') languages.push_back(entry.substr(0, entry.size() - 1));
    }
    // Taken from the compiled folders and not from a fixed list, so a newly added language is
    // tested without a change here.
    std::vector<std::string> languages;
};

TEST_F(ContentTextsTest, EveryTextAndStyleTheGameAsksForExistsInEveryLanguage) {
    // With an empty list the loop below would pass without checking anything.
    ASSERT_GE(languages.size(), 2u);
    for (const auto& language : languages) {
        TextController* t = TextController::getInstance();
        // Cleared just before the switch, so that a warning found afterwards comes from loading
        // this language.
        warnings.clear();
        t->setLanguageTag(language);
        EXPECT_TRUE(warnings.empty()) << language << ": " << (warnings.empty() ? "" : warnings.front());
        t->resetMissingCounts();
        for (std::string_view id : text_id::all()) {
            // A missing text comes back as its own id, which is not empty. This check therefore
            // finds texts that exist but are blank; the missing count below finds the absent ones.
            const std::string& text = t->getTextByTag(std::string(id));
            EXPECT_FALSE(text.empty()) << language << ": " << id;
        }
        // The returned styles are not looked at: the calls are made so that unknown names show up
        // in the defaulted count.
        for (std::string_view style : label_style::all())
            t->getLabelConfig(std::string(style));
        EXPECT_EQ(t->getMissingTextCount(), 0) << language;
        for (const auto& id : t->getMissingTextIds())
            ADD_FAILURE() << language << ": no text " << id;
        EXPECT_EQ(t->getDefaultedStyleCount(), 0) << language;
        for (const auto& style : t->getDefaultedStyles())
            ADD_FAILURE() << language << ": no style " << style;
        // Once no requested style was defaulted, a larger number here means the config holds a
        // style that label_style::all() does not list.
        EXPECT_EQ(t->getLabelConfigs().size(), label_style::all().size()) << language << ": unused styles";
    }
}

TEST_F(ContentTextsTest, EveryCharacterHasAGlyphInEveryFontItsLanguageUses) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    auto* files = e2d::FileUtils::getInstance();
    for (const auto& language : languages) {
        TextController* t = TextController::getInstance();
        t->setLanguageTag(language);
        std::set<char32_t> used;
        // Newlines are left out because they break lines and need no glyph.
        for (std::string_view id : text_id::all())
            for (char32_t cp : codePoints(t->getTextByTag(std::string(id))))
                if (cp != '\n') used.insert(cp);
        // A floor on the distinct characters, so that a language with hardly any text cannot pass
        // the glyph check trivially.
        ASSERT_GT(used.size(), 30u) << language;

        // A set, because several styles can name the same font and one pass over each file is
        // enough.
        std::set<std::string> fontFiles;
        for (const auto& [name, config] : t->getLabelConfigs())
            fontFiles.insert(config.ttfConfig.fontFilePath);
        ASSERT_FALSE(fontFiles.empty());
        for (const auto& font : fontFiles) {
            std::string path = files->fullPathForFilename(font);
            ASSERT_FALSE(path.empty()) << language << ": font " << font << " is not packaged";
            FT_Face face = nullptr;
            ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
            // FreeType returns index 0 for a character the font does not map, so a nonzero index
            // means there is a glyph.
            for (char32_t cp : used)
                EXPECT_NE(FT_Get_Char_Index(face, cp), 0u) << language << ": " << font << " has no glyph U+"
                                                           << std::hex << static_cast<unsigned>(cp);
            FT_Done_Face(face);
        }
    }
    FT_Done_FreeType(library);
}

// Names and descriptions that table rows ask for, read from the packaged tables themselves.
TEST_F(ContentTextsTest, EveryNameTheTablesAskForExistsInEveryLanguage) {
    // Every row key is joined to each prefix of its table: a key "x" in SatelliteInfo asks for
    // both "satellite/name/x" and "satellite/describe/x". The table name serves as the file name
    // and as the name of the array inside the file.
    struct Table {
        const char* name;
        std::vector<std::string> prefixes;
    } tables[] = {
        {"PlanetInfo", {"planet/name/"}},
        {"RocketHeadInfo", {"rocket/name/"}},
        {"SatelliteInfo", {"satellite/name/", "satellite/describe/"}},
    };
    std::vector<std::string> ids;
    for (const auto& table : tables) {
        std::string json =
            e2d::FileUtils::getInstance()->getStringFromFile("Data/Static/Pool/"s + table.name + ".json");
        ASSERT_FALSE(json.empty()) << "the packaged resources have no table " << table.name;
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_TRUE(doc.IsObject() && doc.HasMember(table.name) && doc[table.name].IsArray()) << table.name;
        // Remembered per table, since ids already holds the entries of earlier tables and its
        // total size would hide a table that adds none.
        const size_t before = ids.size();
        for (const auto& row : doc[table.name].GetArray()) {
            // Rows without a string key are skipped and not reported; only a table where no row
            // has one fails.
            if (!row.IsObject() || !row.HasMember("key") || !row["key"].IsString()) continue;
            for (const auto& prefix : table.prefixes)
                ids.push_back(prefix + row["key"].GetString());
        }
        EXPECT_GT(ids.size(), before) << table.name << " has no row with a key to name";
    }
    for (const auto& language : languages) {
        TextController* t = TextController::getInstance();
        t->setLanguageTag(language);
        t->resetMissingCounts();
        // Called only to fill the set of missing ids, which the next loop reports one by one.
        for (const auto& id : ids)
            t->getTextByTag(id);
        for (const auto& id : t->getMissingTextIds())
            ADD_FAILURE() << language << ": no text " << id;
    }
}

// The compile step refuses sources that would ship a broken language.
TEST_F(ContentTextsTest, TheCompileStepRefusesFaultySources) {
    // The smallest styles source that is accepted: "s" refers to font "f" and colour "white", and
    // both are defined. The rows below mostly vary the German texts against the same English ones;
    // the last two break a reference in the styles instead.
    const std::string styles = R"({"fonts": {"f": {"font": "fonts/arial.ttf", "size": 20}},
        "colors": {"white": {"r": 255, "g": 255, "b": 255, "a": 255}},
        "configs": {"s": {"font": "f", "tColor": "white"}}})";
    const std::string eng = "a = Hello\nreward/x = +%d% gold\n";
    struct Case {
        const char* what;
        std::string styles, eng, deu;
        // Otherwise a fragment that must occur in the compile step's output. It ties the refusal
        // to the intended fault, where a nonzero status alone could come from anything.
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"good", styles, eng, "a = Hallo\nreward/x = +%d% Gold\n", nullptr},
        {"missing id", styles, eng, "a = Hallo\n", "missing reward/x"},
        {"extra id", styles, eng, "a = Hallo\nreward/x = %d%\nb = B\n", "not in eng.texts: b"},
        {"lost placeholder", styles, eng, "a = Hallo\nreward/x = +5 Gold\n", "placeholders"},
        {"duplicate", styles, eng, "a = Hallo\na = Nochmal\nreward/x = %d%\n", "'a' again"},
        {"no equals", styles, eng, "a = Hallo\nreward/x %d%\n", "expected 'id = text'"},
        {"path id", styles, eng, "../a = Hallo\nreward/x = %d%\n", "is not a text id"},
        {"bad escape", styles, eng, "a = Hal\\lo\nreward/x = %d%\n", "unknown escape"},
        {"unknown font", R"({"fonts": {}, "colors": {}, "configs": {"s": {"font": "f"}}})", eng,
         "a = Hallo\nreward/x = %d%\n", "unknown font 'f'"},
        {"unknown colour", R"({"fonts": {}, "colors": {}, "configs": {"s": {"oColor": "ink"}}})", eng,
         "a = Hallo\nreward/x = %d%\n", "unknown colour 'ink'"},
    };
    auto* files = e2d::FileUtils::getInstance();
    int n = 0;
    for (const auto& c : cases) {
        // A fresh folder per case keeps the output of the accepted row from being taken for the
        // output of a refused one.
        std::string src = scratch.path() + "src" + std::to_string(n++) + "/";
        files->createDirectory(src);
        files->writeStringToFile(c.styles, src + "styles.json");
        files->writeStringToFile(c.eng, src + "eng.texts");
        files->writeStringToFile(c.deu, src + "deu.texts");
        int status = 0;
        std::string out = compileTexts(src, src + "out", status);
        if (!c.message) {
            EXPECT_EQ(status, 0) << c.what << ": " << out;
            EXPECT_EQ(files->getStringFromFile(src + "out/deu/reward/x"), framed("+%d% Gold"));
        } else {
            EXPECT_NE(status, 0) << c.what;
            EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
            // The English folder is checked even where the fault is in the German texts: one bad
            // source must keep all languages from being written.
            EXPECT_FALSE(files->isDirectoryExist(src + "out/eng")) << c.what << ": wrote despite the fault";
        }
    }
}

}  // namespace
