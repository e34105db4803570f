#pragma once
// The satellite placed on the current planet: its skeletal animation, fading in, spinning slowly and
// circling the planet in front of and behind it. The layer removes it at once when it goes.

#include "Planet/PlanetOrbitView.h"

class SatelliteInfo;
class SpineAnimation;

class PlanetSatelliteView : public PlanetOrbitView {
  public:
    static constexpr Ranges kRanges{320, 360, 24, 48, 0, 666, true};

    static PlanetSatelliteView* create(SatelliteInfo* info);

    PlanetSatelliteView() : PlanetOrbitView(kRanges) {}
    virtual bool init(SatelliteInfo* info);
    SpineAnimation* getAnimation() const { return _animation; }

  private:
    using e2d::Node::init;
    SpineAnimation* _animation = nullptr;  // the shown child
};
