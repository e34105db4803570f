#pragma once
// One refugee waiting near the planet: a floating figure on a wide orbit that shrinks in from afar.
// A touch on the figure rescues it (the layer counts the rescue); it then flies to the people counter
// with a sparkle. Refugees always draw in front of the planet (z = r).

#include "Planet/PlanetOrbitView.h"

class PeopleView;

class PlanetRefugeeView : public PlanetOrbitView {
  public:
    static constexpr Ranges kRanges{360, 480, 6, 12, 666, 999, false};
    // The figure's touch box in its own coordinates.
    static constexpr float kTouchWidth = 40.0f;
    static constexpr float kTouchHeight = 45.0f;

    static PlanetRefugeeView* create();

    PlanetRefugeeView() : PlanetOrbitView(kRanges) {}
    bool init() override;

    // Leaves for the people counter; a rescued refugee leaves a sparkle where it floated.
    void moveOut(bool rescued);
    PeopleView* getFigure() const { return _figure; }
    // Whether a touch at that screen point lies on the figure.
    bool isTouchOnFigure(const e2d::Vec2& screenPoint) const;

  private:
    bool onTouchBegan(e2d::Touch* touch) override;

    PeopleView* _figure = nullptr;  // the shown child
};
