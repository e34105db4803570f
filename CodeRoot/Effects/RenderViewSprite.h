#pragma once
// Shows a RenderViewNode's picture (the right way up) through the current screen effect.
//
// It always has a current effect: the plain default, kept for the sprite's life, or a timed effect that
// returns it to the default when it ends. Setting an effect ends the previous one at once. Each frame
// the sprite runs its own update and then the current effect's.

#include "engine/scene/Sprite.h"

class RenderViewEffect;
class RenderViewNode;

class RenderViewSprite : public e2d::Sprite {
  public:
    // Autoreleased, or nullptr; with a null node the sprite is empty but still runs effects.
    static RenderViewSprite* create(RenderViewNode* node);

    ~RenderViewSprite() override;
    virtual bool init(RenderViewNode* node);
    void update(float dt) override;

    // nullptr means the default effect.
    void setEffect(RenderViewEffect* effect);
    RenderViewEffect* getEffect() const { return _currentEffect.get(); }
    RenderViewEffect* getDefaultEffect() const { return _defaultEffect.get(); }

  private:
    using e2d::Sprite::init;
    e2d::RefPtr<RenderViewEffect> _defaultEffect;
    e2d::RefPtr<RenderViewEffect> _currentEffect;
};
