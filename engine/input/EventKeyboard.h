#pragma once
// Key presses and releases. Key codes are the engine's own; backends translate their keys into them,
// and each has a short lower-case name ("back", "space", "a", "f1", "left") that scripted input and
// logs use.

#include <string>

#include "engine/input/Event.h"

namespace e2d {

class EventKeyboard : public Event {
  public:
    // The numbers are Android's key codes, the ones the backends hand to View::handleKey (see
    // engine/platform/KeyCodes.h), so a code arriving from any host means the same key here.
    enum class KeyCode : int {
        KEY_NONE = 0,
        // The system back action (Android back; desktop backends report Escape as back).
        KEY_BACK = 4,
        KEY_0 = 7,
        KEY_1,
        KEY_2,
        KEY_3,
        KEY_4,
        KEY_5,
        KEY_6,
        KEY_7,
        KEY_8,
        KEY_9,
        KEY_UP_ARROW = 19,
        KEY_DOWN_ARROW = 20,
        KEY_LEFT_ARROW = 21,
        KEY_RIGHT_ARROW = 22,
        KEY_A = 29,
        KEY_B,
        KEY_C,
        KEY_D,
        KEY_E,
        KEY_F,
        KEY_G,
        KEY_H,
        KEY_I,
        KEY_J,
        KEY_K,
        KEY_L,
        KEY_M,
        KEY_N,
        KEY_O,
        KEY_P,
        KEY_Q,
        KEY_R,
        KEY_S,
        KEY_T,
        KEY_U,
        KEY_V,
        KEY_W,
        KEY_X,
        KEY_Y,
        KEY_Z,
        KEY_ALT = 57,
        KEY_SHIFT = 59,
        KEY_TAB = 61,
        KEY_SPACE = 62,
        KEY_ENTER = 66,
        KEY_BACKSPACE = 67,
        KEY_MINUS = 69,
        KEY_PLUS = 81,
        KEY_MENU = 82,
        KEY_ESCAPE = 111,
        KEY_DELETE = 112,
        KEY_CTRL = 113,
        KEY_F1 = 131,
        KEY_F2,
        KEY_F3,
        KEY_F4,
        KEY_F5,
        KEY_F6,
        KEY_F7,
        KEY_F8,
        KEY_F9,
        KEY_F10,
        KEY_F11,
        KEY_F12,
    };

    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _code(code), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _code; }
    bool isPressed() const { return _pressed; }

    // The key's name; "none" for KEY_NONE and for codes without a name.
    static const char* getKeyName(KeyCode code);
    // The key of a name, case-insensitive ("esc" and "return" are accepted too); KEY_NONE when
    // unknown.
    static KeyCode keyCodeFromName(const std::string& name);

  private:
    KeyCode _code;
    bool _pressed;
};

}  // namespace e2d
