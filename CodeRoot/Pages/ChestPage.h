#pragma once
// The treasure chest: three prizes, opened by watching a video or by paying one diamond. Opening
// takes the buttons away, draws and grants the three prizes (saved at once), plays the chest open and
// deals the three cards out of it, and closes the page 2.4 s later.

#include <cstdint>

#include "Pages/PageBase.h"

class ItemButtonLight;
class ItemButtonLightScale;
class SpineAnimation;

namespace e2d {
class Node;
}

class ChestPage : public PageBase {
  public:
    static constexpr int kDiamondPrice = 1;
    static constexpr float kCloseAfterSeconds = 2.4f;

    static ChestPage* create();

    bool init() override;
    // The video button: the prompt of "OpenChest", then openChest().
    void showAds();
    // The diamond button: one diamond, saved, then openChest(); nothing without the diamond.
    void usedDiamond();
    void openChest();
    // The card of a prize (the reward card).
    e2d::Node* getRewardUnit(int32_t type, int32_t id, int32_t number);

    bool isOpened() const { return _opened; }
    ItemButtonLightScale* getVideoButton() const { return _videoButton; }
    ItemButtonLightScale* getDiamondButton() const { return _diamondButton; }
    ItemButtonLight* getCloseButton() const { return _closeButton; }
    SpineAnimation* getChest() const { return _chest; }
    // The cards dealt so far.
    int getDealtCards() const { return _dealtCards; }

  private:
    void dealCards();

    SpineAnimation* _chest = nullptr;
    ItemButtonLightScale* _videoButton = nullptr;
    ItemButtonLightScale* _diamondButton = nullptr;
    ItemButtonLight* _closeButton = nullptr;
    bool _opened = false;
    int _dealtCards = 0;
};
