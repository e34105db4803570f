#pragma once
// The chest of the home planet, shown while a chest is due: a glowing chest on a short orbit. It fades
// in before it takes touches; a touch within 72 of it flashes it and opens the chest page. Behind the
// planet it leaves touches on the planet to the planet, and while no chest is due it takes none.

#include "Planet/PlanetOrbitView.h"

class ShiningSprite;

class PlanetCheastView : public PlanetOrbitView {
  public:
    static constexpr Ranges kRanges{340, 360, 24, 36, 0, 666, true};
    static constexpr float kTouchRadius = 72.0f;
    static constexpr float kFadeInSeconds = 0.8f;

    static PlanetCheastView* create();

    PlanetCheastView() : PlanetOrbitView(kRanges) {}
    bool init() override;

    // Fades out and goes; the flag changes nothing.
    void moveOut(bool flag);
    e2d::Node* getHolder() const { return _holder; }
    ShiningSprite* getChest() const { return _chest; }

  private:
    bool onTouchBegan(e2d::Touch* touch) override;

    e2d::Node* _holder = nullptr;     // the shown child: glow and chest, upright on screen
    ShiningSprite* _chest = nullptr;  // a child of the holder
};
