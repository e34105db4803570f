/*
 * Asks HostServices for the system tool anew in each call that needs one, so a tool installed or
 * removed while the game runs counts from the next call on. Nothing the host answers is kept; the
 * only state between calls is the time of the last toast.
 */
#include "Platform/SystemManager.h"

#include "Platform/HostServices.h"
#include "engine/base/Clock.h"

SystemManager* SystemManager::getInstance() {
    static SystemManager instance;
    return &instance;
}

// A host that has no answer gives an empty text (Java hands over null for an empty string): the
// neutral default stands in for it.
std::string SystemManager::getDeviceCode() {
    std::string code;
    if (auto tool = HostServices::systemTool()) code = tool->getDeviceCode();
    return code.empty() ? kFallbackDeviceCode : code;
}

std::string SystemManager::getLanguage() {
    std::string tag;
    if (auto tool = HostServices::systemTool()) tag = tool->getLanguageTag();
    return tag.empty() ? "eng" : tag;
}

void SystemManager::pushToast(const std::string& text) {
    // Leaving before the time is stored keeps a toast that had no host from holding back a later
    // one.
    auto tool = HostServices::systemTool();
    if (!tool) return;
    int64_t now = e2d::Clock::wallSeconds();
    // Counts whole seconds: after a toast at 100, those at 100 and 101 are dropped and one at 102
    // shows. A dropped toast does not move the stored time.
    if (now <= _lastToastSeconds + 1) return;
    _lastToastSeconds = now;
    tool->toastText(text);
}

void SystemManager::pushRatePage() {
    if (auto tool = HostServices::systemTool()) tool->viewRatePage();
}

void SystemManager::pushEmailPage(const std::string& address) {
    if (auto tool = HostServices::systemTool()) tool->openEmail(address);
}

void SystemManager::pushHttpPage(const std::string& url) {
    if (auto tool = HostServices::systemTool()) tool->openHTTPPage(url);
}

bool SystemManager::isDevicePowerful() {
    return true;
}

bool SystemManager::isInternetOn() {
    if (auto tool = HostServices::systemTool()) return tool->getNetType();
    return true;
}
