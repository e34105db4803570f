#pragma once
// The browser host's side of the host contract. Statistics, the leaderboard and the activity log are
// kept as on the desktop, in files of the writable folder (which the browser keeps in IndexedDB);
// the rest asks the browser: the language from navigator.language, the network state from
// navigator.onLine, pages in a new tab (http and https only), e-mail through a mailto: link, toasts as
// a line of text over the page. The device code is random, made once per browser profile and kept.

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
    void viewRatePage() override;
    void toastText(const std::string& text) override;
    void openEmail(const std::string& address) override;
    void openHTTPPage(const std::string& url) override;

    // Whether the text is an address a mailto: link can carry as it is.
    static bool isPlainEmailAddress(const std::string& address);

  private:
    std::string _writableDir;
};
