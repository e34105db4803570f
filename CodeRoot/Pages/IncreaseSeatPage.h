#pragma once
// More seats on the rocket of the current planet, for a video or a diamond; the launch panel shows
// the new seats and the page closes.

#include "Pages/PageBase.h"

class ItemButtonLightScale;

class IncreaseSeatPage : public PageBase {
  public:
    static IncreaseSeatPage* create();

    bool init() override;
    // The video: the prompt of "Add Seat", then the seats.
    void addSeat();
    void addSeatByDiamond();

    ItemButtonLightScale* getDiamondButton() const { return _diamondButton; }
    ItemButtonLightScale* getVideoButton() const { return _videoButton; }

  private:
    void applySeats();

    ItemButtonLightScale* _diamondButton = nullptr;
    ItemButtonLightScale* _videoButton = nullptr;
    bool _done = false;
};
