#pragma once
// One rocket stage: the part it is drawn with, its thrust, burn time and the seats it adds.

#include "Data/DataPool.h"
#include "Data/RocketObjectInfo.h"

class RocketBodyInfo : public DataUnit {
  public:
    bool readRow(const rapidjson::Value& row);

    int32_t objectInfoId = -1;
    e2d::RefPtr<RocketObjectInfo> objectInfo;  // none when the id is unknown
    float pushPower = 0.0f;
    float pushTime = 0.0f;
    int64_t seats = 0;
};

class RocketBodyPool : public DataPool<RocketBodyInfo> {
    DATA_POOL_SINGLETON(RocketBodyPool)

  public:
    static constexpr const char* kTableName = "RocketBodyInfo";
    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;

  private:
    RocketBodyPool() { preloadStaticData(kTableName); }
};
