#pragma once
// A host that records what the game asks of it: every call of the system tool, statistics,
// leaderboard and activity interfaces, with answers the test chooses. Thread-safe.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/HostServices.h"

class RecordingHost : public HostSystemTool,
                      public HostStatisticsManager,
                      public HostLeaderBoard,
                      public HostActivity {
  public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> params;
        int value = 0;
    };

    // A fresh host installed in every slot of HostServices.
    static std::shared_ptr<RecordingHost> install();

    // Answers.
    std::string deviceCode = "test-device-0001";
    std::string languageTag = "eng";
    bool netType = true;

    // Records: calls as "method(argument)" in order, and the statistics events with their data.
    std::vector<std::string> calls() const;
    std::vector<Event> events() const;
    void forget();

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

  private:
    void record(const std::string& call);

    mutable std::mutex _mutex;
    std::vector<std::string> _calls;
    std::vector<Event> _events;
};
