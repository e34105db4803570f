#pragma once
// The key codes the backends hand to View::handleKey, and their names for scripted input.
//
// The numbers are Android's key codes (the game's home platform), so the desktop backends and the
// Android host report the same key the same way. Escape on the desktop is the back key.

#include <string>

namespace e2d::keycode {

constexpr int UNKNOWN = 0;
constexpr int BACK = 4;
constexpr int NUM_0 = 7;  // digits 0..9 are 7..16
constexpr int UP = 19;
constexpr int DOWN = 20;
constexpr int LEFT = 21;
constexpr int RIGHT = 22;
constexpr int A = 29;  // letters a..z are 29..54
constexpr int TAB = 61;
constexpr int SPACE = 62;
constexpr int ENTER = 66;
constexpr int BACKSPACE = 67;
constexpr int MENU = 82;
constexpr int PAGE_UP = 92;
constexpr int PAGE_DOWN = 93;
constexpr int HOME = 122;  // Android's MOVE_HOME and MOVE_END
constexpr int END = 123;
constexpr int F1 = 131;  // F1..F12 are 131..142

// The code of a name ("back", "escape", "enter", "space", "up", "pageup", "home", "a", "7", "f5", ...;
// any case), or
// UNKNOWN.
int fromName(const std::string& name);
// The canonical name of a code ("" when unknown).
std::string toName(int code);

}  // namespace e2d::keycode
