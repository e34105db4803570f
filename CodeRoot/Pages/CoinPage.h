#pragma once
// The gold shop: six offers of gold for diamonds. An offer asks to be confirmed; a purchase shows its
// gold on a light and the cards are built again, so that their locks follow the diamonds left.

#include <cstdint>

#include "Pages/PageBase.h"

class CoinShopInfo;
class ItemButtonLight;
class ShiningS9Sprite;
class SmartLabel;

class CoinUnit : public e2d::Node {
  public:
    static CoinUnit* create();
    bool init() override;
    // Fills the card from the offer at that position; an offer that does not exist is hidden and locked.
    void setData(int index);
    // The confirmation page over the shop, which stays blocked until it is answered.
    void OkOrNoBuy();
    void buyGold();
    void showBuySuccessTip();

    int getIndex() const { return _index; }
    int64_t getPrice() const { return _price; }
    ItemButtonLight* getCard() const { return _card; }
    // The confirmation page while it is open.
    PageBase* getConfirmation() const { return _confirmation; }

  private:
    int _index = -1;
    int64_t _price = 0;
    int64_t _gold = 0;
    std::string _picture;
    ItemButtonLight* _card = nullptr;
    PageBase* _confirmation = nullptr;  // in the running scene while open
};

class CoinPage : public PageBase {
  public:
    static constexpr int kOffers = 6;
    // The open coin shop, or nullptr.
    static CoinPage* instance;

    static CoinPage* create();
    CoinPage();
    ~CoinPage() override;

    bool init() override;
    // Builds the six cards again.
    void updataList();

    CoinUnit* getUnit(int index) const;

  private:
    ShiningS9Sprite* _grid = nullptr;
};
