#pragma once
// The satellite collection: every satellite in pages of nine cards, complete ones first. Each card
// tells whether its satellite is free, serves another planet or serves this one; connecting a chosen
// satellite to the current planet sends the one that served here to the chosen one's old planet.

#include <cstdint>
#include <vector>

#include "Pages/CollectionParts.h"
#include "Pages/PageBase.h"

class ItemButtonLightScale;
class SatelliteData;
class SatelliteManagePage;
class ShiningSprite;
class SmartLabel;

class SatelliteSelectUnit : public e2d::Node {
  public:
    enum State : int { kFree = 0, kElsewhere = 1, kHere = 2 };

    static SatelliteSelectUnit* create(int32_t id, SatelliteManagePage* page, const e2d::Node* window);
    bool init(int32_t id, SatelliteManagePage* page, const e2d::Node* window);
    void setDatas(int32_t id);
    int32_t getUnitID() const { return _id; }
    SatelliteData* getSatelliteData() const { return _data; }
    void selectUnit();
    void unselectUnit();
    void changeSelectState();
    // Connected to the current planet.
    void usedUnit();
    // Takes the state and the planet it now serves.
    void unusedUnit(int state, int32_t planet);
    void updateState();
    int getState() const { return _state; }

    bool isUsed() const;
    bool isSelected() const;
    ItemButtonLightScale* getButton() const { return _card.button; }
    SmartLabel* getCountLabel() const { return _count; }
    e2d::Node* getProgressNode() const { return _progress; }

  private:
    using e2d::Node::init;
    int32_t _id = 0;
    SatelliteData* _data = nullptr;
    SatelliteManagePage* _page = nullptr;
    collection_parts::Card _card;
    ShiningSprite* _stateMark = nullptr;
    e2d::Node* _details = nullptr;
    e2d::Node* _progress = nullptr;
    SmartLabel* _count = nullptr;
    int _state = kFree;
};

class SatelliteManagePage : public PageBase {
  public:
    static SatelliteManagePage* create();
    static SatelliteManagePage* getInstance() { return m_satellite_manage_page; }

    SatelliteManagePage();
    ~SatelliteManagePage() override;

    bool init() override;
    ItemScrollUnit* createSatelliteUnit();
    void changeSatellitePage(int page);
    void setLastSelectUnit(SatelliteSelectUnit* unit);
    SatelliteSelectUnit* getLastSelectUnit() const { return _selected; }
    void setLastUsedUnit(SatelliteSelectUnit* unit) { _used = unit; }
    SatelliteSelectUnit* getLastUsedUnit() const { return _used; }
    void unlockBtnSelect();
    void changeSatellite();
    void showSelectSuccessTip();
    void upDateSatelliteIllustrate();

    void forgetUnit(SatelliteSelectUnit* unit);
    SatelliteSelectUnit* findUnit(int32_t id) const;
    static int32_t currentPlanetId();
    const std::vector<int32_t>& getIds() const { return _ids; }
    int getPageCount() const { return _pager.pages; }
    ItemButtonLightScale* getConnectButton() const { return _selectButton; }
    e2d::Node* getUsedMarker() const { return _usedMarker; }
    e2d::Node* getTipNode() const { return _tipNode; }
    SmartLabel* getTipLabel() const { return _tipLabel; }
    SmartLabel* getNameLabel() const { return _nameLabel; }
    SmartLabel* getDescribeLabel() const { return _describeLabel; }

  private:
    void fillPage(ItemScrollUnit* unit, int page);

    static SatelliteManagePage* m_satellite_manage_page;

    SatelliteSelectUnit* _selected = nullptr;
    SatelliteSelectUnit* _used = nullptr;
    std::vector<int32_t> _ids;
    int _pagesCreated = 0;
    collection_parts::Pager _pager;
    ItemButtonLightScale* _selectButton = nullptr;
    e2d::Node* _usedMarker = nullptr;
    e2d::Node* _tipNode = nullptr;
    SmartLabel* _tipLabel = nullptr;
    SmartLabel* _nameLabel = nullptr;
    SmartLabel* _describeLabel = nullptr;
};
