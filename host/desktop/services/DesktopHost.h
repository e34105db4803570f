#pragma once
// The desktop host's side of the host contract, everything kept under the writable folder:
// - system tool: the device code, the language from the locale, the network state from the
//   machine's interfaces, toasts drawn in the game, and the rating, mail and web pages opened with
//   the desktop's opener (xdg-open) with the address as its single argument, never through a shell;
//   only web and mail addresses are opened, and only in an interactive run (a headless run logs them);
// - statistics: one JSON line per event in logs/statistics.log (a full log moves to statistics.log.1);
// - leaderboard: the ten best scores of each board in leaderboard.json, shown in the game by openBoards;
// - the activity's event log in logs/activity.log;
// - native events of the bridge run on the main thread at the start of the next frame.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/HostServices.h"
#include "desktop/services/DesktopOverlays.h"

class DesktopHost : public HostSystemTool,
                    public HostStatisticsManager,
                    public HostLeaderBoard,
                    public HostActivity,
                    public HostPlatformBridge {
  public:
    static constexpr size_t kStatisticsLogBytes = 4 * 1024 * 1024;
    static constexpr size_t kBoardLength = 10;

    // Installs a host writing under `writableDir` in every slot. `interactive` allows opening pages.
    static std::shared_ptr<DesktopHost> install(const std::string& writableDir, bool interactive);
    // Installs that host (a DesktopHost or one made for another desktop-like host, the browser's).
    static std::shared_ptr<DesktopHost> install(std::shared_ptr<DesktopHost> host);

    DesktopHost(std::string writableDir, bool interactive);

    // The language tag for a locale name such as "de_DE.UTF-8" or "zh_TW": three lowercase letters, or
    // "eng" when the name says nothing usable.
    static std::string languageTagForLocale(const std::string& locale);
    // The mailto address for one plain e-mail address (letters, digits, ". - _ +" and one "@"), so
    // that it cannot add a subject, a body or another recipient; "" for anything else.
    static std::string mailtoFor(const std::string& address);
    // A web address that may be opened: http(s), without spaces or control characters.
    static bool isOpenableWebAddress(const std::string& url);

    // What opens an address on the desktop (xdg-open by default); tests record instead.
    using Opener = std::function<bool(const std::string& address)>;
    void setOpener(Opener opener) { _opener = std::move(opener); }

    std::string getDeviceCode() override;
    std::string getLanguageTag() override;
    // True when an interface other than loopback is up and has an address beyond its own link.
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

    // Best score kept for a board, or -1; the kept scores, best first.
    int bestScore(const std::string& boardId);
    std::vector<DesktopOverlays::Score> boardScores(const std::string& boardId);

  private:
    void appendLine(const std::string& file, const std::string& line);
    void open(const std::string& what, const std::string& address);

    std::string _dir;
    bool _interactive;
    Opener _opener;
    std::mutex _mutex;
    std::atomic<bool> _nativeEventsAsked{false};
};
