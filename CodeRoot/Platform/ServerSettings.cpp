/*
 * Holds the server addresses and leaderboard ids, starting from built-in defaults that a JSON
 * settings file and explicit overrides can replace. getInstance creates the object and reads the
 * file from the writable path when there is one; load can also be called again for another
 * directory. Values pass a format check before they are stored, and an overridden address is
 * marked as fixed so that a later load leaves it alone. The ad servers fall back to the caller's
 * table address while their slot is empty.
 */
#include "Platform/ServerSettings.h"

#include <rapidjson/document.h>

#include <cctype>
#include <memory>

#include "Storage/JsonText.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

// No server is deployed for a development build: the defaults name hosts that never resolve, so the
// game behaves as it does offline until the settings file or the command line names real ones.
#ifndef ORVANE_GAME_SERVER_HOST
#define ORVANE_GAME_SERVER_HOST "game-settings.orvane.invalid"
#endif
#ifndef ORVANE_WEBTIME_URL
#define ORVANE_WEBTIME_URL "http://webtime.orvane.invalid/ts.php"
#endif

namespace {
std::unique_ptr<ServerSettings> g_settings;

constexpr const char* kGameServer = "gameServerURL";
constexpr const char* kWebTime = "webTimeURL";
constexpr const char* kAdsMain = "adsMainServer";
constexpr const char* kAdsSecond = "adsSecondServer";
constexpr const char* kPeopleBoard = "peopleBoardId";
constexpr const char* kFlightBoard = "flightBoardId";

// An empty directory stays empty, so the file name remains a relative path instead of turning into
// one at the root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}
}  // namespace

std::string ServerSettings::defaultGameServerURL() {
    // The closing slash matters: HttpSender appends the request path directly to this text.
    return std::string("http://") + ORVANE_GAME_SERVER_HOST + ":30000/Game_server_zemto/";
}

std::string ServerSettings::defaultWebTimeURL() {
    return ORVANE_WEBTIME_URL;
}

ServerSettings* ServerSettings::getInstance() {
    if (!g_settings) {
        g_settings.reset(new ServerSettings());
        std::string dir = e2d::FileUtils::getInstance()->getWritablePath();
        // Passing false means that merely asking for the settings does not create a file. The
        // result is not needed, because a file that cannot be parsed leaves the defaults in place.
        if (!dir.empty()) g_settings->load(dir, false);
    }
    return g_settings.get();
}

void ServerSettings::destroyInstance() {
    g_settings.reset();
}

ServerSettings::ServerSettings() : _gameServer(defaultGameServerURL()), _webTime(defaultWebTimeURL()) {}

bool ServerSettings::isAcceptableURL(const std::string& url) {
    // Empty is a valid choice, not an error: it stands for a service switched off or, for ads, for
    // the table's own address.
    if (url.empty()) return true;
    size_t scheme = url.rfind("https://", 0) == 0 ? 8 : (url.rfind("http://", 0) == 0 ? 7 : 0);
    if (scheme == 0 || url.size() == scheme) return false;
    // Read as unsigned so that bytes from 0x80 up are not negative and pass the comparison with a
    // space; spaces, control characters and 0x7f are refused.
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    return true;
}

bool ServerSettings::isAcceptableBoardId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    // std::isalnum requires a value in the unsigned char range, which a plain char may not give.
    for (unsigned char c : id) {
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    }
    return true;
}

