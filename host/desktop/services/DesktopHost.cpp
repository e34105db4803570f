/*
 * Answers the game's requests to its host with what a desktop offers: locale variables, network
 * interfaces, an opener program, and log and score files under one folder. A single object is
 * installed in five host slots, together with a frame hook that later runs the native events asked
 * for through a flag. Mail and web addresses are checked first and then go to open, which only
 * logs them in a run without a window. Statistics and activity lines meet in appendLine, which
 * shares one mutex with the reading and writing of the leaderboard. Scores are read from their
 * file on each call, so no copy in memory has to be kept in step.
 */
#include "desktop/services/DesktopHost.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "Platform/DesktopDeviceCode.h"
#include "Platform/PlatformBridge.h"
#include "Storage/JsonText.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#ifndef ORVANE_RATE_PAGE_URL
// The store page players rate the game on.
#define ORVANE_RATE_PAGE_URL "https://orvane.invalid/rate"
#endif

// POSIX leaves this declaration to the program. It is passed on so that the opener runs with the
// game's own environment, such as its display settings.
extern char** environ;

namespace {
// Starts xdg-open with the address as its one argument and reaps it when it ends.
bool spawnOpener(const std::string& address) {
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // Returns an error number rather than -1. Success means that the opener has started, not that
    // it could show the address.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Waiting here would hold up the game until the opener ends, and not waiting at all would
    // leave a zombie process. The pid is captured by value because the thread outlives this call.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// The result includes the surrounding quotes, so callers add none: a"b becomes "a\"b". The length
// is given explicitly, which turns a zero byte into an escape instead of ending the text there.
std::string jsonEscape(const std::string& s) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    return buffer.GetString();
}
}  // namespace

std::shared_ptr<DesktopHost> DesktopHost::install(const std::string& writableDir, bool interactive) {
    return install(std::make_shared<DesktopHost>(writableDir, interactive));
}

std::shared_ptr<DesktopHost> DesktopHost::install(std::shared_ptr<DesktopHost> host) {
    HostServices::installSystemTool(host);
    HostServices::installStatistics(host);
    HostServices::installLeaderBoard(host);
    HostServices::installActivity(host);
    HostServices::installPlatformBridge(host);
    // The engine's frame runs the native events outside the game's main-thread queue and its lock.
    std::weak_ptr<DesktopHost> weak = host;
    // The hook holds the host weakly, so it does not keep it alive and does nothing once the host
    // is gone.
    e2d::Director::getInstance()->addFrameHook([weak] {
        auto h = weak.lock();
        // Reads and clears the flag in one step, before the query. Several requests within a frame
        // run it once, and a request made during the query is kept for the next frame.
        if (h && h->_nativeEventsAsked.exchange(false)) PlatformBridge::queryNativeEvent();
    });
    return host;
}

DesktopHost::DesktopHost(std::string writableDir, bool interactive)
    : _dir(std::move(writableDir)), _interactive(interactive), _opener(&spawnOpener) {
    // Paths are built by plain joining, so "/data" has to become "/data/" to give "/data/logs". An
    // empty folder stays empty, which makes the paths relative to the working directory.
    if (!_dir.empty() && _dir.back() != '/') _dir += '/';
    // appendLine opens its files in this folder, and opening a file does not create the folder for
    // it.
    e2d::FileUtils::getInstance()->createDirectory(_dir + "logs", 0700);
}

// Examples: "de_DE.UTF-8" gives "deu", "zh_HK" gives "cht", "fil_PH" gives "fil", and "sv_SE"
// gives "eng", since its two letters are not in the table.
std::string DesktopHost::languageTagForLocale(const std::string& locale) {
    // "de_DE.UTF-8@euro" -> language "de", region "DE".
    std::string lang, region;
    size_t i = 0;
    // The casts matter: a plain char may be negative, which isalpha and tolower do not accept. A
    // name with more than 8 letters is cut here and ends up as "eng".
    while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])) && lang.size() < 8) {
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++])));
    }
    if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
        ++i;
        // Digits count too, for regions such as the 419 in "es-419".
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
    // Chinese is settled before the table because its tag depends on the region; "zh" alone gives
    // "chs".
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
        // A variable set to nothing counts as unset.
        if (!value || !*value) continue;
        std::string v(value);
        // LANGUAGE may hold a list: "de:en" is cut to "de". Without a colon the whole value stays.
        v = v.substr(0, v.find(':'));
        // These locales name no language, so the next variable is asked: LC_ALL=C with LANG=de_DE
        // gives "deu".
        if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) continue;
        // The first variable that gets here decides, even when its language has no tag:
        // LC_ALL=sv_SE with LANG=de_DE gives "eng".
        return languageTagForLocale(v);
    }
    return "eng";
}

