#include "desktop/services/DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Platform/DesktopDeviceCode.h"
#include "Platform/PlatformBridge.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

extern char** environ;

namespace {
std::string jsonEscape(const std::string& s) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    return buffer.GetString();
}
}  // namespace

std::shared_ptr<DesktopHost> DesktopHost::install(const std::string& writableDir, bool interactive) {
    auto host = std::make_shared<DesktopHost>(writableDir, interactive);
    HostServices::installSystemTool(host);
    HostServices::installStatistics(host);
    HostServices::installLeaderBoard(host);
    HostServices::installActivity(host);
    HostServices::installPlatformBridge(host);
    // The engine's frame runs the native events outside the game's main-thread queue and its lock.
    std::weak_ptr<DesktopHost> weak = host;
    e2d::Director::getInstance()->addFrameHook([weak] {
        auto h = weak.lock();
        if (h && h->_nativeEventsAsked.exchange(false)) PlatformBridge::queryNativeEvent();
    });
    return host;
}

DesktopHost::DesktopHost(std::string writableDir, bool interactive)
    : _dir(std::move(writableDir)), _interactive(interactive) {
    if (!_dir.empty() && _dir.back() != '/') _dir += '/';
    e2d::FileUtils::getInstance()->createDirectory(_dir + "logs", 0700);
}

std::string DesktopHost::languageTagForLocale(const std::string& locale) {
    // "de_DE.UTF-8@euro" -> language "de", region "DE".
    std::string lang, region;
    size_t i = 0;
    while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])) && lang.size() < 8) {
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++])));
    }
    if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
        ++i;
        while (i < locale.size() && std::isalnum(static_cast<unsigned char>(locale[i])) &&
               region.size() < 8) {
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i++])));
        }
    }
    static const struct {
        const char* iso1;
        const char* tag;
    } kTags[] = {{"en", "eng"}, {"de", "deu"}, {"fr", "fra"}, {"es", "spa"}, {"it", "ita"}, {"pt", "por"},
                 {"nl", "nld"}, {"ru", "rus"}, {"ja", "jpn"}, {"ko", "kor"}, {"tr", "tur"}, {"pl", "pol"}};
    if (lang == "zh") return (region == "TW" || region == "HK" || region == "MO") ? "cht" : "chs";
    for (const auto& t : kTags) {
        if (lang == t.iso1) return t.tag;
    }
    // Three-letter codes pass as they are; anything else is unusable.
    if (lang.size() == 3) return lang;
    return "eng";
}

std::string DesktopHost::getDeviceCode() {
    return DesktopDeviceCode::get(_dir);
}

std::string DesktopHost::getLanguageTag() {
    // The usual precedence: LANGUAGE (first entry), LC_ALL, LC_MESSAGES, LANG.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v(value);
        v = v.substr(0, v.find(':'));
        if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) continue;
        return languageTagForLocale(v);
    }
    return "eng";
}

bool DesktopHost::getNetType() {
    return true;
}

void DesktopHost::viewRatePage() {
    e2d::log("host: the rating page would open here");
}

void DesktopHost::toastText(const std::string& text) {
    e2d::log("host toast: %s", text.c_str());
}

void DesktopHost::openEmail(const std::string& address) {
    e2d::log("host: e-mail to %s", address.c_str());
}

void DesktopHost::openHTTPPage(const std::string& url) {
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!_interactive || !web) {
        e2d::log("host: page %s not opened", url.c_str());
        return;
    }
    // No shell: the address is one argument of xdg-open.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        e2d::logWarning("host: cannot start xdg-open for %s", url.c_str());
    }
}

void DesktopHost::appendLine(const std::string& file, const std::string& line) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::ofstream out(_dir + "logs/" + file, std::ios::app);
    if (out) out << line << '\n';
}

void DesktopHost::levelStart(const std::string& name) {
    appendLine("statistics.log", "{\"t\":" + std::to_string(e2d::Clock::wallSeconds()) +
                                     ",\"level_start\":" + jsonEscape(name) + "}");
}

void DesktopHost::levelFinish(const std::string& name) {
    appendLine("statistics.log", "{\"t\":" + std::to_string(e2d::Clock::wallSeconds()) +
                                     ",\"level_finish\":" + jsonEscape(name) + "}");
}

void DesktopHost::levelFail(const std::string& name) {
    appendLine("statistics.log", "{\"t\":" + std::to_string(e2d::Clock::wallSeconds()) +
                                     ",\"level_fail\":" + jsonEscape(name) + "}");
}

void DesktopHost::logEvent(const std::string& name, const std::map<std::string, std::string>& params,
                           int value) {
    std::ostringstream line;
    line << "{\"t\":" << e2d::Clock::wallSeconds() << ",\"event\":" << jsonEscape(name)
         << ",\"value\":" << value << ",\"params\":{";
    bool first = true;
    for (const auto& [k, v] : params) {
        line << (first ? "" : ",") << jsonEscape(k) << ":" << jsonEscape(v);
        first = false;
    }
    line << "}}";
    appendLine("statistics.log", line.str());
}

int DesktopHost::bestScore(const std::string& boardId) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string text = e2d::FileUtils::getInstance()->getStringFromFile(_dir + "leaderboard.json");
    rapidjson::Document doc;
    if (doc.Parse(text.c_str()).HasParseError() || !doc.IsObject()) return -1;
    auto it = doc.FindMember(boardId.c_str());
    return (it != doc.MemberEnd() && it->value.IsInt()) ? it->value.GetInt() : -1;
}

void DesktopHost::uploadScore(int score, const std::string& boardId) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto* fu = e2d::FileUtils::getInstance();
    std::string path = _dir + "leaderboard.json";
    rapidjson::Document doc;
    std::string text = fu->getStringFromFile(path);
    if (doc.Parse(text.c_str()).HasParseError() || !doc.IsObject()) doc.SetObject();
    auto& alloc = doc.GetAllocator();
    auto it = doc.FindMember(boardId.c_str());
    if (it == doc.MemberEnd()) {
        doc.AddMember(rapidjson::Value(boardId.c_str(), alloc), rapidjson::Value(score), alloc);
    } else if (!it->value.IsInt() || it->value.GetInt() < score) {
        it->value.SetInt(score);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    fu->writeStringToFile(buffer.GetString(), path, true);
}

void DesktopHost::openBoards(const std::string& boardId) {
    e2d::log("host: leaderboard %s: best %d", boardId.c_str(), bestScore(boardId));
}

void DesktopHost::logEvent(const std::string& text) {
    appendLine("activity.log", std::to_string(e2d::Clock::wallSeconds()) + " " + text);
}

void DesktopHost::queryNativeEventOnGLThread() {
    _nativeEventsAsked = true;
}
