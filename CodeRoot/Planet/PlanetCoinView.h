#pragma once
// One gold coin of the planet's uncollected production: an upright, turning coin that fades in and
// circles the planet, and on collection flies, a little later, to the gold counter and is gone.

#include "Planet/PlanetOrbitView.h"

class FrameAnimation;

class PlanetCoinView : public PlanetOrbitView {
  public:
    static constexpr Ranges kRanges{280, 320, 6, 60, 0, 1000, true};

    static PlanetCoinView* create();

    PlanetCoinView() : PlanetOrbitView(kRanges) {}
    bool init() override;

    // Starts moveOutDelay once, after a random 0 to 0.8 s.
    void moveOut();
    FrameAnimation* getCoin() const { return _coin; }

  private:
    void moveOutDelay(float dt);

    FrameAnimation* _coin = nullptr;  // the shown child
};