bool DesktopHost::getNetType() {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return false;
    bool on = false;
    // Stops at the first address that counts. The loop ends through its condition, not a return,
    // so that the list is freed below.
    for (ifaddrs* a = all; a && !on; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, which must be ruled out before its
        // family is read.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING) ||
            (a->ifa_flags & IFF_LOOPBACK))
            continue;
        if (a->ifa_addr->sa_family == AF_INET) {
            // 169.254.x.x: a link without a network behind it.
            auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
            on = (ntohl(in->sin_addr.s_addr) >> 16) != 0xA9FE;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(a->ifa_addr);
            on = !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
        }
    }
    freeifaddrs(all);
    return on;
}

std::string DesktopHost::mailtoFor(const std::string& address) {
    // One plain address: a local part and a domain of the usual characters, nothing that a mail
    // program would read as a second recipient, a header or a body.
    size_t at = address.find('@');
    // Refuses a missing "@", one at either end, and a second one.
    if (at == std::string::npos || at == 0 || at + 1 >= address.size() ||
        address.find('@', at + 1) != std::string::npos)
        return "";
    for (unsigned char c : address) {
        if (!std::isalnum(c) && !std::strchr("@.-_+", c)) return "";
    }
    return "mailto:" + address;
}

bool DesktopHost::isOpenableWebAddress(const std::string& url) {
    // The size tests ask for something after the prefix, which is 8 or 7 characters long. The
    // prefix must be in lower case.
    bool web =
        (url.rfind("https://", 0) == 0 && url.size() > 8) || (url.rfind("http://", 0) == 0 && url.size() > 7);
    // Taking the bytes as unsigned lets UTF-8 text through; as negative values its bytes would
    // count as control characters.
    return web && std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// Here "what" is only wording for the log. An opener that is not set is reported like one that
// failed.
void DesktopHost::open(const std::string& what, const std::string& address) {
    if (!_interactive) {
        e2d::log("host: %s %s (not opened in a run without a window)", what.c_str(), address.c_str());
        return;
    }
    e2d::log("host: opening %s %s", what.c_str(), address.c_str());
    if (!_opener || !_opener(address))
        e2d::logWarning("host: cannot open %s %s", what.c_str(), address.c_str());
}

void DesktopHost::viewRatePage() {
    open("the rating page", ORVANE_RATE_PAGE_URL);
}

void DesktopHost::toastText(const std::string& text) {
    e2d::log("host toast: %s", text.c_str());
    DesktopOverlays::showToast(text);
}

void DesktopHost::openEmail(const std::string& address) {
    std::string mailto = mailtoFor(address);
    if (mailto.empty()) {
        e2d::logWarning("host: not an e-mail address; nothing opened");
        return;
    }
    open("the mail composer for", mailto);
}

void DesktopHost::openHTTPPage(const std::string& url) {
    if (!isOpenableWebAddress(url)) {
        e2d::logWarning("host: only http and https pages open; nothing opened");
        return;
    }
    open("the page", url);
}

// The lock covers the size check, the rename and the write together, so that two threads cannot
// both move the log or mix their lines. The size limit holds for each file written through here,
// the activity log included.
void DesktopHost::appendLine(const std::string& file, const std::string& line) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string path = _dir + "logs/" + file;
    // A full log moves aside, so the folder never holds more than two of them.
    struct stat info {};
    // With the limit at 4194304 bytes, a file of 4194300 and a line of 10 moves the file first.
    // The rename replaces the previous ".1" file. If the file does not exist yet, stat fails and
    // the append creates it.
    if (::stat(path.c_str(), &info) == 0 &&
        static_cast<size_t>(info.st_size) + line.size() >= kStatisticsLogBytes)
        std::rename(path.c_str(), (path + ".1").c_str());
    std::ofstream out(path, std::ios::app);
    // A log that cannot be opened drops the line without a message.
    if (out) out << line << '\n';
}

// The three level calls write the same kind of line and differ only in the key that holds the
// name.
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

// Parameter values are written as JSON strings, the event's value as a number. The parameters come
// out in key order, since the map is sorted.
void DesktopHost::logEvent(const std::string& name, const std::map<std::string, std::string>& params,
                           int value) {
    std::ostringstream line;
    line << "{\"t\":" << e2d::Clock::wallSeconds() << ",\"event\":" << jsonEscape(name)
         << ",\"value\":" << value << ",\"params\":{";
    bool first = true;
    for (const auto& [k, v] : params) {
        // The comma goes before each entry but the first, so empty params give "{}".
        line << (first ? "" : ",") << jsonEscape(k) << ":" << jsonEscape(v);
        first = false;
    }
    line << "}}";
    appendLine("statistics.log", line.str());
}

