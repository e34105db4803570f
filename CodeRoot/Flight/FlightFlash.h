#pragma once
// The flight's screen flashes: a colour layer over the visible area, drawn additively, that fades out
// and removes itself.

#include "engine/math/Color.h"

namespace e2d {
class Node;
}

namespace flight_flash {

// Adds the flash to `parent` at z and fades it to 0 over `seconds` (ease-sine-out when `easeOut`).
// Nothing without a parent.
void flash(e2d::Node* parent, const e2d::Color4B& color, int z, float seconds, bool easeOut = false);

}  // namespace flight_flash
