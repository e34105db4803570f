#pragma once
// The welcome back: the gold and refugees that waited while the game was closed, collected once with
// the receive button or twice over for a video or a diamond. Its figures follow the economy while it
// is open. Closing it opens the daily reward page (or, after seven sign-ins, the wheel) when today's
// sign-in is still to be done.

#include "Pages/PageBase.h"

class ItemButtonLightScale;
class SmartLabel;

class OfflineIncomePage : public PageBase {
  public:
    static OfflineIncomePage* create();

    bool init() override;
    void onExit() override;
    // Collects everything once and closes.
    void receive();
    // The video: the prompt of "ReceiveDouble", then everything twice over.
    void receiveDouble();
    void receiveDoubleByDiamond();
    void onPageOut() override;
    void setData() {}

    // The figures shown: gold and refugees waiting, and the doubled rows.
    SmartLabel* getGoldLabel() const { return _goldLabel; }
    SmartLabel* getPeopleLabel() const { return _peopleLabel; }
    SmartLabel* getDoubleGoldLabel() const { return _doubleGoldLabel; }
    SmartLabel* getDoublePeopleLabel() const { return _doublePeopleLabel; }
    ItemButtonLightScale* getDiamondButton() const { return _diamondButton; }
    ItemButtonLightScale* getVideoButton() const { return _videoButton; }
    ItemButtonLightScale* getReceiveButton() const { return _receiveButton; }
    // The reward collected when the page closed (0 before).
    int64_t getCollectedGold() const { return _collectedGold; }

  private:
    void doubleReward();
    void refreshGold();
    void refreshPeople();

    SmartLabel* _goldLabel = nullptr;
    SmartLabel* _peopleLabel = nullptr;
    SmartLabel* _doubleGoldLabel = nullptr;
    SmartLabel* _doublePeopleLabel = nullptr;
    ItemButtonLightScale* _diamondButton = nullptr;
    ItemButtonLightScale* _videoButton = nullptr;
    ItemButtonLightScale* _receiveButton = nullptr;
    int64_t _collectedGold = 0;
    bool _collected = false;
};
