#pragma once
// A sprite that shines: light factor, grey look, a cosine pulse between 1 and the maximum light, and a
// one-shot flash that decays linearly back to plain.
//
// It draws with its own light state while in the scene. Leaving the scene releases that state; coming
// back (also after a removal without clean-up) makes a new one with the light last shown, so the
// picture looks as it did. A missing sprite frame gives an empty sprite, as the engine does.

#include <string>

#include "Effects/ShiningObject.h"
#include "engine/render/Types.h"
#include "engine/scene/Sprite.h"

namespace e2d {
class SpriteFrame;
class Texture2D;
}  // namespace e2d

class ShiningSprite : public e2d::Sprite, public ShiningObject {
  public:
    static ShiningSprite* create(e2d::SpriteFrame* frame);
    // A frame of the engine's sprite-frame cache.
    static ShiningSprite* create(const std::string& frameName);
    // A whole image from the texture cache; nullptr when it cannot be loaded.
    static ShiningSprite* createWithPicture(const std::string& imagePath);
    // One reference for the caller instead of autoreleased.
    static ShiningSprite* createWithoutAutoRelease(e2d::SpriteFrame* frame);

    bool init() override;
    virtual bool init(e2d::SpriteFrame* frame);

    void viewGrey(bool grey) override;
    // Pulses the light: (max - 1) / 2 * cos(t * speed) + (max + 1) / 2, starting at the maximum.
    void startShining(float speed) override;
    void stopShining() override;
    // Shows `peak` at once and falls back linearly to 1.0 over `duration` seconds.
    void sharkOnce(float duration, float peak);
    bool isFlashing() const { return _flashing; }

    // Shows the whole image (or texture) as the sprite's frame, loading it in the given pixel format.
    // A missing image changes nothing.
    virtual void viewPicture(const std::string& path, e2d::PixelFormat pixelFormat);
    virtual void viewPicture(e2d::Texture2D* texture, e2d::PixelFormat pixelFormat);

    void onEnter() override;
    void onExit() override;

    ShiningSprite();

  private:
    void shiningStep(float dt);
    void sharkStep(float dt);

    float _flashRemaining = 0.0f;
    float _flashRate = 0.0f;
    bool _flashing = false;
};
