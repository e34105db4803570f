#pragma once
// One upgrade level of a planet's rocket; levels chain through "next" up to a last one.

#include "Data/DataPool.h"

class RocketUpgradeInfo : public DataUnit {
  public:
    bool readRow(const rapidjson::Value& row);
    bool isMaximum() const { return next < 0; }

    int32_t level = 0;
    int32_t next = -1;
    int64_t price = 0;
    int64_t bodys = 0;
};

class RocketUpgradePool : public DataPool<RocketUpgradeInfo> {
    DATA_POOL_SINGLETON(RocketUpgradePool)

  public:
    static constexpr const char* kTableName = "RocketUpgradeInfo";
    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;

  private:
    RocketUpgradePool() { preloadStaticData(kTableName); }
};
