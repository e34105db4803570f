#pragma once
// Refugees rescued automatically for a while, for a video (there is no diamond price). The page offers
// the boost while none runs; while one runs it shows the time left, the people it has saved and a small
// button for four hours more, and goes back to the offer when the time runs out while it is open.

#include "Pages/PageBase.h"

class ItemButtonLightScale;
class SmartLabel;

class AutoRescuePage : public PageBase {
  public:
    static AutoRescuePage* create();

    bool init() override;
    // The video: the prompt of "AutoRescueTime", then the boost.
    void addAutoRescueTime();
    void setBtntime();
    void setBtnNotime();
    // Every 0.1 s while the timer shows.
    void updateTime(float dt);

    bool isShowingTimer() const { return _showingTimer; }
    e2d::Node* getArea() const { return _area; }
    SmartLabel* getTimeLabel() const { return _timeLabel; }
    SmartLabel* getPeopleLabel() const { return _peopleLabel; }
    ItemButtonLightScale* getOfferButton() const { return _offerButton; }
    ItemButtonLightScale* getMoreButton() const { return _moreButton; }

  private:
    void applyBoost();
    static bool isChineseTraditional();

    e2d::Node* _area = nullptr;
    SmartLabel* _timeLabel = nullptr;
    SmartLabel* _peopleLabel = nullptr;
    ItemButtonLightScale* _offerButton = nullptr;
    ItemButtonLightScale* _moreButton = nullptr;
    bool _showingTimer = false;
};
