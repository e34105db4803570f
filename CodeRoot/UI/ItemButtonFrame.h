#pragma once
// A button that swaps sprite frames: the normal frame at rest, the pressed frame while held, the
// locked frame (the pressed one when none is given) while locked. Optionally with a label centred on
// it. The hit area is the content box, edges included.

#include <string>

#include "Effects/ShiningSprite.h"
#include "UI/ItemButton.h"
#include "engine/render/SpriteFrame.h"

namespace e2d {
class SpriteFrame;
}

class ItemButtonFrame : public ItemButton, public ShiningSprite {
  public:
    // Each returns nullptr (with a log line) when the normal or pressed frame or picture is missing,
    // or when the label's font cannot be read.
    static ItemButtonFrame* create(e2d::SpriteFrame* normal, e2d::SpriteFrame* pressed,
                                   e2d::SpriteFrame* locked);
    // An empty locked name means none.
    static ItemButtonFrame* create(const std::string& normal, const std::string& pressed,
                                   const std::string& locked);
    static ItemButtonFrame* create(const std::string& normal, const std::string& pressed,
                                   const std::string& locked, const std::string& styleId,
                                   const std::string& textId);
    static ItemButtonFrame* create(const std::string& normal, const std::string& pressed,
                                   const std::string& styleId, const std::string& textId);
    // Whole images from the texture cache; an empty locked picture means none.
    static ItemButtonFrame* createWithPicture(const std::string& normal, const std::string& pressed,
                                              const std::string& locked, const std::string& styleId,
                                              const std::string& textId);
    static ItemButtonFrame* createWithPicture(const std::string& normal, const std::string& pressed,
                                              const std::string& styleId, const std::string& textId);

    virtual bool init(e2d::SpriteFrame* normal, e2d::SpriteFrame* pressed, e2d::SpriteFrame* locked);
    virtual bool init(e2d::SpriteFrame* normal, e2d::SpriteFrame* pressed, e2d::SpriteFrame* locked,
                      const std::string& styleId, const std::string& textId);
    void onExit() override;

    bool checkTouchInArea(e2d::Touch* touch) override;
    void effectLocked() override;
    void effectUnlocked() override;
    void effectReleased() override;
    void effectPressed() override;

    e2d::SpriteFrame* getNormalFrame() const { return _normalFrame.get(); }
    e2d::SpriteFrame* getPressedFrame() const { return _pressedFrame.get(); }
    e2d::SpriteFrame* getLockedFrame() const { return _lockedFrame.get(); }

    ItemButtonFrame() = default;
    ~ItemButtonFrame() override;

  private:
    using ItemButton::init;
    using ItemButton::onExit;
    using ShiningSprite::init;
    void releaseFrames();
    void show(e2d::SpriteFrame* frame);

    e2d::RefPtr<e2d::SpriteFrame> _normalFrame;
    e2d::RefPtr<e2d::SpriteFrame> _pressedFrame;
    e2d::RefPtr<e2d::SpriteFrame> _lockedFrame;
};
