/*
 * Serves texts and label styles from one language folder. Creating the instance picks a language,
 * which sets the folder and loads the styles, and then stores the fallback text there. Styles are
 * parsed once per language and kept in a map, while a text is read from its file on each request
 * and copied into one shared buffer. Lookups that fail return the id or the default style and are
 * counted.
 */
#include "Text/TextController.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Platform/SystemManager.h"
#include "Storage/GameIOTools.h"
#include "Text/LanguageTags.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

TextController* g_instance = nullptr;

// Rounds and clamps before the cast, because converting an out-of-range double to uint8_t is
// undefined: 127.5 gives 128, 300 gives 255 and -4 gives 0.
uint8_t channel(const rapidjson::Value& object, const char* name, uint8_t fallback) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsNumber()) return fallback;
    double v = std::round(it->value.GetDouble());
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const char* stringMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    return v && v->IsString() ? v->GetString() : nullptr;
}

// A fraction is cut toward zero, so 2.7 gives 2. The clamp keeps large numbers within int before
// the cast: 5e12 gives 1000000000.
int intMember(const rapidjson::Value& object, const char* name, int fallback) {
    const rapidjson::Value* v = member(object, name);
    if (!v || !v->IsNumber()) return fallback;
    return v->IsInt() ? v->GetInt() : static_cast<int>(std::clamp(v->GetDouble(), -1e9, 1e9));
}

float floatMember(const rapidjson::Value& object, const char* name, float fallback) {
    const rapidjson::Value* v = member(object, name);
    return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : fallback;
}

// A system language the game has no texts for would show every text as its id; English is the
// better answer then.
std::string playableLanguage(const std::string& systemLanguage) {
    // The tag is checked first because it is about to be joined into a path. The presence of
    // config.json stands for the whole language; individual texts are not checked here.
    if (language_tags::isSafeLanguageTag(systemLanguage) &&
        !GameIOTools::getInstance()->getCorrectFilePath("Text/" + systemLanguage + "/config.json").empty())
        return systemLanguage;
    if (systemLanguage != language_tags::kFallback)
        e2d::log("TextController: no texts for the system language \"%s\", using \"%s\"",
                 systemLanguage.c_str(), language_tags::kFallback);
    return language_tags::kFallback;
}

}  // namespace

// The order matters: insertText builds its path from _textDir, which is empty until setLanguageTag
// has run. Each new instance writes the "default" text again, replacing the stored one.
TextController* TextController::getInstance() {
    if (!g_instance) {
        g_instance = new TextController();
        g_instance->setLanguageTag(playableLanguage(SystemManager::getInstance()->getLanguage()));
        std::string fallback = e2d::FileUtils::getInstance()->getStringFromFile("default_text");
        g_instance->insertText("default", fallback);
    }
    return g_instance;
}

// Clearing the pointer lets the next getInstance build a new controller. References obtained from
// the old one, to texts or to its own styles, dangle after this call.
void TextController::destoryInstance() {
    delete g_instance;
    g_instance = nullptr;
}

TextController::TextController() = default;

// The function-local static outlives the controller, so a reference to the default style stays
// valid across destoryInstance and language changes.
const LabelConfig& TextController::defaultLabelConfig() {
    static const LabelConfig shared;
    return shared;
}

// A tag such as "../x" is replaced before any member changes, so _languageTag and _textDir always
// agree. The parent folder is created before the language folder, and the styles are loaded last
// because preloadConfigs reads _textDir. The missing counts carry on across a language change.
void TextController::setLanguageTag(const std::string& tag) {
    std::string safe = tag;
    if (!language_tags::isSafeLanguageTag(safe)) {
        e2d::logWarning("TextController: language tag \"%s\" is not a folder name, using \"%s\"", tag.c_str(),
                        language_tags::kFallback);
        safe = language_tags::kFallback;
    }
    _languageTag = safe;
    _textDir = "Text/" + safe + "/";
    auto* files = e2d::FileUtils::getInstance();
    std::string root = GameIOTools::getInstance()->getDataRootPath();
    files->createDirectory(root + "Text", 0700);
    files->createDirectory(root + _textDir, 0700);
    preloadConfigs();
}