namespace {
// leaderboard.json: {"<board>": {"best": N, "top": [[score, seconds], ...]}}; a bare number is a best
// score written by an earlier version.
std::vector<DesktopOverlays::Score> readBoard(const rapidjson::Value& entry) {
    std::vector<DesktopOverlays::Score> scores;
    // A bare number carries no time, so its row gets 0.
    if (entry.IsInt()) {
        scores.push_back({entry.GetInt(), 0});
        return scores;
    }
    // The member test has to come first: rapidjson's [] asserts on a missing name.
    if (!entry.IsObject() || !entry.HasMember("top") || !entry["top"].IsArray()) return scores;
    for (const auto& row : entry["top"].GetArray()) {
        // A row of another shape is skipped and the rest of the board is kept.
        if (row.IsArray() && row.Size() == 2 && row[0].IsInt() && row[1].IsInt64())
            scores.push_back({row[0].GetInt(), row[1].GetInt64()});
    }
    // Callers take the first row as the best, so the order is restored here whatever the file
    // holds. Equal scores keep the order of the file.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    if (scores.size() > DesktopHost::kBoardLength) scores.resize(DesktopHost::kBoardLength);
    return scores;
}

// False when the text does not parse or its root is not an object. The root test matters because
// callers go on to FindMember, which needs an object.
bool readBoards(const std::string& path, rapidjson::Document& doc) {
    std::string text = e2d::FileUtils::getInstance()->getStringFromFile(path);
    return parseJsonText(doc, text) && doc.IsObject();
}
}  // namespace

// Takes the mutex, which is not recursive, so code that already holds it must not call this;
// uploadScore uses readBoards and readBoard instead.
std::vector<DesktopOverlays::Score> DesktopHost::boardScores(const std::string& boardId) {
    std::lock_guard<std::mutex> lock(_mutex);
    rapidjson::Document doc;
    if (!readBoards(_dir + "leaderboard.json", doc)) return {};
    auto it =
        doc.FindMember(rapidjson::Value(boardId.c_str(), static_cast<rapidjson::SizeType>(boardId.size())));
    return it == doc.MemberEnd() ? std::vector<DesktopOverlays::Score>{} : readBoard(it->value);
}

int DesktopHost::bestScore(const std::string& boardId) {
    auto scores = boardScores(boardId);
    return scores.empty() ? -1 : scores.front().score;
}

// Reads, changes and rewrites the whole file under the lock, so two uploads cannot lose each
// other's score. With 50 and 40 kept, 45 gives 50, 45, 40; a new score below ten kept ones is
// added, sorted last and cut off again.
void DesktopHost::uploadScore(int score, const std::string& boardId) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string path = _dir + "leaderboard.json";
    rapidjson::Document doc;
    // Without a readable file the boards start out empty, and the write below creates the file
    // anew.
    if (!readBoards(path, doc)) doc.SetObject();
    auto& alloc = doc.GetAllocator();
    // The key copies the id into the document's allocator, since it may become a member of the
    // document.
    rapidjson::Value key(boardId.c_str(), static_cast<rapidjson::SizeType>(boardId.size()), alloc);
    auto it = doc.FindMember(key);
    std::vector<DesktopOverlays::Score> scores;
    if (it != doc.MemberEnd()) scores = readBoard(it->value);
    // The game sends its totals again whenever they are shown: a score the board holds already keeps
    // its row and the time it was first reached.
    const bool known =
        std::any_of(scores.begin(), scores.end(), [score](const auto& s) { return s.score == score; });
    if (!known) scores.push_back({score, e2d::Clock::wallSeconds()});
    std::stable_sort(scores.begin(), scores.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    if (scores.size() > kBoardLength) scores.resize(kBoardLength);
    rapidjson::Value entry(rapidjson::kObjectType);
    // There is a first row here: the score was either on the board already or has just been added.
    entry.AddMember("best", scores.front().score, alloc);
    rapidjson::Value top(rapidjson::kArrayType);
    for (const auto& s : scores) {
        // A fresh row for each score, because PushBack moves the value out and leaves it null.
        rapidjson::Value row(rapidjson::kArrayType);
        row.PushBack(s.score, alloc).PushBack(static_cast<int64_t>(s.when), alloc);
        top.PushBack(row, alloc);
    }
    entry.AddMember("top", top, alloc);
    if (it != doc.MemberEnd()) {
        // Assignment moves the new entry in. The iterator still holds, as no member has been added
        // to the document since the lookup.
        it->value = entry;
    } else {
        doc.AddMember(key, entry, alloc);
    }
    if (!e2d::FileUtils::getInstance()->writeStringToFile(jsonToCompactText(doc), path, true))
        e2d::logWarning("host: cannot write %s", path.c_str());
}

void DesktopHost::openBoards(const std::string& boardId) {
    // The lock is released again when boardScores returns, so the overlay is called without it.
    auto scores = boardScores(boardId);
    e2d::log("host: leaderboard %s: best %d", boardId.c_str(), scores.empty() ? -1 : scores.front().score);
    DesktopOverlays::showBoard(boardId, scores);
}

void DesktopHost::logEvent(const std::string& text) {
    appendLine("activity.log", std::to_string(e2d::Clock::wallSeconds()) + " " + text);
}

// Sets the flag and returns at once; the frame hook from install does the work.
void DesktopHost::queryNativeEventOnGLThread() {
    _nativeEventsAsked = true;
}
