#pragma once
// Scripted input for repeatable runs: one event a line, "T tap X Y", "T down X Y", "T move X Y",
// "T up X Y", "T key NAME", "T background", "T foreground" (T in game seconds, X Y in window pixels from
// the top left). Blank lines and lines starting with '#' are skipped. Events are kept in time order
// (lines with equal times in file order).

#include <cstddef>
#include <string>
#include <vector>

namespace e2d {

struct InputEvent {
    enum class Kind { TAP, DOWN, MOVE, UP, KEY, BACKGROUND, FOREGROUND };
    double time = 0.0;
    Kind kind = Kind::TAP;
    float x = 0.0f;
    float y = 0.0f;
    int keyCode = 0;
    int finger = 0;  // the touch id of a touch event
    int line = 0;
};

// A longer script is refused: no run needs more, and the whole of it is held in memory.
constexpr size_t kMaxInputScriptBytes = size_t(4) << 20;

// False with "line N: reason" in `error` at the first bad line (shown with any byte that is not
// printable ASCII escaped, and cut after 60 characters); `out` then holds nothing.
bool parseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string& error);
// Reads the file at the exact path given and parses it; a folder, a file that cannot be read or one
// longer than kMaxInputScriptBytes is refused with a one-line reason.
bool loadInputScript(const std::string& path, std::vector<InputEvent>& out, std::string& error);

}  // namespace e2d
