/*
 * Translates key names to numeric codes and back. Letters, digits and function keys are computed
 * by offset from the first code of their run; the rest come from one table that both directions
 * search from the top. Names are accepted in either case and come out in lower case.
 */
#include "engine/platform/KeyCodes.h"

#include <cctype>

namespace e2d::keycode {

namespace {
struct Named {
    const char* name;
    int code;
};
// Order matters to toName, which returns the first row with a matching code: BACK gives "back" and
// ENTER gives "enter", so an alias goes after the canonical name.
const Named kNames[] = {{"back", BACK},      {"escape", BACK},         {"up", UP},
                        {"down", DOWN},      {"left", LEFT},           {"right", RIGHT},
                        {"tab", TAB},        {"space", SPACE},         {"enter", ENTER},
                        {"return", ENTER},   {"backspace", BACKSPACE}, {"menu", MENU},
                        {"pageup", PAGE_UP}, {"pagedown", PAGE_DOWN},  {"home", HOME},
                        {"end", END}};
}  // namespace

int fromName(const std::string& raw) {
    std::string name;
    for (char c : raw)
        name += char(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return A + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return NUM_0 + (name[0] - '0');
    // A lone "f" has already returned as a letter. "f12" builds n = 1, then 12, and gives 131 + 12
    // - 1 = 142; "f0" and "f13" are UNKNOWN.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return UNKNOWN;
            n = n * 10 + (name[i] - '0');
        }
        return (n >= 1 && n <= 12) ? F1 + n - 1 : UNKNOWN;
    }
    for (const auto& n : kNames)
        if (name == n.name) return n.code;
    return UNKNOWN;
}

std::string toName(int code) {
    if (code >= A && code < A + 26) return std::string(1, char('a' + (code - A)));
    if (code >= NUM_0 && code < NUM_0 + 10) return std::string(1, char('0' + (code - NUM_0)));
    if (code >= F1 && code < F1 + 12) {
        // Appending, not "f" + ..., which GCC 12 at -O3 misreports as an overlapping copy.
        std::string name("f");
        name += std::to_string(code - F1 + 1);
        return name;
    }
    for (const auto& n : kNames)
        if (n.code == code) return n.name;
    return {};
}

}  // namespace e2d::keycode
