#pragma once
// The daily sign-in reward: row n is given on the n-th day signed in, every prize of it.

#include <string>
#include <vector>

#include "Data/DataPool.h"
#include "Data/RewardType.h"

struct DailyRewardUnitData {
    int32_t type = 0;
    int32_t id = 0;
    int32_t amount = 0;
    // Applies the prize (people prizes change nothing here); does not save.
    void upDate() const;
};

class DailyRewardInfo : public DataUnit {
  public:
    bool readRow(const rapidjson::Value& row);

    std::string prize;
    std::vector<DailyRewardUnitData> prizes;
};

class DailyRewardPool : public DataPool<DailyRewardInfo> {
    DATA_POOL_SINGLETON(DailyRewardPool)

  public:
    static constexpr const char* kTableName = "DailyRewardInfo";
    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;

  private:
    DailyRewardPool() { preloadStaticData(kTableName); }
};
