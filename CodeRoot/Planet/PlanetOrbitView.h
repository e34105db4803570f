#pragma once
// What the coin, the refugee, the chest and the satellite of the home planet share: a view node at
// the planet centre whose one shown child circles it on a flattened orbit, and the move towards a
// counter on screen that coins and refugees leave by.
//
// The orbit constants are drawn once at construction: radius r (also the drawing order), speed in
// degrees per second with a random sign, flattening k, and a starting angle. Each frame the child
// sits at (r sin θ, r k cos θ); views that follow depth go in front of the planet (z +r) while that
// second coordinate is above 0 and behind it (z -r) otherwise. Views that answer touches (refugee,
// chest) get one swallowing listener at their drawing priority, gone when they leave the scene.
// Main thread only.

#include <cstdint>

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace e2d {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace e2d

class PlanetOrbitView : public e2d::Node {
  public:
    struct Ranges {
        int32_t radiusMin, radiusMax;    // whole units
        int32_t speedMin, speedMax;      // whole degrees per second, before a random sign
        int32_t flattenMin, flattenMax;  // thousandths
        bool followDepth;                // coins, chests and satellites; refugees keep z = r
    };

    int32_t getRadius() const { return _radius; }
    float getOrbitAngle() const { return _theta; }
    float getOrbitSpeed() const { return _speed; }
    float getFlatten() const { return _flatten; }
    e2d::Node* getShownChild() const { return _shown; }
    bool isMovingOut() const { return _movingOut; }
    // Whether the view takes touches now.
    bool isTouchable() const;

    // One orbit step: the angle moves on by dt and the child (and the depth) follows.
    void update(float dt) override;
    void onExit() override;
    // Where the child stands on the orbit at angle θ (degrees), in this view's coordinates.
    e2d::Vec2 orbitPosition(float theta) const;
    // Points are in the design's screen space: the gold counter and the people counter.
    static e2d::Vec2 goldCounterTarget();
    static e2d::Vec2 peopleCounterTarget();

  protected:
    explicit PlanetOrbitView(const Ranges& ranges);
    void setShownChild(e2d::Node* child) { _shown = child; }
    // Registers the touch listener (once), enabled or not; a touch goes to onTouchBegan.
    void listenTouches(bool enabled);
    void setTouchEnabled(bool enabled);
    virtual bool onTouchBegan(e2d::Touch* touch);
    // Stops the orbit, then over 0.8 s (ease-sine-in) shrinks the child to two thirds, fades it to 31
    // and moves the view so that the child ends on `screenTarget`; then the view removes itself.
    void flyOutTo(const e2d::Vec2& screenTarget);

    int32_t _radius = 0;
    e2d::Node* _shown = nullptr;  // a child
    float _theta = 0.0f;
    float _speed = 0.0f;
    float _orbitRadius = 0.0f;
    float _flatten = 0.0f;
    bool _followDepth = true;
    bool _movingOut = false;
    e2d::EventListenerTouchOneByOne* _listener = nullptr;  // owned by the event dispatcher
};
