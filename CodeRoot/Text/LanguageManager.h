#pragma once
// The in-house library's own text source: one ".atx" file per text id under "text/" or
// "text/<language>/", whole file = text, "" when missing. The game's labels do not read it; the
// library's label and toast classes do, through DataCoder::getStringByTextID.
//
// The language only ever becomes a folder name when it is a safe language tag; anything else ends
// in the plain "text/" folder. Main thread only.

#include <string>
#include <vector>

class LanguageManager {
  public:
    static LanguageManager* getInstance();
    static void destroyInstance();

    // The system language stays empty: nothing on any host fills it.
    void refreshSystemLanuage();
    void refreshNowUseLanuageBySystemLanuage();

    void setLanguage(const std::string& language);
    // The language's folder when it exists, else its part before the first '_' when that folder
    // exists, else no language.
    void setLanguageSmartly(const std::string& language);

    const std::string& getStringByTextID(const std::string& id);

    const std::string& getNowUseLanuage() const { return _language; }
    const std::string& getSystemLanuage() const { return _systemLanguage; }
    const std::string& getNowUseTextDir() const { return _textDir; }

    // "lang_<language>/<name>" or "lang/<name>" when such a file (with the extension) exists, else
    // name; always without the extension.
    std::string getLanguageResource(const std::string& name, const std::string& extension);
    std::vector<std::string> getLanguageResources(const std::vector<std::string>& names,
                                                  const std::string& extension);

  private:
    LanguageManager();
    bool init();
    bool hasTextFolder(const std::string& language) const;

    std::string _language;
    std::string _textDir;
    std::string _systemLanguage;
    std::string _pathBuffer;
    std::string _scratch;
};
