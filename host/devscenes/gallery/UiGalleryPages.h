#pragma once
// The gallery's pages for the UI controls and the sounds: every label style with a sample text, the
// SmartLabel looks and counting, every button kind (press them; they report what they did, on the
// page and in the log), the scroll
// switcher, number shortening, and every sound effect and music track of the resource root (tap to
// play). Each page is a node of the design size (720 x 1280) that keeps the top 120 and the bottom
// 100 points free for the gallery's own title and navigation.
//
// Everything a page shows comes through the text controller and the label styles, so that the
// controller's missing-text and defaulted-style counts tell whether the game's texts are complete.

#include <functional>
#include <string>
#include <vector>

namespace e2d {
class Node;
}

namespace orvane::gallery {

struct UiPage {
    std::string group;  // pages of one group follow each other; the gallery's list names each group once
    std::string title;
    // An autoreleased page node, or nullptr when it cannot be built (after a log line).
    std::function<e2d::Node*()> create;
};

std::vector<UiPage> uiPages();

// The sound names the sound page lists: the files under "Audio/Effect/" (or "Audio/Music/") of the
// resource root and of the data root, without their extensions, sorted and without repeats.
std::vector<std::string> soundNames(const std::string& folder);

}  // namespace orvane::gallery
