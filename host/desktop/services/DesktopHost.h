#pragma once
// The desktop host's side of the host contract: device code, language from the locale, network state,
// a statistics log file, a local leaderboard file and the activity's event log, all kept under the
// writable folder. Nothing here runs a shell; a web page opens through xdg-open with the address as a
// single argument, and only for http(s) addresses.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/HostServices.h"

class DesktopHost : public HostSystemTool,
                    public HostStatisticsManager,
                    public HostLeaderBoard,
                    public HostActivity,
                    public HostPlatformBridge {
  public:
    // Installs a host writing under `writableDir` in every slot. `interactive` allows opening pages.
    static std::shared_ptr<DesktopHost> install(const std::string& writableDir, bool interactive);

    DesktopHost(std::string writableDir, bool interactive);

    // The language tag for a locale name such as "de_DE.UTF-8" or "zh_TW": three lowercase letters, or
    // "eng" when the name says nothing usable.
    static std::string languageTagForLocale(const std::string& locale);

    std::string getDeviceCode() override;
    std::string getLanguageTag() override;
    bool getNetType() override;
    void viewRatePage() override;
    void toastText(const std::string& text) override;
    void openEmail(const std::string& address) override;
    void openHTTPPage(const std::string& url) override;

    void levelStart(const std::string& name) override;
    void levelFinish(const std::string& name) override;
    void levelFail(const std::string& name) override;
    void logEvent(const std::string& name, const std::map<std::string, std::string>& params,
                  int value) override;

    void uploadScore(int score, const std::string& boardId) override;
    void openBoards(const std::string& boardId) override;

    void logEvent(const std::string& text) override;

    // Native events run on the main thread at the start of the next frame. Asking never waits for
    // the main thread, which may itself be waiting for the worker that asks (a queue stopping its
    // loading thread).
    void queryNativeEventOnGLThread() override;

    // Best score kept for a board, or -1.
    int bestScore(const std::string& boardId);

  private:
    void appendLine(const std::string& file, const std::string& line);

    std::string _dir;
    bool _interactive;
    std::mutex _mutex;
    std::atomic<bool> _nativeEventsAsked{false};
};
