#pragma once
// What the launch and flight panels share: three groups of controls that slide in from off-screen and
// out again in 0.4 s (ease-sine-out), the nodes that fade with them, and a touch blocker on the panel
// that swallows touches while the groups move. The groups sit at z -1, so the blocker (on the panel
// itself) is asked before any of their buttons.

#include <functional>
#include <vector>

#include "engine/math/Vec2.h"

namespace e2d {
class EventListenerTouchOneByOne;
class Node;
}  // namespace e2d

class FlightPanelFrame {
  public:
    struct Group {
        e2d::Node* node = nullptr;
        e2d::Vec2 shown;
        e2d::Vec2 hidden;
    };

    FlightPanelFrame() = default;
    ~FlightPanelFrame();
    FlightPanelFrame(const FlightPanelFrame&) = delete;
    FlightPanelFrame& operator=(const FlightPanelFrame&) = delete;

    // Makes the blocker (disabled) for the panel.
    void init(e2d::Node* panel);
    // A plain node at z -1 of the panel, placed where it is hidden. The last group added is the one
    // whose arrival ends a slide.
    e2d::Node* addGroup(const e2d::Vec2& shown, const e2d::Vec2& hidden);
    void addFading(e2d::Node* node) { _fading.push_back(node); }

    // Blocker on, fades to 255 / 0 and moves every group; when the last group arrives the blocker goes
    // off and `arrived` runs. Sliding in shows the panel at once.
    void slide(bool in, const std::function<void()>& arrived = nullptr);
    void setBlocking(bool blocking);
    bool isBlocking() const;
    // Removes the blocker from the dispatcher (the panel's exit).
    void removeBlocker();

    const std::vector<Group>& groups() const { return _groups; }
    e2d::EventListenerTouchOneByOne* getBlocker() const { return _blocker; }

    static constexpr float kSlideSeconds = 0.4f;

  private:
    e2d::Node* _panel = nullptr;
    e2d::EventListenerTouchOneByOne* _blocker = nullptr;  // retained
    std::vector<Group> _groups;
    std::vector<e2d::Node*> _fading;
};
