#include "web/services/WebHost.h"

#include <cctype>

#include "Platform/DesktopDeviceCode.h"
#include "Platform/HostServices.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

// js/host.js
extern "C" {
void orvane_host_language(char* out, int size);
int orvane_host_online();
int orvane_host_open(const char* url);
void orvane_host_random_hex(char* out, int bytes);
void orvane_host_toast(const char* text);
}

std::shared_ptr<WebHost> WebHost::install(const std::string& writableDir) {
    auto host = std::make_shared<WebHost>(writableDir);
    HostServices::installSystemTool(host);
    HostServices::installStatistics(host);
    HostServices::installLeaderBoard(host);
    HostServices::installActivity(host);
    return host;
}

WebHost::WebHost(std::string writableDir)
    : DesktopHost(writableDir, true), _writableDir(std::move(writableDir)) {
    if (!_writableDir.empty() && _writableDir.back() != '/') _writableDir += '/';
}

std::string WebHost::getDeviceCode() {
    // A browser has no machine id to derive one from: a random code, kept where the desktop keeps its own.
    const std::string path = _writableDir + "device.id";
    auto* files = e2d::FileUtils::getInstance();
    std::string kept = files->isFileExist(path) ? files->getStringFromFile(path) : std::string();
    while (!kept.empty() && std::isspace(static_cast<unsigned char>(kept.back())))
        kept.pop_back();
    if (DesktopDeviceCode::isValidCode(kept)) return kept;
    char code[33] = {};
    orvane_host_random_hex(code, 16);
    if (!files->writeStringToFile(std::string(code) + "\n", path, true))
        e2d::logWarning("host: cannot keep the device code in %s", path.c_str());
    return code;
}

std::string WebHost::getLanguageTag() {
    char language[64] = {};
    orvane_host_language(language, sizeof language);
    return languageTagForLocale(language);
}

bool WebHost::getNetType() {
    return orvane_host_online() != 0;
}

void WebHost::viewRatePage() {
    e2d::log("host: the rating page has no place in the browser");
}

void WebHost::toastText(const std::string& text) {
    orvane_host_toast(text.c_str());
}

bool WebHost::isPlainEmailAddress(const std::string& address) {
    const size_t at = address.find('@');
    if (at == 0 || at == std::string::npos || at + 1 >= address.size() ||
        address.find('@', at + 1) != std::string::npos)
        return false;
    for (char c : address) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' ||
                        c == '+' || c == '@';
        if (!ok) return false;
    }
    return true;
}

void WebHost::openEmail(const std::string& address) {
    if (!isPlainEmailAddress(address)) {
        e2d::logWarning("host: \"%s\" is no e-mail address; nothing opened", address.c_str());
        return;
    }
    orvane_host_open(("mailto:" + address).c_str());
}

void WebHost::openHTTPPage(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || !orvane_host_open(url.c_str())) e2d::log("host: page %s not opened", url.c_str());
}
