#pragma once
// Pictures for the development scenes: the demo sheet from the resource root when it is there, and
// simple shapes drawn in code otherwise, so that the scenes run on any resource root.

#include <string>

namespace e2d {
class SpriteFrame;
class Texture2D;
}  // namespace e2d

namespace orvane::demoart {

// Loads "Demo/demo.plist" once; false when the resource root has no demo sheet.
bool loadDemoSheet();
// The named frame of the demo sheet, or a drawn stand-in of the same kind ("star", "ring", "gem", "dot",
// "panel"); never nullptr while GL works.
e2d::SpriteFrame* frame(const std::string& kind);
// A 4 x 4 atlas of drawn discs in sixteen colours (for batching), cached in the texture cache.
e2d::Texture2D* discAtlas();

}  // namespace orvane::demoart
