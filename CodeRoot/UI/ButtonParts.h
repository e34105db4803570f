#pragma once
// Small helpers the button classes share: frames by name or by picture, and the content-box hit test.

#include <string>

namespace e2d {
class Node;
class SpriteFrame;
class Touch;
}  // namespace e2d

namespace button_parts {

// The frame of that name in the sprite-frame cache, or nullptr with a log line naming `what`.
e2d::SpriteFrame* frameByName(const std::string& name, const char* what);
// The whole image as one frame (autoreleased), or nullptr with a log line naming `what`.
e2d::SpriteFrame* frameOfPicture(const std::string& path, const char* what);
// Whether the touch lies in the node's content box, edges included.
bool touchInContent(const e2d::Touch* touch, const e2d::Node* node);

}  // namespace button_parts
