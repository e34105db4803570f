// The browser's key names to the engine's key codes.
#include <gtest/gtest.h>

#include "engine/platform/KeyCodes.h"
#include "engine/platform/web/DomKeys.h"

using namespace e2d;

// Letters, digits and function keys are checked at both ends of their runs, which follow on from a
// first code: "KeyZ" is A + 25, "Digit9" is NUM_0 + 9 and "F12" is F1 + 11. Several names may
// share one code, as "Numpad7" does with the 7 of the digit row. Near misses such as "F13" or
// "Digit10" must give UNKNOWN, not a code beyond the run.
TEST(DomKeys, KeysMapByTheirPlaceOnTheKeyboard) {
    const struct {
        const char* dom;
        int code;
    } cases[] = {
        {"KeyA", keycode::A},
        {"KeyZ", keycode::A + 25},
        {"Digit0", keycode::NUM_0},
        {"Digit9", keycode::NUM_0 + 9},
        {"Numpad7", keycode::NUM_0 + 7},
        {"F1", keycode::F1},
        {"F12", keycode::F1 + 11},
        {"Escape", keycode::BACK},
        {"BrowserBack", keycode::BACK},
        {"ArrowLeft", keycode::LEFT},
        {"Enter", keycode::ENTER},
        {"NumpadEnter", keycode::ENTER},
        {"Space", keycode::SPACE},
        {"PageDown", keycode::PAGE_DOWN},
        {"Home", keycode::HOME},
        {"End", keycode::END},
        {"Backspace", keycode::BACKSPACE},
        // Keys the engine has no code for, and names that only look like keys.
        {"ShiftLeft", keycode::UNKNOWN},
        {"F13", keycode::UNKNOWN},
        {"F0", keycode::UNKNOWN},
        {"Key", keycode::UNKNOWN},
        {"Keya", keycode::UNKNOWN},
        {"Digit10", keycode::UNKNOWN},
        {"F1x", keycode::UNKNOWN},
        {"", keycode::UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyCodeFromDom(c.dom), c.code) << c.dom;
}
