#pragma once
// The rocket collection: every rocket in pages of nine cards, owned ones first. The card of the
// rocket the current planet launches is marked in use; choosing another owned rocket and pressing
// select puts it on the launch pad (the people on board go back); rockets still being collected show
// their pieces, and those sold for diamonds can be bought.

#include <cstdint>
#include <vector>

#include "Pages/CollectionParts.h"
#include "Pages/PageBase.h"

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

class RocketManagePage : public PageBase {
  public:
    static RocketManagePage* create();
    // The open rocket page, or nullptr.
    static RocketManagePage* getInstance() { return m_rocket_manage_page; }

    RocketManagePage();
    ~RocketManagePage() override;

    bool init() override;
    // The next pager page: nine cards of the next nine rockets.
    ItemScrollUnit* createRacketUnit();
    void changeRocketPage(int page);
    void setLastSelectUnit(RocketSelectUnit* unit);
    RocketSelectUnit* getLastSelectUnit() const { return _selected; }
    void setLastUsedUnit(RocketSelectUnit* unit) { _used = unit; }
    RocketSelectUnit* getLastUsedUnit() const { return _used; }
    void unlockBtnSelect();
    void changeRocket();
    void buyRocket();
    void showSelectSuccessTip();

    // The cards are being taken away (a page refilled): forget them if they are the selected or used one.
    void forgetUnit(RocketSelectUnit* unit);
    const std::vector<int32_t>& getIds() const { return _ids; }
    int getPageCount() const { return _pager.pages; }
    const collection_parts::Pager& getPager() const { return _pager; }
    ItemButtonLightScale* getSelectButton() const { return _selectButton; }
    ItemButtonLightScale* getBuyButton() const { return _buyButton; }
    SmartLabel* getPriceLabel() const { return _priceLabel; }
    e2d::Node* getUsedMarker() const { return _usedMarker; }
    e2d::Node* getTipNode() const { return _tipNode; }
    SmartLabel* getTipLabel() const { return _tipLabel; }
    // The card showing that rocket on a page that exists now, or nullptr.
    RocketSelectUnit* findUnit(int32_t id) const;
    int32_t inUseRocketId() const;

  private:
    void fillPage(ItemScrollUnit* unit, int page);

    static RocketManagePage* m_rocket_manage_page;

    RocketSelectUnit* _selected = nullptr;
    RocketSelectUnit* _used = nullptr;
    std::vector<int32_t> _ids;
    int _pagesCreated = 0;
    collection_parts::Pager _pager;
    ItemButtonLightScale* _selectButton = nullptr;
    ItemButtonLightScale* _buyButton = nullptr;
    SmartLabel* _priceLabel = nullptr;
    e2d::Node* _usedMarker = nullptr;
    e2d::Node* _tipNode = nullptr;
    SmartLabel* _tipLabel = nullptr;
};
