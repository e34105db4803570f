#pragma once
// After a crash: the people of the lost rocket (at most 999) are put back on board for a video or a
// diamond, saved at once, and the flight layer goes back to a new launch.

#include <cstdint>

#include "Pages/PageBase.h"

class ItemButtonLightScale;

class RescuePage : public PageBase {
  public:
    static constexpr int64_t kMaxPeople = 999;

    static RescuePage* create();

    bool init() override;
    // The button contents for the people of the lost rocket, capped (also in the flight record).
    void setData();
    // The video: the prompt of "RescueAstronauts", then the rescue.
    void rescueAstronauts();
    void rescueAstronautsByDiamond();

    int64_t getPeople() const { return _people; }
    ItemButtonLightScale* getDiamondButton() const { return _diamondButton; }
    ItemButtonLightScale* getVideoButton() const { return _videoButton; }

  private:
    void rescue();

    ItemButtonLightScale* _diamondButton = nullptr;
    ItemButtonLightScale* _videoButton = nullptr;
    e2d::Node* _diamondContent = nullptr;
    e2d::Node* _videoContent = nullptr;
    int64_t _people = 0;
    bool _done = false;
};
