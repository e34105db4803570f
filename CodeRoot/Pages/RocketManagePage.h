#pragma once
// The rocket collection: every rocket in pages of nine cards, owned ones first. The card of the
// rocket the current planet launches is marked in use; choosing another owned rocket and pressing
// select puts it on the launch pad (the people on board go back); rockets still being collected show
// their pieces, and those sold for diamonds can be bought.

#include <cstdint>
#include <vector>

#include "Pages/CollectionPage.h"
#include "Pages/CollectionParts.h"

class ItemButtonLightScale;
class RocketData;
class RocketManagePage;
class ShiningSprite;
class SmartLabel;

class RocketSelectUnit : public e2d::Node {
  public:
    static RocketSelectUnit* create(int32_t id, RocketManagePage* page, const e2d::Node* window);
    bool init(int32_t id, RocketManagePage* page, const e2d::Node* window);
    // Shows the rocket (0: an empty, locked slot).
    void setDatas(int32_t id);
    int32_t getUnitID() const { return _id; }
    RocketData* getRocketData() const { return _data; }
    void selectUnit();
    void unselectUnit();
    void changeSelectState();
    void usedUnit();
    void unusedUnit();

    bool isUsed() const;
    bool isSelected() const;
    ItemButtonLightScale* getButton() const { return _card.button; }
    e2d::Node* getProgressNode() const { return _progress; }
    SmartLabel* getNameLabel() const { return _name; }

  private:
    using e2d::Node::init;
    int32_t _id = 0;
    RocketData* _data = nullptr;
    RocketManagePage* _page = nullptr;  // the page holding the card
    collection_parts::Card _card;
    e2d::Node* _details = nullptr;
    e2d::Node* _progress = nullptr;
    SmartLabel* _name = nullptr;
};

class RocketManagePage : public CollectionPage<RocketManagePage, RocketSelectUnit> {
  public:
    static RocketManagePage* create();
    // The open rocket page, or nullptr.
    static RocketManagePage* getInstance() { return m_rocket_manage_page; }

    RocketManagePage();
    ~RocketManagePage() override;

    bool init() override;
    // The next pager page: nine cards of the next nine rockets.
    ItemScrollUnit* createRacketUnit() { return createCardPage(); }
    void changeRocketPage(int page);
    void setLastSelectUnit(RocketSelectUnit* unit);
    void changeRocket();
    void buyRocket();
    void showSelectSuccessTip();

    ItemButtonLightScale* getSelectButton() const { return _selectButton; }
    ItemButtonLightScale* getBuyButton() const { return _buyButton; }
    SmartLabel* getPriceLabel() const { return _priceLabel; }
    int32_t inUseRocketId() const;

  private:
    static RocketManagePage* m_rocket_manage_page;

    ItemButtonLightScale* _buyButton = nullptr;
    SmartLabel* _priceLabel = nullptr;
};
