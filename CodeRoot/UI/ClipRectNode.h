#pragma once
// A node that shows its children only inside a rectangle of its own space (GL scissor), for windows
// that pages scroll through. The rectangle follows the node's transform as an axis-aligned box in the
// window; a clip inside another clip shows only what lies in both. Drawing outside the rectangle is
// cut, touches are not: what a page does with touches outside the window is the page's business.

#include "engine/math/Vec2.h"
#include "engine/render/CustomCommand.h"
#include "engine/scene/Node.h"

class ClipRectNode : public e2d::Node {
  public:
    static ClipRectNode* create(const e2d::Rect& region);

    void setClippingRegion(const e2d::Rect& region) { _region = region; }
    const e2d::Rect& getClippingRegion() const { return _region; }
    void setClippingEnabled(bool enabled) { _enabled = enabled; }
    bool isClippingEnabled() const { return _enabled; }

    void visit(e2d::Renderer* renderer, const e2d::Mat4& parentTransform, uint32_t parentFlags) override;

    ClipRectNode() = default;
    bool init(const e2d::Rect& region);

  private:
    using e2d::Node::init;
    void beginClip(e2d::Renderer* renderer);
    void endClip();

    e2d::Rect _region;
    bool _enabled = true;
    e2d::Vec2 _worldCorners[4];
    e2d::CustomCommand _beginCommand;
    e2d::CustomCommand _endCommand;
    bool _savedEnabled = false;
    int _savedBox[4] = {0, 0, 0, 0};
};
