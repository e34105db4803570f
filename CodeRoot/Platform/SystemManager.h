#pragma once
// System services of the host platform: device code, language, network state, toasts and the rating,
// mail and web pages. Each call goes to the host's system tool when one is installed in HostServices
// and otherwise gives the neutral default, so the game runs the same with or without a host.

#include <cstdint>
#include <string>

class SystemManager {
  public:
    // Used when the host has no system tool; a constant of the build.
    static constexpr const char* kFallbackDeviceCode = "orvane-nohost0";

    static SystemManager* getInstance();

    virtual ~SystemManager() = default;

    // The fallback code without a host or when the host answers nothing.
    virtual std::string getDeviceCode();
    // "eng" without a host or when the host answers nothing.
    virtual std::string getLanguage();
    // Drops a toast that follows the last shown one within a second, so a burst shows once.
    virtual void pushToast(const std::string& text);
    virtual void pushRatePage();
    virtual void pushEmailPage(const std::string& address);
    virtual void pushHttpPage(const std::string& url);
    virtual bool isDevicePowerful();
    // True without a host.
    virtual bool isInternetOn();

    // A short overlay over the running scene telling why a video did not play (a weak network when
    // one is on, none otherwise). It swallows every touch for its first 2.8 s and is gone at 3.2 s;
    // nothing happens without a running scene.
    void pushInternetTip();
    // The same overlay telling that the video was closed before its end.
    void pushVideoCancelTip();

  protected:
    SystemManager() = default;

  private:
    static void _pushTip(const char* iconFrame, const char* textId);

    int64_t _lastToastSeconds = 0;
};
