#pragma once
// Score upload and board display through the host's leaderboard service when one is installed in
// HostServices; nothing happens otherwise.

#include <string>

class SdkLeaderBoard {
  public:
    static SdkLeaderBoard* getInstance();

    virtual ~SdkLeaderBoard() = default;

    virtual void uploadScore(int score, const std::string& boardId);
    virtual void openBoards(const std::string& boardId);

  protected:
    SdkLeaderBoard() = default;
};
