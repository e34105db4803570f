#pragma once
// The chest: each row is a weighted list of prizes; one chest pays three prizes from three
// different rows, applied and saved at once.

#include <optional>
#include <string>
#include <vector>

#include "Data/DataPool.h"
#include "Data/RewardType.h"

struct ChestRewardUnit {
    int32_t type = 0;
    int32_t id = 0;
    int32_t amount = 0;
    int32_t weight = 0;
    // Applies the prize (people go to the current planet); does not save.
    void upDate() const;
};

class ChestInfo : public DataUnit {
  public:
    bool readRow(const rapidjson::Value& row);
    // One weighted pick among the prizes that can still be given.
    std::optional<ChestRewardUnit> getRandomReward() const;

    int32_t weight = 0;
    std::string prize;
    std::vector<ChestRewardUnit> prizes;
};

class ChestPool : public DataPool<ChestInfo> {
    DATA_POOL_SINGLETON(ChestPool)

  public:
    static constexpr const char* kTableName = "ChestInfo";
    static constexpr size_t kPrizeCount = 3;

    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;

    // Draws, applies and saves the three prizes. Fewer than three when the rows run out of payable
    // prizes (content that can always pay never does).
    void setChestReward();
    std::optional<ChestRewardUnit> getChestReward();

    const std::vector<ChestRewardUnit>& getRewards() const { return _rewards; }
    const std::vector<int32_t>& getUsedRows() const { return _usedRows; }

  private:
    ChestPool() { preloadStaticData(kTableName); }
    std::vector<int32_t> _usedRows;
    std::vector<ChestRewardUnit> _rewards;
};
