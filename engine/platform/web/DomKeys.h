#pragma once
// The engine's key codes for the browser's keys, named by KeyboardEvent.code, which names the key's
// place on the keyboard ("KeyA" is where A is on a US keyboard), so the same key does the same on
// every layout. Escape and the browser's back key are the back key.

#include <string>

namespace e2d {

// keycode::UNKNOWN for keys the engine has no code for.
int keyCodeFromDom(const std::string& code);

}  // namespace e2d
