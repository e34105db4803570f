/*
 * Keeps the player's balances and chest time in one instance, created and loaded on first use.
 * Setters and adders change memory only, so a change outlives the instance only once the inherited
 * saveData has run. After destroyInstance, the next getInstance starts from the stored state
 * again.
 */
#pragma once
// Stand-in for the player's properties until the storage folder lands: gold, diamonds, the chest
// time and the two view refreshes, saved under "UserProperty".

#include <cstdint>
#include <functional>
#include <map>

#include "State/SavingData.h"
#include "engine/base/Clock.h"

class UserPropertyData : public SavingData {
  public:
    static UserPropertyData* getInstance() {
        if (!instance()) instance() = new UserPropertyData();
        return instance();
    }
    static void destroyInstance() {
        delete instance();
        instance() = nullptr;
    }

    int64_t getGold() const { return _gold; }
    void setGold(int64_t gold) { _gold = gold; }
    // A negative amount spends: 3000 plus -500 leaves 2500.
    void addGold(int64_t amount) { _gold += amount; }
    int64_t getDiamond() const { return _diamond; }
    void setDiamond(int64_t diamond) { _diamond = diamond; }
    void addDiamond(int64_t amount) { _diamond += amount; }
    int32_t getChestLastTime() const { return _chestLastTime; }
    void updateChestTime() { _chestLastTime = static_cast<int32_t>(e2d::Clock::wallSeconds()); }

    void refreashGoldView() {}
    void refreshDiamondView() {}

    void init() override {
        _gold = 3000;
        _diamond = 0;
        _chestLastTime = 0;
    }
    void loadDataFromJson(const rapidjson::Value& value) override {
        // A missing or non-integer value keeps what init set, so gold stored as text loads as
        // 3000.
        if (value.HasMember("gold") && value["gold"].IsInt64()) _gold = value["gold"].GetInt64();
        if (value.HasMember("diamond") && value["diamond"].IsInt64()) _diamond = value["diamond"].GetInt64();
        if (value.HasMember("chest_last_time") && value["chest_last_time"].IsInt64())
            _chestLastTime = static_cast<int32_t>(value["chest_last_time"].GetInt64());
    }
    void writeDataToJson(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override {
        value.AddMember("gold", _gold, allocator);
        value.AddMember("diamond", _diamond, allocator);
        value.AddMember("chest_last_time", _chestLastTime, allocator);
    }

  private:
    UserPropertyData() {
        _saveName = "UserProperty";
        // Needs _saveName set first. The virtual calls inside reach this class's overrides, since
        // its own constructor is running.
        loadData();
    }
    // Returns a reference so that getInstance and destroyInstance can reassign the one static
    // pointer.
    static UserPropertyData*& instance() {
        static UserPropertyData* p = nullptr;
        return p;
    }
    int64_t _gold = 0;
    int64_t _diamond = 0;
    int32_t _chestLastTime = 0;
};
