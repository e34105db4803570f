#pragma once
// A text that is itself the button: it lights up to the maximum light while held, greys out while
// locked and pulses while selected. The hit area is the label's content box, edges included.

#include <string>

#include "UI/ItemButton.h"
#include "UI/SmartLabel.h"

class ItemButtonLabel : public ItemButton, public SmartLabel {
  public:
    // The text is shown as it stands; nullptr when the style's font cannot be read.
    static ItemButtonLabel* create(const LabelConfig& labelConfig, const std::string& text);
    static ItemButtonLabel* create(const std::string& styleId, const std::string& text);

    void viewLightMultiple(float value) override;
    void setLightMultiple(float value) override;
    bool init(const LabelConfig& labelConfig, const std::string& text) override;
    void onExit() override;

    bool checkTouchInArea(e2d::Touch* touch) override;
    void effectSelected() override;
    void effecCancelSelected() override;
    void effectLocked() override;
    void effectUnlocked() override;
    void effectReleased() override;
    void effectPressed() override;

    // The label is the button itself, so these change its own text.
    using SmartLabel::setString;
    using SmartLabel::setText;

    ItemButtonLabel() = default;

  private:
    using ItemButton::init;
    using ItemButton::onExit;
    using SmartLabel::init;
};
