#pragma once
// The satellite collection: every satellite in pages of nine cards, complete ones first. Each card
// tells whether its satellite is free, serves another planet or serves this one; connecting a chosen
// satellite to the current planet sends the one that served here to the chosen one's old planet.

#include <cstdint>
#include <vector>

#include "Pages/CollectionPage.h"
#include "Pages/CollectionParts.h"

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

class SatelliteManagePage : public CollectionPage<SatelliteManagePage, SatelliteSelectUnit> {
  public:
    static SatelliteManagePage* create();
    static SatelliteManagePage* getInstance() { return m_satellite_manage_page; }

    SatelliteManagePage();
    ~SatelliteManagePage() override;

    bool init() override;
    ItemScrollUnit* createSatelliteUnit() { return createCardPage(); }
    void changeSatellitePage(int page);
    void setLastSelectUnit(SatelliteSelectUnit* unit);
    void changeSatellite();
    void showSelectSuccessTip();
    void upDateSatelliteIllustrate();

    static int32_t currentPlanetId();
    ItemButtonLightScale* getConnectButton() const { return _selectButton; }
    SmartLabel* getNameLabel() const { return _nameLabel; }
    SmartLabel* getDescribeLabel() const { return _describeLabel; }

  private:
    static SatelliteManagePage* m_satellite_manage_page;

    SmartLabel* _nameLabel = nullptr;
    SmartLabel* _describeLabel = nullptr;
};
