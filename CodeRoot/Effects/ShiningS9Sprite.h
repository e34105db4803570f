#pragma once
// A nine-slice sprite that shines like ShiningSprite, with a sine pulse that starts at plain light and
// rises. Without cap insets the centre is the middle third of the frame each way; without a frame it is
// empty. It releases its own light state when it leaves the scene and makes a new one when it enters.

#include <string>

#include "Effects/ShiningObject.h"
#include "engine/scene/Scale9Sprite.h"

namespace e2d {
class SpriteFrame;
}

class ShiningS9Sprite : public e2d::Scale9Sprite, public ShiningObject {
  public:
    static ShiningS9Sprite* create(e2d::SpriteFrame* frame, const e2d::Size& size);
    static ShiningS9Sprite* create(const std::string& frameName, const e2d::Size& size);
    // A whole image from the texture cache; nullptr when it cannot be loaded.
    static ShiningS9Sprite* createWithPicture(const std::string& imagePath, const e2d::Size& size);
    static ShiningS9Sprite* create(e2d::SpriteFrame* frame, const e2d::Size& size,
                                   const e2d::Rect& capInsets);
    static ShiningS9Sprite* create(const std::string& frameName, const e2d::Size& size,
                                   const e2d::Rect& capInsets);

    ShiningS9Sprite();
    virtual bool init(e2d::SpriteFrame* frame, const e2d::Size& size);
    virtual bool init(e2d::SpriteFrame* frame, const e2d::Size& size, const e2d::Rect& capInsets);

    void viewGrey(bool grey) override;
    // Back to plain light, then (max - 1) / 2 * sin(t * speed) + (max + 1) / 2 from t = -(pi / 2) / speed.
    void startShining(float speed) override;
    void stopShining() override;

    void onEnter() override;
    void onExit() override;

  private:
    using e2d::Scale9Sprite::init;
    void shiningStep(float dt);
};
