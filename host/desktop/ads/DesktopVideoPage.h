#pragma once
// The desktop test network's full-screen video: a moving test picture (colour bars that travel, a
// sweeping block and a running time code), a countdown to the reward with a progress bar, and a close
// button. It sits above everything on the running scene and takes every touch and the back key.
//
// Closing before the countdown ends earns nothing; closing after it earns the reward. The page tells
// its owner exactly once how it ended, also when it goes away with its scene (which counts as a close). Time
// is the game's: the video pauses while the game is in the background.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace e2d {
class Label;
class LayerColor;
}  // namespace e2d

namespace orvane {

class DesktopVideoPage : public e2d::Node {
  public:
    // Hears whether the reward was earned.
    using Closed = std::function<void(bool rewarded)>;

    static DesktopVideoPage* create(const std::string& placement, float videoSeconds, Closed closed);

    DesktopVideoPage() = default;
    ~DesktopVideoPage() override;
    using e2d::Node::init;
    bool init(const std::string& placement, float videoSeconds, Closed closed);
    void update(float dt) override;

    // Closes the page now (the close button, the back key, or the network).
    void close();
    bool isRewardEarned() const { return _elapsed >= _videoSeconds; }
    float getElapsed() const { return _elapsed; }
    const std::string& getPlacement() const { return _placement; }
    // Where the close button is, in world coordinates, for scripted input and tests.
    e2d::Vec2 getCloseButtonWorldPosition() const;

  private:
    void report(bool rewarded);
    void refreshPicture();

    std::string _placement;
    float _videoSeconds = 0.0f;
    Closed _closed;
    float _elapsed = 0.0f;
    int _shownSecond = -1;
    bool _reported = false;

    e2d::Size _video;
    std::vector<e2d::LayerColor*> _bars;
    e2d::LayerColor* _sweep = nullptr;
    e2d::LayerColor* _progress = nullptr;
    e2d::Node* _closeButton = nullptr;
    e2d::Label* _timeCode = nullptr;
    e2d::Label* _countdown = nullptr;
    e2d::Label* _hint = nullptr;
};

}  // namespace orvane
