#pragma once
// Stand-in for the leaderboard service until the platform folder lands: the base does nothing.

#include <string>

class SdkLeaderBoard {
  public:
    static SdkLeaderBoard* getInstance() {
        static SdkLeaderBoard instance;
        return &instance;
    }
    virtual ~SdkLeaderBoard() = default;
    virtual void uploadScore(int score, const std::string& boardId) {}
    virtual void openBoards(const std::string& boardId) {}
};
