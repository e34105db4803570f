#pragma once
// The wheel: eight prizes drawn from weighted rows (a row may supply several). Rows found with
// nothing left to give are excluded for the life of the pool.

#include <optional>
#include <string>
#include <vector>

#include "Data/DataPool.h"
#include "Data/RewardType.h"

struct TurntableRewardUnit {
    int32_t type = 0;
    int32_t id = 0;
    int32_t amount = 0;
    int32_t weight = 0;
    // Applies the prize, refreshes the gold and diamond views and saves what it can change.
    void upDate() const;
};

class TurntableInfo : public DataUnit {
  public:
    bool readRow(const rapidjson::Value& row);
    std::optional<TurntableRewardUnit> getRandomReward() const;

    int32_t weight = 0;
    std::string prize;
    std::vector<TurntableRewardUnit> prizes;
};

class TurntablePool : public DataPool<TurntableInfo> {
    DATA_POOL_SINGLETON(TurntablePool)

  public:
    static constexpr const char* kTableName = "TurntableInfo";
    static constexpr size_t kPrizeCount = 8;

    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;

    // Draws the eight prizes (not applied). Fewer when no row can pay at all.
    void setTurntableReward();
    std::optional<TurntableRewardUnit> getTurntableReward();

    const std::vector<TurntableRewardUnit>& getRewards() const { return _rewards; }
    const std::vector<int32_t>& getExcludedRows() const { return _excludedRows; }

  private:
    TurntablePool() { preloadStaticData(kTableName); }
    std::vector<int32_t> _excludedRows;
    std::vector<TurntableRewardUnit> _rewards;
};
