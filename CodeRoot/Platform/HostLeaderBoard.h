#pragma once
// The host's leaderboard service, mirroring sdk/group/leaderboard/LeaderBoard. Board identifiers are
// the 18-character texts of the build settings.

#include <string>

class HostLeaderBoard {
  public:
    virtual ~HostLeaderBoard() = default;

    virtual void uploadScore(int score, const std::string& boardId) = 0;
    virtual void openBoards(const std::string& boardId) = 0;
};
