#pragma once
// Double gold output for a while, for a video or a diamond. While a boost runs the page shows only its
// time left; buying one switches the page from the offer to the timer at once.

#include "Pages/PageBase.h"

class ItemButtonLightScale;
class SmartLabel;

class DoubleOutputPage : public PageBase {
  public:
    static DoubleOutputPage* create();

    bool init() override;
    // The video: the prompt of "DoubleTime", then the boost.
    void addDoubleTime();
    void addDoubleTimeByDiamond();
    // Every 0.1 s while the timer shows: the time left of the boost, while there is one.
    void updataDoubleTime(float dt);

    e2d::Node* getButtonsNode() const { return _buttonsNode; }
    e2d::Node* getTimerNode() const { return _timerNode; }
    SmartLabel* getTimeLabel() const { return _timeLabel; }
    ItemButtonLightScale* getDiamondButton() const { return _diamondButton; }
    ItemButtonLightScale* getVideoButton() const { return _videoButton; }

  private:
    void applyBoost();
    void showTimer();

    e2d::Node* _buttonsNode = nullptr;
    e2d::Node* _timerNode = nullptr;
    SmartLabel* _timeLabel = nullptr;
    ItemButtonLightScale* _diamondButton = nullptr;
    ItemButtonLightScale* _videoButton = nullptr;
};
