#pragma once
// The saved state of one planet: its population and waiting refugees, its gold production and the
// fractions carried between steps, its colonisation progress and star rewards, and the rocket that
// stands on it (head, upgrade level, people on board). Members named like their save keys are the
// saved ones. Nothing here saves; callers save PlanetManageData (and UserPropertyData for gold).

#include <rapidjson/document.h>

#include <cstdint>
#include <vector>

#include "Data/PlanetInfo.h"
#include "Data/RocketHeadInfo.h"
#include "Data/RocketUpgradeInfo.h"
#include "State/PiecesCollector.h"
#include "engine/base/Ref.h"

class PlanetData : public e2d::Ref {
  public:
    // Until this time gold production counts double; saved by PlanetManageData.
    static inline uint32_t multipleFinishTime = 0;

    static constexpr int64_t kRefugeeCap = 10;
    static constexpr int64_t kAdsSeats = 30;
    static constexpr uint32_t kDefaultRocketId = 1007;

    explicit PlanetData(int32_t id);
    ~PlanetData() override = default;

    // Queries.
    bool isColonized() const { return colonize.completed; }
    bool isLaunchable() const;
    bool isFind() const;
    int64_t getCurrentSeats() const;
    bool isRocketFull() const;
    bool isRocketUpgradeMax() const;
    bool isAbleToUpgradeRocket() const;
    static int64_t getPeoplePrice(int64_t n);
    int64_t getFillRocketPrice() const { return getPeoplePrice(peopleRocket); }
    bool isAbleToFillRocket() const;
    int64_t getTrueHourProduction() const;

    // Changes.
    void fillRocketOnce();
    void forceRemoveRocketPeople();
    void doRocketUpgrade();
    void doSeatsUpgradeAds() { _adsSeats += kAdsSeats; }
    // A new launch layer starts without the seats of the last one's videos.
    void resetAdsSeats() { _adsSeats = 0; }
    void updateRocketSkin(int32_t rocketId);
    void peopleLaunch();
    void doColonize(int64_t people);
    // Gives at most one due star reward, then saves every collection and the player.
    void getStarPeopleReward();
    void restartGoldProduction();
    int64_t harvestGoldProduction(int64_t multiple);
    void updateGoldProduction(uint32_t now);
    void updatePopleProduction(uint32_t now);
    void addPeople(int64_t n) { people += n; }

    virtual void loadDataFromJson(const rapidjson::Value& object);
    virtual void writeDataToJson(rapidjson::Value& object,
                                 rapidjson::Document::AllocatorType& allocator) const;

    PlanetInfo* getInfo() const { return _info.get(); }
    PlanetInfo* getSkinInfo() const { return _skin.get(); }
    void setSkinInfo(PlanetInfo* skin);
    RocketHeadInfo* getRocketInfo() const { return _rocket.get(); }
    RocketUpgradeInfo* getUpgradeInfo() const { return _upgrade.get(); }
    int32_t getType() const { return _info ? _info->type : 0; }
    int64_t getAdsSeats() const { return _adsSeats; }
    int64_t getOfflineRescue() const { return _offlineRescue; }
    void addOfflineRescue(int64_t n) { _offlineRescue += n; }
    void clearOfflineRescue() { _offlineRescue = 0; }
    bool isFoundInSave() const { return _foundInSave; }

    std::vector<int32_t> satelliteID;
    int32_t id;
    int32_t skinId;
    bool rocketBought = false;
    int64_t people = 0;
    int64_t refugee = 0;
    int64_t peopleRocket = 1;
    PiecesCollector colonize;
    int32_t rocketUpgradeId = 1000;
    int32_t rocketId = kDefaultRocketId;
    int64_t goldProduction = 0;
    uint32_t productionTime = 0;
    double goldDeviation = 0.0;
    int64_t add_gold_pro = 0;
    int64_t add_gold_number = 0;
    double people_Deviation = 0.0;
    uint32_t people_productionTime = 0;
    int64_t add_people_number = 0;
    int64_t add_seats_number = 0;
    int64_t _people_colonize = 0;
    int32_t _reward_index = 0;

  private:
    void lookUpRows();

    e2d::RefPtr<PlanetInfo> _info;
    e2d::RefPtr<PlanetInfo> _skin;
    e2d::RefPtr<RocketHeadInfo> _rocket;
    e2d::RefPtr<RocketUpgradeInfo> _upgrade;
    int64_t _adsSeats = 0;
    int64_t _offlineRescue = 0;
    bool _foundInSave = false;
};
