#pragma once
// The game's texts by id and its label styles by name, in the player's language.
//
// Texts live one file per id in "Text/<language>/" (a data-root copy wins over the packaged one); a
// file holds its text between the first and the second zero byte. An id without a usable file shows
// as itself. Styles come from "config.json" in the same folder; an unknown style name gets a shared
// default. Both fallbacks are counted (and logged once per name), so that runs and tests can assert
// that nothing the game asks for is missing. Main thread only; getTextByTag returns a reference that
// stays valid until the next call.

#include <map>
#include <set>
#include <string>

#include "Text/LabelConfig.h"

class TextController {
  public:
    static TextController* getInstance();
    static void destoryInstance();

    // Points the controller at "Text/<tag>/" (an unsafe tag falls back to "eng"), makes that folder
    // in the data root and reloads the styles.
    void setLanguageTag(const std::string& tag);
    // Rebuilds the font and colour caches and the styles from the folder's "config.json".
    void preloadConfigs();

    const std::string& getTextByTag(const std::string& textId);
    // Writes the text for the id into the data root's text folder, replacing any earlier one.
    bool insertText(const std::string& textId, const std::string& text);
    // Replaces the first occurrence of key; its position, or -1 (text unchanged) when key is absent.
    static int replaceKeyByValue(std::string& text, const std::string& key, const std::string& value);

    const LabelConfig& getLabelConfig(const std::string& name);
    void insertConfig(const std::string& name, const LabelConfig& config);

    const std::string& getLanguageTag() const { return _languageTag; }
    const std::string& getTextDir() const { return _textDir; }
    const std::map<std::string, LabelConfig>& getLabelConfigs() const { return _configs; }

    // Ids shown as themselves and style names that got the default, since the last reset.
    long getMissingTextCount() const { return _missingTextCount; }
    long getDefaultedStyleCount() const { return _defaultedStyleCount; }
    const std::set<std::string>& getMissingTextIds() const { return _missingTextIds; }
    const std::set<std::string>& getDefaultedStyles() const { return _defaultedStyles; }
    void resetMissingCounts();

    static const LabelConfig& defaultLabelConfig();

  private:
    TextController();
    void parseConfigs(const std::string& json);
    const std::string& showIdItself(const std::string& textId, const char* why);

    std::string _languageTag;
    std::string _textDir;
    std::map<std::string, LabelConfig> _configs;
    std::string _scratch;

    long _missingTextCount = 0;
    long _defaultedStyleCount = 0;
    std::set<std::string> _missingTextIds;
    std::set<std::string> _defaultedStyles;
};
