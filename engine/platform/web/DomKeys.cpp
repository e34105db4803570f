/*
 * Translates a browser key name by trying letters, then digits, then function keys, then a table
 * of names, and gives UNKNOWN when nothing matches. The first three are computed by offset, so the
 * engine's codes for them must be consecutive.
 */
#include "engine/platform/web/DomKeys.h"

#include "engine/platform/KeyCodes.h"

namespace e2d {

namespace {
// "Digit7" or "Numpad7" -> 7; -1 otherwise.
int digitOf(const std::string& code) {
    for (const char* prefix : {"Digit", "Numpad"}) {
        const std::string p(prefix);
        // Exactly one character may follow the prefix, so "NumpadEnter" fails here and is found in
        // the table later.
        if (code.size() == p.size() + 1 && code.compare(0, p.size(), p) == 0 && code.back() >= '0' &&
            code.back() <= '9')
            return code.back() - '0';
    }
    return -1;
}
}  // namespace

int keyCodeFromDom(const std::string& code) {
    // "KeyC" gives 'C' - 'A' = 2, hence keycode::A + 2.
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return keycode::A + (code[3] - 'A');
    if (int d = digitOf(code); d >= 0) return keycode::NUM_0 + d;
    // With one or two characters after the F, both digits, std::stoi cannot throw or overflow.
    // "F13" passes this test but not the range below, and ends as UNKNOWN.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' &&
        code.find_first_not_of("0123456789", 1) == std::string::npos) {
        const int n = std::stoi(code.substr(1));
        if (n >= 1 && n <= 12) return keycode::F1 + n - 1;
    }
    static const struct {
        const char* dom;
        int code;
    } kKeys[] = {{"Escape", keycode::BACK},
                 {"BrowserBack", keycode::BACK},
                 {"ArrowUp", keycode::UP},
                 {"ArrowDown", keycode::DOWN},
                 {"ArrowLeft", keycode::LEFT},
                 {"ArrowRight", keycode::RIGHT},
                 {"Tab", keycode::TAB},
                 {"Space", keycode::SPACE},
                 {"Enter", keycode::ENTER},
                 {"NumpadEnter", keycode::ENTER},
                 {"Backspace", keycode::BACKSPACE},
                 {"ContextMenu", keycode::MENU},
                 {"PageUp", keycode::PAGE_UP},
                 {"PageDown", keycode::PAGE_DOWN},
                 {"Home", keycode::HOME},
                 {"End", keycode::END}};
    for (const auto& k : kKeys)
        if (code == k.dom) return k.code;
    return keycode::UNKNOWN;
}

}  // namespace e2d
