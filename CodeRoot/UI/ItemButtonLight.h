#pragma once
// A picture button that lights up: the maximum light while held, grey while locked, a pulse while
// selected, with an optional label centred on it that follows the picture's light and grey. The hit
// area is the content box, edges included, cut to the frame's untrimmed size.

#include <string>

#include "Effects/ShiningSprite.h"
#include "UI/ItemButton.h"

namespace e2d {
class SpriteFrame;
}

class ItemButtonLight : public ItemButton, public ShiningSprite {
  public:
    // Each returns nullptr (with a log line) for a missing frame or picture or an unreadable font.
    static ItemButtonLight* create(e2d::SpriteFrame* frame);
    static ItemButtonLight* create(const std::string& frameName);
    static ItemButtonLight* createWithPicture(const std::string& picture);
    static ItemButtonLight* create(const std::string& frameName, const std::string& styleId,
                                   const std::string& textId);

    // The light goes to the picture and then to the label.
    void viewLightMultiple(float value) override;
    void setLightMultiple(float value) override;
    bool init(e2d::SpriteFrame* frame) override;
    virtual bool init(e2d::SpriteFrame* frame, const std::string& styleId, const std::string& textId);
    void onExit() override;

    bool checkTouchInArea(e2d::Touch* touch) override;
    void effectSelected() override;
    void effecCancelSelected() override;
    void effectLocked() override;
    void effectUnlocked() override;
    void effectReleased() override;
    void effectPressed() override;

    ItemButtonLight() = default;

  private:
    using ItemButton::init;
    using ItemButton::onExit;
    using ShiningSprite::init;
};
