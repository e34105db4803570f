/*
 * Builds buttons that show one of three retained sprite frames and swap them when ItemButton calls
 * the effect methods. The factories that take strings resolve them to frames first and create
 * nothing when a requested one is missing. init sets up the sprite, then the touch handling, then
 * stores the frames. onExit drops the frames again, and from then on the effect calls leave the
 * picture unchanged.
 */
#include "UI/ItemButtonFrame.h"

#include "UI/ButtonParts.h"
#include "UI/SmartLabel.h"
#include "engine/render/SpriteFrame.h"

ItemButtonFrame::~ItemButtonFrame() = default;

// The frames are passed on unchecked: init refuses a null normal or pressed frame and accepts a
// null locked one.
ItemButtonFrame* ItemButtonFrame::create(e2d::SpriteFrame* normal, e2d::SpriteFrame* pressed,
                                         e2d::SpriteFrame* locked) {
    return e2d::createAutoreleased<ItemButtonFrame>(normal, pressed, locked);
}

ItemButtonFrame* ItemButtonFrame::create(const std::string& normal, const std::string& pressed,
                                         const std::string& locked) {
    // All the names are looked up before any result is tested, so a single call logs each missing
    // one.
    e2d::SpriteFrame* n = button_parts::frameByName(normal, "normal");
    e2d::SpriteFrame* p = button_parts::frameByName(pressed, "pressed");
    e2d::SpriteFrame* l = locked.empty() ? nullptr : button_parts::frameByName(locked, "locked");
    // An empty locked name is fine, but one that was given and not found fails the whole button
    // instead of falling back to the pressed frame.
    if (!n || !p || (!locked.empty() && !l)) return nullptr;
    return e2d::createAutoreleased<ItemButtonFrame>(n, p, l);
}

ItemButtonFrame* ItemButtonFrame::create(const std::string& normal, const std::string& pressed,
                                         const std::string& locked, const std::string& styleId,
                                         const std::string& textId) {
    e2d::SpriteFrame* n = button_parts::frameByName(normal, "normal");
    e2d::SpriteFrame* p = button_parts::frameByName(pressed, "pressed");
    e2d::SpriteFrame* l = locked.empty() ? nullptr : button_parts::frameByName(locked, "locked");
    if (!n || !p || (!locked.empty() && !l)) return nullptr;
    return e2d::createAutoreleased<ItemButtonFrame>(n, p, l, styleId, textId);
}

// With four strings the third is the label's style, not the locked name as in the overload with
// three; the empty string passed on stands for no locked frame.
ItemButtonFrame* ItemButtonFrame::create(const std::string& normal, const std::string& pressed,
                                         const std::string& styleId, const std::string& textId) {
    return create(normal, pressed, std::string(), styleId, textId);
}

ItemButtonFrame* ItemButtonFrame::createWithPicture(const std::string& normal, const std::string& pressed,
                                                    const std::string& locked, const std::string& styleId,
                                                    const std::string& textId) {
    // The frames made here are autoreleased, so they last only because init stores them in
    // retaining pointers.
    e2d::SpriteFrame* n = button_parts::frameOfPicture(normal, "normal");
    e2d::SpriteFrame* p = button_parts::frameOfPicture(pressed, "pressed");
    e2d::SpriteFrame* l = locked.empty() ? nullptr : button_parts::frameOfPicture(locked, "locked");
    if (!n || !p || (!locked.empty() && !l)) return nullptr;
    return e2d::createAutoreleased<ItemButtonFrame>(n, p, l, styleId, textId);
}

ItemButtonFrame* ItemButtonFrame::createWithPicture(const std::string& normal, const std::string& pressed,
                                                    const std::string& styleId, const std::string& textId) {
    return createWithPicture(normal, pressed, std::string(), styleId, textId);
}

bool ItemButtonFrame::init(e2d::SpriteFrame* normal, e2d::SpriteFrame* pressed, e2d::SpriteFrame* locked) {
    if (!normal || !pressed) return false;
    // The sprite comes first, so that the touch listener is tied to a node that is already
    // initialised; if it fails, no listener is registered.
    if (!ShiningSprite::init(normal)) return false;
    ItemButton::init(this);
    releaseFrames();
    // Filling the gap here, and not in effectLocked, keeps getLockedFrame from returning null
    // between init and exit.
    if (!locked) locked = pressed;
    _normalFrame = normal;
    _pressedFrame = pressed;
    _lockedFrame = locked;
    return true;
}

bool ItemButtonFrame::init(e2d::SpriteFrame* normal, e2d::SpriteFrame* pressed, e2d::SpriteFrame* locked,
                           const std::string& styleId, const std::string& textId) {
    // The label has to wait for this call: attachLabel needs the display node that
    // ItemButton::init stores, and centres the label by that node's content size.
    if (!init(normal, pressed, locked)) return false;
    SmartLabel* label = SmartLabel::create(styleId, textId);
    if (!label) return false;
    attachLabel(label);
    return true;
}

void ItemButtonFrame::releaseFrames() {
    _normalFrame.reset();
    _pressedFrame.reset();
    _lockedFrame.reset();
}

// Nothing here loads the frames again, so a button that has left the scene keeps the last picture
// it showed. The sprite's own exit handling runs last, after the listener is gone.
void ItemButtonFrame::onExit() {
    releaseFrames();
    ItemButton::onExit(this);
    ShiningSprite::onExit();
}

void ItemButtonFrame::show(e2d::SpriteFrame* frame) {
    // After the exit clean-up the frames are gone and the look stays as it was.
    if (frame) setSpriteFrame(frame);
}

bool ItemButtonFrame::checkTouchInArea(e2d::Touch* touch) {
    return button_parts::touchInContent(touch, this);
}

void ItemButtonFrame::effectLocked() {
    show(_lockedFrame.get());
}

// unlockButton calls this and then effectReleased; both show the normal frame, so the second call
// changes nothing.
void ItemButtonFrame::effectUnlocked() {
    show(_normalFrame.get());
}

void ItemButtonFrame::effectReleased() {
    show(_normalFrame.get());
}

void ItemButtonFrame::effectPressed() {
    show(_pressedFrame.get());
}
