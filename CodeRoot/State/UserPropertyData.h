#pragma once
// The player's properties: gold, diamonds, daily sign-in, the chest timer, the tutorial step, the
// free-diamond allowance and the per-day action counters, saved as "UserProperty".
//
// Creating the instance loads the save file and, on the first start of a new day, reports each
// per-day counter to the statistics service, zeroes it, restores the free-diamond allowance and
// saves. Changes of gold and diamonds are saved and shown by the caller (saveData() and the matching
// refresh); the per-day counters save themselves. Main thread only.

#include <cstdint>

#include "State/PropertyRefresh.h"
#include "State/SavingData.h"

class UserPropertyData : public SavingData {
  public:
    // The per-day counters, in the order they are reported.
    enum DailyCounter : int {
        kBuildRocket = 0,
        kUpgradeRocket,
        kForceLand,
        kLeaderPressP,
        kLeaderPressF,
        kChangeRocket,
        kChangeSatellite,
        kDailyCounterCount
    };

    static constexpr int64_t kDefaultGold = 3000;
    static constexpr int kFreeDiamondsPerDay = 3;
    static constexpr int64_t kChestIntervalSeconds = 600;

    static UserPropertyData* getInstance();
    static void destroyInstance();

    void init() override;
    void loadDataFromJson(const rapidjson::Value& root) override;
    void writeDataToJson(rapidjson::Value& root, rapidjson::Document::AllocatorType& allocator) override;

    // Whole days since the epoch (UTC) on the engine clock.
    static int todayDayNumber();

    // On the first call of a new day: reports and zeroes the per-day counters, restores the
    // free-diamond allowance and saves. Made at creation; the game calls it again when it comes back
    // from the background and when the shop opens, so that a day that begins while it runs counts too.
    void rollOverDay();

    bool needSignToday() const;
    // Counts today's sign-in once; does not save.
    void finishSignToday();
    // More than 600 seconds since the last chest.
    bool haveChest() const;
    // Does not save.
    void updateChestTime();

    void refreashGoldView();
    void refreshDiamondView();
    PropertyRefresh* getGoldRefresh() const { return _goldRefresh; }
    PropertyRefresh* getDiamondRefresh() const { return _diamondRefresh; }

    int64_t getGold() const { return _gold; }
    void setGold(int64_t gold) { _gold = gold; }
    void addGold(int64_t amount) { _gold += amount; }
    int64_t getDiamond() const { return _diamond; }
    void setDiamond(int64_t diamond) { _diamond = diamond; }
    void addDiamond(int64_t amount) { _diamond += amount; }
    int64_t getSignDayPassed() const { return _signDayPassed; }
    void setSignDayPassed(int64_t days) { _signDayPassed = days; }
    void addSignDayPassed(int64_t days) { _signDayPassed += days; }
    int getSignDayLast() const { return _signDayLast; }
    int getFirstLaunchDay() const { return _firstLaunchDay; }
    int getChestLastTime() const { return _chestLastTime; }
    void setChestLastTime(int seconds) { _chestLastTime = seconds; }
    // The tutorial step, 0 to 8; callers save after changing it.
    int getGuide() const { return _guide; }
    void setGuide(int step) { _guide = step; }
    bool isRateReward() const { return _rateReward; }
    void setRateReward(bool granted) { _rateReward = granted; }
    int getFreeDiamondTime() const { return _freeDiamondTime; }
    void setFreeDiamondTime(int left) { _freeDiamondTime = left; }
    int getLastLaunchDay() const { return _lastLaunchDay; }

    int getDailyCount(DailyCounter counter) const;
    // Adds one to today's counter and saves.
    void addDailyCount(DailyCounter counter);
    static const char* dailyCounterKey(DailyCounter counter);
    static const char* dailyCounterEvent(DailyCounter counter);

    UserPropertyData(const UserPropertyData&) = delete;
    UserPropertyData& operator=(const UserPropertyData&) = delete;

  private:
    UserPropertyData();
    ~UserPropertyData() override;

    PropertyRefresh* _goldRefresh = nullptr;
    PropertyRefresh* _diamondRefresh = nullptr;

    int64_t _gold = 0;
    int64_t _diamond = 0;
    int64_t _signDayPassed = 0;
    int _signDayLast = 0;
    int _firstLaunchDay = 0;
    int _chestLastTime = 0;
    int _guide = 0;
    bool _rateReward = false;
    int _freeDiamondTime = 0;
    int _lastLaunchDay = 0;
    int _daily[kDailyCounterCount] = {};
};
