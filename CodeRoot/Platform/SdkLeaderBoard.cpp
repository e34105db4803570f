/*
 * Looks the host's leaderboard up anew on each call, so a service installed or replaced later
 * takes effect on the same static instance.
 */
#include "Platform/SdkLeaderBoard.h"

#include "Platform/HostServices.h"

SdkLeaderBoard* SdkLeaderBoard::getInstance() {
    static SdkLeaderBoard instance;
    return &instance;
}

void SdkLeaderBoard::uploadScore(int score, const std::string& boardId) {
    if (auto host = HostServices::leaderBoard()) host->uploadScore(score, boardId);
}

void SdkLeaderBoard::openBoards(const std::string& boardId) {
    if (auto host = HostServices::leaderBoard()) host->openBoards(boardId);
}
