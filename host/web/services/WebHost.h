#pragma once
// The browser host's side of the host contract: the desktop host's (statistics, leaderboard and
// activity files in the writable folder, which the browser keeps in IndexedDB; toasts and the board
// drawn in the game; the bridge's native events), with what the browser knows instead of the machine:
// the language from navigator.language, the network state from navigator.onLine, pages and the mail
// composer opened in a new tab (web and mail addresses only, as on the desktop), and a device code
// that is random, made once per browser profile and kept.

#include <memory>
#include <string>

#include "desktop/services/DesktopHost.h"

class WebHost : public DesktopHost {
  public:
    static std::shared_ptr<WebHost> install(const std::string& writableDir);

    explicit WebHost(std::string writableDir);

    std::string getDeviceCode() override;
    std::string getLanguageTag() override;
    bool getNetType() override;

  private:
    std::string _writableDir;
};
