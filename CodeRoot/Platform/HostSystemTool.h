#pragma once
// What the game asks of the host's system tool: device identity, language, network state and the
// small system pages. Mirrors the host class tool/trelix/system/SystemTool method for method; the
// host installs an implementation in HostServices. Calls arrive on the main thread.

#include <string>

class HostSystemTool {
  public:
    virtual ~HostSystemTool() = default;

    // A text that stays the same on every start on this device (never a raw hardware id).
    virtual std::string getDeviceCode() = 0;
    // The system language tag, such as "eng" or "cht".
    virtual std::string getLanguageTag() = 0;
    // Whether any network connection exists.
    virtual bool getNetType() = 0;
    virtual void viewRatePage() = 0;
    virtual void toastText(const std::string& text) = 0;
    virtual void openEmail(const std::string& address) = 0;
    virtual void openHTTPPage(const std::string& url) = 0;
};