// False is returned only for a file that is not a JSON object. A missing file, a failed write of
// the defaults and single entries that are ignored still count as success.
bool ServerSettings::load(const std::string& dataDir, bool writeDefaults) {
    auto* files = e2d::FileUtils::getInstance();
    std::string path = withSlash(dataDir) + kFileName;
    if (!files->isFileExist(path)) {
        if (!writeDefaults) return true;
        rapidjson::Document doc(rapidjson::kObjectType);
        auto& a = doc.GetAllocator();
        doc.AddMember("about",
                      "Server addresses of the game (http:// or https://). An empty address switches the "
                      "game server or the web-time service off; empty ad servers take the ad tables' own. "
                      "The board ids name the leaderboards of the people and of the flight heights.",
                      a);
        // StringRef stores only a pointer, which is enough for the constant keys, while the values
        // are copied into the document's allocator. The current values are written, so an override
        // made before this call ends up in the file.
        doc.AddMember(rapidjson::StringRef(kGameServer), rapidjson::Value(_gameServer.c_str(), a), a);
        doc.AddMember(rapidjson::StringRef(kWebTime), rapidjson::Value(_webTime.c_str(), a), a);
        doc.AddMember(rapidjson::StringRef(kAdsMain), rapidjson::Value(_adsMain.c_str(), a), a);
        doc.AddMember(rapidjson::StringRef(kAdsSecond), rapidjson::Value(_adsSecond.c_str(), a), a);
        doc.AddMember(rapidjson::StringRef(kPeopleBoard), rapidjson::Value(_peopleBoard.c_str(), a), a);
        doc.AddMember(rapidjson::StringRef(kFlightBoard), rapidjson::Value(_flightBoard.c_str(), a), a);
        if (!files->writeStringToFile(jsonToPrettyText(doc) + "\n", path, true))
            e2d::logWarning("servers: cannot write %s", path.c_str());
        return true;
    }
    std::string text = files->getStringFromFile(path);
    rapidjson::Document doc;
    if (!parseJsonText(doc, text) || !doc.IsObject()) {
        e2d::logWarning("servers: %s is not a JSON object; the built-in addresses are used", path.c_str());
        return false;
    }
    // A missing key leaves the slot as it was, so a second load keeps what an earlier one set.
    auto take = [&](const char* key, std::string& slot, bool fixed) {
        const rapidjson::Value* v = jsonMember(doc, key);
        if (!v) return;
        if (!v->IsString() || !isAcceptableURL(v->GetString())) {
            e2d::logWarning("servers: %s in %s is not an http or https address; it is ignored", key,
                            path.c_str());
            return;
        }
        // Tested after the format check, so a malformed entry is still logged when an override
        // hides it.
        if (!fixed) slot = v->GetString();
    };
    take(kGameServer, _gameServer, _gameServerFixed);
    take(kWebTime, _webTime, _webTimeFixed);
    // Both ad slots share one flag because overrideAdsServers sets them together.
    take(kAdsMain, _adsMain, _adsFixed);
    take(kAdsSecond, _adsSecond, _adsFixed);
    auto takeBoard = [&](const char* key, std::string& slot) {
        const rapidjson::Value* v = jsonMember(doc, key);
        if (!v) return;
        if (!v->IsString() || !isAcceptableBoardId(v->GetString())) {
            e2d::logWarning("servers: %s in %s is not a leaderboard id; it is ignored", key, path.c_str());
            return;
        }
        slot = v->GetString();
    };
    takeBoard(kPeopleBoard, _peopleBoard);
    takeBoard(kFlightBoard, _flightBoard);
    return true;
}

// A refused address changes neither the value nor the flag. An accepted one wins over the file
// whether load runs before or after, and an empty one keeps the service off.
bool ServerSettings::overrideGameServerURL(const std::string& url) {
    if (!isAcceptableURL(url)) return false;
    _gameServer = url;
    _gameServerFixed = true;
    return true;
}

bool ServerSettings::overrideWebTimeURL(const std::string& url) {
    if (!isAcceptableURL(url)) return false;
    _webTime = url;
    _webTimeFixed = true;
    return true;
}

// An empty address is accepted too: both slots are then empty and fixed, so the table addresses
// are used whatever the file says.
bool ServerSettings::overrideAdsServers(const std::string& url) {
    if (!isAcceptableURL(url)) return false;
    _adsMain = url;
    _adsSecond = url;
    _adsFixed = true;
    return true;
}

std::string ServerSettings::adsMainServerOr(const std::string& tableAddress) const {
    return _adsMain.empty() ? tableAddress : _adsMain;
}

std::string ServerSettings::adsSecondServerOr(const std::string& tableAddress) const {
    return _adsSecond.empty() ? tableAddress : _adsSecond;
}
