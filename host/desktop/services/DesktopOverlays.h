#pragma once
// What the desktop shows in place of the phone's system UI: a toast near the bottom of the screen,
// and the leaderboard's board over the game. Both are drawn in the game's frame (so headless
// screenshots show them) above everything else, and need a running scene. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class DesktopOverlays {
  public:
    static constexpr int kZOrder = 10000;
    static constexpr float kToastSeconds = 2.5f;

    // A new toast replaces one still showing. False without a running scene.
    static bool showToast(const std::string& text);

    struct Score {
        int score = 0;
        int64_t when = 0;  // seconds since the epoch
    };
    // The board's best scores, best first; a tap anywhere closes it. Touches do not reach the game
    // while it shows. False without a running scene.
    static bool showBoard(const std::string& boardId, const std::vector<Score>& scores);
    // Whether a board is showing.
    static bool isBoardShowing();
};