// Everything is cleared before reading, so an absent or broken config.json leaves no styles from
// the previous language. This also drops styles added with insertConfig and invalidates references
// that getLabelConfig returned from the map.
void TextController::preloadConfigs() {
    LabelConfig::cacheMapTTF.clear();
    LabelConfig::cacheMapColor.clear();
    _configs.clear();
    std::string json = e2d::FileUtils::getInstance()->getStringFromFile(_textDir + "config.json");
    if (!json.empty()) parseConfigs(json);
}

// Fonts and colours are read before the styles because a style names them and gets a copy of the
// value. A bad entry is skipped or keeps its defaults; only a document that does not parse or is
// not an object stops the whole load.
void TextController::parseConfigs(const std::string& json) {
    const std::string where = _textDir + "config.json";
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError()) {
        e2d::logError("TextController: %s does not parse (%s at byte %zu); every style is the default",
                      where.c_str(), rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return;
    }
    if (!doc.IsObject()) {
        e2d::logError("TextController: %s is not a JSON object; every style is the default", where.c_str());
        return;
    }

    if (const rapidjson::Value* fonts = member(doc, "fonts"); fonts && fonts->IsObject()) {
        for (const auto& m : fonts->GetObject()) {
            std::string name(m.name.GetString(), m.name.GetStringLength());
            if (name.empty() || !m.value.IsObject()) continue;
            TTFConfig font;
            if (const char* file = stringMember(m.value, "font")) font.fontFilePath = file;
            font.fontSize = static_cast<float>(intMember(m.value, "size", static_cast<int>(font.fontSize)));
            // emplace keeps the first entry when a name occurs twice, and the colours below follow
            // the same rule.
            LabelConfig::cacheMapTTF.emplace(name, font);
        }
    }
    if (const rapidjson::Value* colors = member(doc, "colors"); colors && colors->IsObject()) {
        for (const auto& m : colors->GetObject()) {
            std::string name(m.name.GetString(), m.name.GetStringLength());
            if (name.empty() || !m.value.IsObject()) continue;
            // Missing colour channels are 0 but missing alpha is 255, so {"r": 255} is opaque red.
            e2d::Color4B c(channel(m.value, "r", 0), channel(m.value, "g", 0), channel(m.value, "b", 0),
                           channel(m.value, "a", 255));
            LabelConfig::cacheMapColor.emplace(name, c);
        }
    }

    // Leaves out untouched when the field is absent or its colour is unknown, so the style keeps
    // the colour LabelConfig starts with.
    auto colorOf = [&](const std::string& style, const rapidjson::Value& object, const char* field,
                       e2d::Color4B& out) {
        const char* name = stringMember(object, field);
        if (!name) return;
        auto it = LabelConfig::cacheMapColor.find(name);
        if (it == LabelConfig::cacheMapColor.end()) {
            e2d::logWarning("TextController: style \"%s\" names the unknown colour \"%s\" in \"%s\"",
                            style.c_str(), name, field);
            return;
        }
        out = it->second;
    };

    const rapidjson::Value* configs = member(doc, "configs");
    if (!configs || !configs->IsObject()) return;
    for (const auto& m : configs->GetObject()) {
        std::string name(m.name.GetString(), m.name.GetStringLength());
        if (name.empty() || !m.value.IsObject() || _configs.count(name)) continue;
        const rapidjson::Value& object = m.value;
        LabelConfig config;
        if (const char* font = stringMember(object, "font")) {
            auto it = LabelConfig::cacheMapTTF.find(font);
            if (it != LabelConfig::cacheMapTTF.end()) {
                config.ttfConfig = it->second;
            } else {
                e2d::logWarning("TextController: style \"%s\" names the unknown font \"%s\"", name.c_str(),
                                font);
            }
        }
        colorOf(name, object, "tColor", config.textColor);
        config.outlineSize = intMember(object, "outline", 0);
        // The outline colour is looked up only when there is an outline, so an unknown name in an
        // unused field logs nothing. The shadow fields below work alike.
        if (config.outlineSize != 0) colorOf(name, object, "oColor", config.outlineColor);
        config.shadow = intMember(object, "shadow", 0);
        if (config.shadow != 0) {
            if (const rapidjson::Value* offset = member(object, "offset"); offset && offset->IsObject()) {
                // Once an offset object exists, a side missing from it becomes 0: {"w": 2} gives
                // (2, 0). Without the object the default offset stays.
                config.shadowOffset =
                    e2d::Size(floatMember(*offset, "w", 0.0f), floatMember(*offset, "h", 0.0f));
            }
            colorOf(name, object, "sColor", config.shadowColor);
        }
        _configs.emplace(name, config);
    }
}

