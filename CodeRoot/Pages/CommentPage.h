#pragma once
// The invitation to rate the game, opened when a third, sixth or tenth planet is colonised before the
// player has rated: rating opens the store's page and gives 20000 gold.

#include "Pages/PageBase.h"

class ItemButtonLightScale;

class CommentPage : public PageBase {
  public:
    static constexpr int64_t kRateGold = 20000;

    static CommentPage* create();

    bool init() override;
    void goComment();

    ItemButtonLightScale* getRateButton() const { return _rateButton; }

    // The rating reward both pages give: the rating page, "ClickComments", the flag and the gold, saved.
    static void grantRateReward();

  private:
    ItemButtonLightScale* _rateButton = nullptr;
};
