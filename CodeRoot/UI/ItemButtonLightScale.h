#pragma once
// A nine-slice button of any size with a label: it lights up while held, greys out while locked and
// pulses while selected. The label is a shining child of the button, so it follows the button's light
// and grey by itself. The hit area is the content box, edges included.

#include <string>

#include "Effects/ShiningS9Sprite.h"
#include "UI/ItemButton.h"

namespace e2d {
class SpriteFrame;
}

class ItemButtonLightScale : public ItemButton, public ShiningS9Sprite {
  public:
    // Each returns nullptr (with a log line) for a missing frame or picture or an unreadable font.
    static ItemButtonLightScale* create(e2d::SpriteFrame* frame, const e2d::Size& size,
                                        const std::string& styleId, const std::string& textId);
    static ItemButtonLightScale* create(const std::string& frameName, const e2d::Size& size,
                                        const std::string& styleId, const std::string& textId);
    static ItemButtonLightScale* createWithPicture(const std::string& picture, const e2d::Size& size,
                                                   const std::string& styleId, const std::string& textId);
    static ItemButtonLightScale* create(e2d::SpriteFrame* frame, const e2d::Size& size,
                                        const e2d::Rect& capInsets, const std::string& styleId,
                                        const std::string& textId);
    static ItemButtonLightScale* create(const std::string& frameName, const e2d::Size& size,
                                        const e2d::Rect& capInsets, const std::string& styleId,
                                        const std::string& textId);

    void viewLightMultiple(float value) override;
    virtual bool init(e2d::SpriteFrame* frame, const e2d::Size& size, const e2d::Rect& capInsets,
                      const std::string& styleId, const std::string& textId);
    virtual bool init(e2d::SpriteFrame* frame, const e2d::Size& size, const std::string& styleId,
                      const std::string& textId);
    void onExit() override;

    bool checkTouchInArea(e2d::Touch* touch) override;
    void effectSelected() override;
    void effecCancelSelected() override;
    void effectLocked() override;
    void effectUnlocked() override;
    void effectReleased() override;
    void effectPressed() override;

    ItemButtonLightScale() = default;

  private:
    using ItemButton::init;
    using ItemButton::onExit;
    // The plain nine-slice forms, still there for the base class's own use.
    bool init(e2d::SpriteFrame* frame, const e2d::Size& size) override {
        return ShiningS9Sprite::init(frame, size);
    }
    bool init(e2d::SpriteFrame* frame, const e2d::Size& size, const e2d::Rect& capInsets) override {
        return ShiningS9Sprite::init(frame, size, capInsets);
    }
    bool addLabel(const std::string& styleId, const std::string& textId);
};
