#pragma once
// The idle economy, saved as "PlanetManage": one PlanetData per planet row, the current planet, the
// per-second production and refugee step, the boosts (double output, auto-rescue) and the offline
// income. The play scene calls updateTimeLogic() once a second; a long absence is caught up in the
// first call, exactly as if every missed second had run. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Data/WeightFilter.h"
#include "State/PlanetData.h"
#include "State/SavingData.h"

namespace e2d {
class Node;
}

class PlanetManageData : public SavingData {
  public:
    using PeopleCallback = std::function<void(int64_t)>;

    static constexpr int32_t kHomePlanetId = 1000;
    static constexpr uint32_t kDoubleSeconds = 28800;
    static constexpr uint32_t kAutoRescueStep = 14400;
    static constexpr uint32_t kAutoRescueMax = 28800;

    static PlanetManageData* getInstance();
    static void destroyInstance();
    static bool hasInstance();

    void init() override;
    void loadDataFromJson(const rapidjson::Value& value) override;
    void writeDataToJson(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;

    void updateTimeLogic();
    void updateRefugeeNumber(uint32_t now);

    // Planets.
    PlanetData* getPlanetData(int32_t id) const;
    PlanetData* getPlanetData(const PlanetInfo* row) const { return row ? getPlanetData(row->id) : nullptr; }
    PlanetData* getCurrentPlanet() const { return _current; }
    PlanetData* getLastLaunchPlanet() const { return _lastLaunch; }
    void updateLandingPlanet(size_t index);
    void landToLaunch();
    void backToLastLaunch();
    void refreahLastLaunch() { _lastLaunch = _current; }
    int32_t getColonizePlanets() const;
    int32_t getMaxPlanetID() const;
    const std::map<int32_t, e2d::RefPtr<PlanetData>>& getPlanets() const { return _planets; }

    // Gold and people.
    int64_t getGoldProduction() const;
    int64_t getRefugeeNumber() const;
    int64_t getRefugeeNumberDouble() const;
    int64_t getLaunchReward(int64_t multiple);
    void refreashPeopleView();
    void insertPeopleCallback(e2d::Node* node, PeopleCallback callback);
    void removePeopleCallback(e2d::Node* node);
    void updateFilterRefugee();
    const WeightFilter<PlanetData>& getRefugeeFilter() const { return _refugeeFilter; }

    // Boosts.
    void refreshMultipleTime();
    std::string getRestMultipleTime() const;
    void refreshAutoRescueTime();
    std::string getRestAutoRescueTime();
    int32_t getRestAutoRescuePeople() const { return autoRescueCount; }

    // Offline flags.
    bool isFirstLaunch() const { return _firstLaunch; }
    bool isOffline() const { return _offline; }
    void closeFirstLaunch() { _firstLaunch = _offline = false; }
    void recoveryDoubleTime() { _firstLaunch = _offline = true; }

    void duplicateSkin();
    // Gives each listed planet the look of a randomly drawn other one of the list (pairs swap).
    static void shuffleSkins(const std::vector<PlanetData*>& planets);

    // The people leaderboard's identifier (a build setting).
    static void setPeopleBoardId(const std::string& id) { peopleBoardId() = id; }
    static const std::string& getPeopleBoardId() { return peopleBoardId(); }

    int32_t autoRescueCount = 0;
    int32_t landingPlanet = kHomePlanetId;
    uint32_t refugeeLastTime = 0;
    uint32_t autoRescueFinishTime = 0;

  private:
    PlanetManageData();
    static std::string& peopleBoardId();

    std::map<int32_t, e2d::RefPtr<PlanetData>> _planets;
    PlanetData* _current = nullptr;
    PlanetData* _lastLaunch = nullptr;
    WeightFilter<PlanetData> _refugeeFilter;
    std::map<e2d::Node*, PeopleCallback> _peopleCallbacks;
    bool _firstLaunch = true;
    bool _offline = true;
};
