#pragma once
// Small effects the flight's classes share: screen flashes, the play scene's screen effects and
// one-shot sounds.

#include <initializer_list>
#include <string>

#include "engine/math/Color.h"

namespace e2d {
class Node;
}

class RenderViewEffect;

namespace flight_fx {

// A colour layer over the visible area, drawn additively, added to `parent` at z, fading to 0 over
// `seconds` (ease-sine-out when `easeOut`) and then removed. Nothing without a parent.
void flash(e2d::Node* parent, const e2d::Color4B& color, int z, float seconds, bool easeOut = false);
// Sets the effect on the play scene's render view sprite; nothing without a play scene.
void screenEffect(RenderViewEffect* effect);
// Plays the named sound effect once.
void playSound(const std::string& name);
// One of the names, picked uniformly.
void playOneOf(std::initializer_list<const char*> names);

}  // namespace flight_fx
