/*
 * Translates between key codes and their short names through a single table that both directions
 * search from the top. Neither direction fails: what is not in the table comes back as "none" or
 * KEY_NONE.
 */
#include "engine/input/EventKeyboard.h"

#include <cctype>

namespace e2d {

namespace {

using K = EventKeyboard::KeyCode;

struct Named {
    K code;
    const char* name;
};

// Names must be lower-case here, because keyCodeFromName() lowers its input before comparing. A
// key missing from this table has no name in either direction.
constexpr Named kNames[] = {
    {K::KEY_NONE, "none"},
    {K::KEY_BACK, "back"},
    {K::KEY_MENU, "menu"},
    {K::KEY_ESCAPE, "escape"},
    {K::KEY_ENTER, "enter"},
    {K::KEY_SPACE, "space"},
    {K::KEY_TAB, "tab"},
    {K::KEY_BACKSPACE, "backspace"},
    {K::KEY_DELETE, "delete"},
    {K::KEY_LEFT_ARROW, "left"},
    {K::KEY_RIGHT_ARROW, "right"},
    {K::KEY_UP_ARROW, "up"},
    {K::KEY_DOWN_ARROW, "down"},
    {K::KEY_SHIFT, "shift"},
    {K::KEY_CTRL, "ctrl"},
    {K::KEY_ALT, "alt"},
    {K::KEY_PLUS, "plus"},
    {K::KEY_MINUS, "minus"},
    {K::KEY_0, "0"},
    {K::KEY_1, "1"},
    {K::KEY_2, "2"},
    {K::KEY_3, "3"},
    {K::KEY_4, "4"},
    {K::KEY_5, "5"},
    {K::KEY_6, "6"},
    {K::KEY_7, "7"},
    {K::KEY_8, "8"},
    {K::KEY_9, "9"},
    {K::KEY_A, "a"},
    {K::KEY_B, "b"},
    {K::KEY_C, "c"},
    {K::KEY_D, "d"},
    {K::KEY_E, "e"},
    {K::KEY_F, "f"},
    {K::KEY_G, "g"},
    {K::KEY_H, "h"},
    {K::KEY_I, "i"},
    {K::KEY_J, "j"},
    {K::KEY_K, "k"},
    {K::KEY_L, "l"},
    {K::KEY_M, "m"},
    {K::KEY_N, "n"},
    {K::KEY_O, "o"},
    {K::KEY_P, "p"},
    {K::KEY_Q, "q"},
    {K::KEY_R, "r"},
    {K::KEY_S, "s"},
    {K::KEY_T, "t"},
    {K::KEY_U, "u"},
    {K::KEY_V, "v"},
    {K::KEY_W, "w"},
    {K::KEY_X, "x"},
    {K::KEY_Y, "y"},
    {K::KEY_Z, "z"},
    {K::KEY_F1, "f1"},
    {K::KEY_F2, "f2"},
    {K::KEY_F3, "f3"},
    {K::KEY_F4, "f4"},
    {K::KEY_F5, "f5"},
    {K::KEY_F6, "f6"},
    {K::KEY_F7, "f7"},
    {K::KEY_F8, "f8"},
    {K::KEY_F9, "f9"},
    {K::KEY_F10, "f10"},
    {K::KEY_F11, "f11"},
    {K::KEY_F12, "f12"},
};

}  // namespace

// The result points to a string literal, so it stays valid and must not be freed.
const char* EventKeyboard::getKeyName(KeyCode code) {
    for (const Named& n : kNames) {
        if (n.code == code) return n.name;
    }
    return "none";
}

EventKeyboard::KeyCode EventKeyboard::keyCodeFromName(const std::string& name) {
    std::string lower;
    lower.reserve(name.size());
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // char above 127 can have.
    for (char c : name)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Aliases work one way only: "Return" gives KEY_ENTER, but getKeyName(KEY_ENTER) gives
    // "enter".
    if (lower == "esc") return K::KEY_ESCAPE;
    if (lower == "return") return K::KEY_ENTER;
    for (const Named& n : kNames) {
        if (lower == n.name) return n.code;
    }
    // Callers cannot tell an unknown or empty name from a literal "none".
    return K::KEY_NONE;
}

}  // namespace e2d
