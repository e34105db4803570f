/*
 * Chooses the text language and finds the files that belong to it. setLanguageSmartly settles on a
 * language whose text folder exists and passes it to setLanguage, which keeps _language and
 * _textDir in agreement; texts are then read from _textDir, and resources are looked up by
 * _language.
 */
#include "Text/LanguageManager.h"

#include "Text/LanguageTags.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
LanguageManager* g_instance = nullptr;
constexpr size_t kPathBufferSize = 256;
}  // namespace

// Creates the instance on first use, without a lock. After destroyInstance, earlier pointers are
// invalid and the next call builds a new instance.
LanguageManager* LanguageManager::getInstance() {
    if (!g_instance) {
        g_instance = new LanguageManager();
        g_instance->init();
    }
    return g_instance;
}

void LanguageManager::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

LanguageManager::LanguageManager() = default;

bool LanguageManager::init() {
    _pathBuffer.reserve(kPathBufferSize);
    _textDir = "text/";
    refreshNowUseLanuageBySystemLanuage();
    return true;
}

void LanguageManager::refreshSystemLanuage() {}

void LanguageManager::refreshNowUseLanuageBySystemLanuage() {
    refreshSystemLanuage();
    setLanguageSmartly(_systemLanguage);
}

void LanguageManager::setLanguage(const std::string& language) {
    // The tag becomes part of a file path, so one that fails the check is replaced by no language.
    if (!language.empty() && !language_tags::isSafeLanguageTag(language)) {
        e2d::logWarning("LanguageManager: \"%s\" is not a language tag; using no language", language.c_str());
        _language.clear();
        _textDir = "text/";
        return;
    }
    _language = language;
    _textDir = language.empty() ? "text/" : "text/" + language + "/";
}

bool LanguageManager::hasTextFolder(const std::string& language) const {
    return language_tags::isSafeLanguageTag(language) &&
           e2d::FileUtils::getInstance()->isDirectoryExist("text/" + language);
}

void LanguageManager::setLanguageSmartly(const std::string& language) {
    if (language.empty()) {
        setLanguage("");
        return;
    }
    std::string chosen = language;
    // Without a folder for "pt_BR" the part before the underscore, "pt", is tried, and after that
    // no language. A tag without an underscore stays whole, since find returns npos.
    if (!hasTextFolder(chosen)) chosen = chosen.substr(0, chosen.find('_'));
    setLanguage(hasTextFolder(chosen) ? chosen : "");
}

// With language "de", id "menu" reads "text/de/menu.atx". The result refers to _scratch, which the
// next call overwrites, so callers must copy what they keep. A refused id gives an empty string.
const std::string& LanguageManager::getStringByTextID(const std::string& id) {
    _scratch.clear();
    if (!language_tags::isSafeTextId(id)) return _scratch;
    _pathBuffer.assign(_textDir).append(id).append(".atx");
    _scratch = e2d::FileUtils::getInstance()->getStringFromFile(_pathBuffer);
    return _scratch;
}

// Looks in the language's own folder, then in the shared "lang/", and otherwise returns name
// unchecked. The extension serves only for the search and is not part of the result.
std::string LanguageManager::getLanguageResource(const std::string& name, const std::string& extension) {
    auto* files = e2d::FileUtils::getInstance();
    if (!_language.empty()) {
        std::string localised = "lang_" + _language + "/" + name;
        if (files->isFileExist(localised + extension)) return localised;
    }
    std::string shared = "lang/" + name;
    if (files->isFileExist(shared + extension)) return shared;
    return name;
}

std::vector<std::string> LanguageManager::getLanguageResources(const std::vector<std::string>& names,
                                                               const std::string& extension) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const auto& name : names)
        out.push_back(getLanguageResource(name, extension));
    return out;
}
