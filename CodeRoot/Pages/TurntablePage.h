#pragma once
// The wheel of eight prizes: one free spin, then one more after a video, then "over" until the page is
// opened again. Each set of prizes counts as today's sign-in. A spin turns the wheel nine and three
// quarter turns plus the drawn index in 10 s with the ticks speeding up and slowing down with it, then
// grants the prize (saved) and shows it on a light for about 3 s before eight new prizes are laid out.

#include <cstdint>
#include <optional>

#include "Data/TurntableInfo.h"
#include "Pages/PageBase.h"

class ItemButtonLight;
class ShiningSprite;

namespace e2d {
class Node;
}

class TurntablePage : public PageBase {
  public:
    static constexpr float kSpinSeconds = 10.0f;
    static constexpr float kBaseTurn = 3510.0f;
    static constexpr int kTicks = 40;

    static TurntablePage* create();

    bool init() override;
    // Signs in for today, draws eight new prizes and lays them out round the wheel.
    void createReward();
    void startRotate();
    void overRotate();
    void showAdsButton();
    void showOverButton();
    // The video spin: the prompt of "OpenTurntable", then startRotate().
    void showAds();
    e2d::Node* getRewardUnit(int32_t type, int32_t id, int32_t number);
    // The card of the prize the current spin drew.
    e2d::Node* getShowUnit();

    // The wheel turn of a spin that draws index k.
    static float spinDegrees(int k) { return 45.0f * float(k) + kBaseTurn; }

    int getSpinsMade() const { return _spinsMade; }
    int getDrawnIndex() const { return _drawnIndex; }
    ShiningSprite* getWheel() const { return _wheel; }
    ItemButtonLight* getPointer() const { return _pointer; }
    ShiningSprite* getAdMark() const { return _adMark; }
    ItemButtonLight* getCloseButton() const { return _closeButton; }
    // The ticks played by the current spin.
    int getTicksPlayed() const { return _ticksPlayed; }

  private:
    ShiningSprite* _wheel = nullptr;
    ItemButtonLight* _pointer = nullptr;
    ShiningSprite* _adMark = nullptr;
    ItemButtonLight* _closeButton = nullptr;
    e2d::Node* _tickNode = nullptr;
    int _spinsMade = 0;
    int _drawnIndex = -1;
    int _ticksPlayed = 0;
    std::optional<TurntableRewardUnit> _drawn;
};
