// Asking the ad configuration server for its order: the main server, then the second one.
#include <rapidjson/document.h>

#include "Ads/AdsGroupController.h"
#include "Platform/HttpSender.h"
#include "Platform/ServerSettings.h"
#include "engine/base/Log.h"

namespace {
const char* const kOrderPath = "advertisA.json";
const char* const kOrderTable = "5";
constexpr int kOrderTimeoutSeconds = 3;
}  // namespace

void AdsGroupController::requireServerAdsOrder() {
    if (_serverOrderInFlight) return;
    _serverOrderInFlight = true;
    // Asked before the host started the ad library: the setting names the game and its servers.
    if (!_settingLoaded) _loadSetting(true);
    _sendServerOrder(true);
}

void AdsGroupController::_sendServerOrder(bool mainServer) {
    auto* servers = ServerSettings::getInstance();
    const std::string url = mainServer ? servers->adsMainServerOr(_setting.mainServer)
                                       : servers->adsSecondServerOr(_setting.secondServer);
    const std::string body = std::string("gameId=") + _setting.appID + "&" + "table=" + kOrderTable;
    const uint64_t serial = _serial;
    auto* sender = HttpSender::getInstance();
    const std::string previous = sender->getServerURL();
    sender->setServerURL(url);
    sender->sendServerRequest(
        kOrderPath, body,
        [serial, mainServer](const rapidjson::Value* data, const std::string&) {
            // The controller that asked may be gone (the process is ending).
            AdsGroupController* c = peekInstance();
            if (!c || c->_serial != serial) return;
            if (data) {
                c->_serverOrderInFlight = false;
                e2d::log("AdsGroupController: Request order succeed!");
                c->_onServerOrder(*data);
            } else if (mainServer) {
                e2d::log("AdsGroupController: Main server request failed!");
                c->_sendServerOrder(false);
            } else {
                e2d::log("AdsGroupController: Request order failed!");
                c->_serverOrderInFlight = false;
            }
        },
        kOrderTimeoutSeconds);
    sender->setServerURL(previous);
}
