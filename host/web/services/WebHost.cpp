#include "web/services/WebHost.h"

#include <cctype>

#include "Platform/DesktopDeviceCode.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

// js/host.js
extern "C" {
void orvane_host_language(char* out, int size);
int orvane_host_online();
int orvane_host_open(const char* url);
void orvane_host_random_hex(char* out, int bytes);
}

std::shared_ptr<WebHost> WebHost::install(const std::string& writableDir) {
    auto host = std::make_shared<WebHost>(writableDir);
    DesktopHost::install(host);
    return host;
}

WebHost::WebHost(std::string writableDir)
    : DesktopHost(writableDir, true), _writableDir(std::move(writableDir)) {
    if (!_writableDir.empty() && _writableDir.back() != '/') _writableDir += '/';
    // The desktop host has checked the address already; the page checks it again.
    setOpener([](const std::string& address) { return orvane_host_open(address.c_str()) != 0; });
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
