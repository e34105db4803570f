#pragma once
// The diamond shop: one free diamond for each rewarded video, up to the day's allowance; the button
// locks once the allowance is spent and opens again with the next day's roll-over.

#include "Pages/PageBase.h"

class ItemButtonLightScale;

class ShopPage : public PageBase {
  public:
    static ShopPage* create();

    bool init() override;
    // The free-diamond button: the prompt of "Free Diamond", then one diamond.
    void addFreeDiamond();
    // One diamond from the day's allowance, when some is left.
    void grantFreeDiamond();
    void upDateBtnState();
    // The prize on a light for 1.6 s, the page blocked meanwhile.
    void showBuySuccessTip(int item, int number);

    ItemButtonLightScale* getFreeButton() const { return _freeButton; }

  private:
    ItemButtonLightScale* _freeButton = nullptr;
};

// The success panel of the two shops: the prize card on a turning light over a dimmed screen, popping
// in, fading out after 1.6 s in 0.5 s; then `done` runs and the panel goes.
void showShopSuccessPanel(e2d::Node* card, std::function<void()> done);
