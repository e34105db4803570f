#pragma once
// The rocket's capsule, which carries the people and runs the whole rocket: it stacks its stages from
// the rocket row, fires the bottom one at the launch, opens each later stage's timing window, drops
// burned-out stages, reports the height every frame, lands when the last stage has gone (or at once
// through the land button) and explodes part by part when a window runs out.
//
// A flight ends once, by landing or by explosion; after that neither can happen again. The stage
// list runs from the stage right under the head to the bottom one (its back), which burns and drops
// first.

#include <cstdint>
#include <string>
#include <vector>

#include "Flight/RocketObject.h"
#include "engine/math/Vec2.h"

class RocketBody;
class RocketHeadInfo;

class RocketHead : public RocketObject {
  public:
    static RocketHead* instance;

    // The ground the rocket stands on, above the world origin.
    static constexpr float kGroundLevel = 166.0f;
    // The last stage gone, the rocket lands this long after.
    static constexpr float kLandingDelay = 2.0f;

    // None for a missing row, a part without body or a row of which no stage can be built.
    static RocketHead* create(RocketHeadInfo* info, int stageCount);
    RocketHead();
    ~RocketHead() override;
    using RocketObject::init;
    virtual bool init(RocketHeadInfo* info, int stageCount);

    void startLaunch();
    void locationUpdate(float dt);
    float getRocketSpeedY() const;
    float getRocketLocationY() const;
    RocketBody* getBackBody() const;
    void activePushPower(float progress);
    // Opens the next window when at least two stages are left.
    void prepareNextLaunch();
    // Drops the bottom stage only when exactly `count` are attached.
    void dropBody(size_t count);
    void forceDropBody();
    void landRocket();
    void landRocketDelay(float dt);
    void boom();
    void boomDelay(float dt);
    void onBoom() override;
    void updateCameraConfirm(float dt);
    // Stores and returns the camera target: (x, y - camera offset).
    const e2d::Vec2& getCameraConfirm();
    // Releases and removes every stage, then the head itself.
    void destroyRocket();

    const std::vector<RocketBody*>& getBodies() const { return _bodies; }
    float getStackHeight() const { return _stackHeight; }
    float getCameraOffset() const { return _cameraOffset; }
    bool isLaunched() const { return _launched; }
    bool isFlightEnded() const { return _flightEnded; }
    bool isLanded() const { return _landed; }
    bool isExploded() const { return _exploded; }

    // The statistics text of a flight height: "0~20000" ... "140000~160000", then "160000~", ...
    static std::string heightBucket(int64_t height);

  private:
    void endFlight();
    // Takes the bottom stage off the list (stack height, spout, release flash on the next part).
    RocketBody* detachBackBody();

    std::vector<RocketBody*> _bodies;  // retained
    float _stackHeight = 0.0f;
    float _cameraOffset = 0.0f;
    e2d::Vec2 _cameraTarget;
    bool _launched = false;
    bool _flightEnded = false;
    bool _landed = false;
    bool _exploded = false;
};
