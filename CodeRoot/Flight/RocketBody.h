#pragma once
// One stage of the rocket: welded under the part above it, it burns once (the launch burn for the
// bottom stage, a timed burn for the others) and is released with a spin when the stage above it
// fires or the rocket lands.
//
// Burn state: 0 not fired, 1 burning, 2 stopped. A burned-out bottom stage stays attached until the
// next stage fires; the rocket head decides when a stage drops.

#include "Flight/RocketObject.h"

class RocketBodyInfo;
class RocketHead;

class RocketBody : public RocketObject {
  public:
    enum BurnState : int { kNotFired = 0, kBurning = 1, kStopped = 2 };
    // The launch burn, and the wait between a burn's end and the next window.
    static constexpr float kLaunchBurn = 2.4f;
    static constexpr float kDropDelay = 0.24f;
    // The spin of a released stage: 256..512 hundredths of a radian a second, either way.
    static constexpr int kSpinMin = 256;
    static constexpr int kSpinMax = 512;

    // None for a missing row or a part without body.
    static RocketBody* create(RocketBodyInfo* info);
    using RocketObject::init;
    virtual bool init(RocketBodyInfo* info);

    // The launch burn: 2.4 s at full power with the launch exhaust.
    void activePushPowerFirst();
    void pushPowerFirstStep(float dt);
    // The timed burn, its power and time scaled by the tap's progress on the timing switch.
    void activePushPower(float progress);
    void pushPowerStep(float dt);
    void delayPushPowerEnd(float dt);
    void stopPushPower();
    // Opens the timing window for this stage.
    void startPushPowerTimer();
    // Welds this stage to the part above it.
    void catchTopObject(RocketObject* top);
    // Lets go of the part above and drifts away with a spin.
    void releaseTopObject();

    void setHead(RocketHead* head) { _head = head; }
    RocketHead* getHead() const { return _head; }
    b2Joint* getJoint() const { return _joint; }
    float getHeight() const { return _height; }
    float getPushPower() const { return _pushPower; }
    float getPushTime() const { return _pushTime; }
    float getRemainingTime() const { return _remainingTime; }
    float getForce() const { return _force; }
    int getBurnState() const { return _burnState; }

    // The thrust a stage applies: upwards with the small sideways part every stage has.
    static b2Vec2 thrustVector(float force) { return b2Vec2(force * -7.7882873e-7f, force); }

  private:
    void applyThrust();

    RocketHead* _head = nullptr;
    b2Joint* _joint = nullptr;
    float _height = 64.0f;
    float _pushPower = 96.0f;
    float _pushTime = 0.0f;
    float _remainingTime = 2.0f;
    float _force = 0.0f;
    int _burnState = kNotFired;
};