// The count rises on every call but the log appears once per id: three requests for the same
// missing id add 3 and log one line.
const std::string& TextController::showIdItself(const std::string& textId, const char* why) {
    ++_missingTextCount;
    if (_missingTextIds.insert(textId).second)
        e2d::logWarning("TextController: %s for text id \"%s\" in %s; showing the id", why, textId.c_str(),
                        _textDir.c_str());
    _scratch = textId;
    return _scratch;
}

// An empty id yields an empty text and does not count as missing. Other ids are checked before
// they are joined to the folder, since they become file paths.
const std::string& TextController::getTextByTag(const std::string& textId) {
    if (textId.empty()) {
        _scratch.clear();
        return _scratch;
    }
    if (!language_tags::isSafeTextId(textId)) return showIdItself(textId, "refusing a path-like id");
    std::string path = GameIOTools::getInstance()->getCorrectFilePath(_textDir + textId);
    if (path.empty()) return showIdItself(textId, "no text file");
    std::string bytes = e2d::FileUtils::getInstance()->getStringFromFile(path);
    size_t first = bytes.find('\0');
    if (first == std::string::npos) return showIdItself(textId, "a text file without its zero bytes");
    size_t second = bytes.find('\0', first + 1);
    if (second == std::string::npos) {
        e2d::logWarning("TextController: text file %s has no closing zero byte", path.c_str());
        second = bytes.size();
    }
    // For the bytes 0, B, u, y, 0, first is 0 and second is 4, so three bytes from position 1 are
    // copied. Without the closing zero, second is the size, 4, and the result is the same.
    _scratch.assign(bytes, first + 1, second - first - 1);
    return _scratch;
}

// Writes the format getTextByTag reads, with a zero byte on each side. A zero byte inside text
// would end it there when read back. No cached text needs updating.
bool TextController::insertText(const std::string& textId, const std::string& text) {
    if (textId.empty() || !language_tags::isSafeTextId(textId)) {
        e2d::logError("TextController: cannot store a text under the id \"%s\"", textId.c_str());
        return false;
    }
    std::string full = GameIOTools::getInstance()->getDataRootPath() + _textDir + textId;
    auto* files = e2d::FileUtils::getInstance();
    // Ids with folders ("ui/page/x") need them in the data root too.
    files->createDirectory(e2d::pathDirectory(full), 0700);
    std::string bytes;
    bytes.reserve(text.size() + 2);
    bytes += '\0';
    bytes += text;
    bytes += '\0';
    return files->writeStringToFile(bytes, full, true);
}

// With text "Get {n}", key "{n}" and value "50", the text becomes "Get 50" and the result is 4. A
// result of 0 is a success too, so compare with -1.
int TextController::replaceKeyByValue(std::string& text, const std::string& key, const std::string& value) {
    if (key.empty()) return -1;
    size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    text.replace(at, key.size(), value);
    return static_cast<int>(at);
}

// Map entries do not move, so a returned reference survives insertConfig, and sees the new values
// if that name is overwritten. It does not survive preloadConfigs.
const LabelConfig& TextController::getLabelConfig(const std::string& name) {
    auto it = _configs.find(name);
    if (it != _configs.end()) return it->second;
    ++_defaultedStyleCount;
    if (_defaultedStyles.insert(name).second)
        e2d::logWarning("TextController: no label style \"%s\" in %sconfig.json; using the default",
                        name.c_str(), _textDir.c_str());
    return defaultLabelConfig();
}

void TextController::insertConfig(const std::string& name, const LabelConfig& config) {
    _configs[name] = config;
}

// Emptying the sets also lets each missing name be logged once more.
void TextController::resetMissingCounts() {
    _missingTextCount = 0;
    _defaultedStyleCount = 0;
    _missingTextIds.clear();
    _defaultedStyles.clear();
}
