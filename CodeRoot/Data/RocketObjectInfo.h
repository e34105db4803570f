#pragma once
// One visual and physical part of a rocket: its pictures, its height in the stack and its physics
// body, copied from the body-definition file of a rocket head that uses it (the last such head
// loaded wins; a part no head names has an empty body).

#include <string>

#include "Data/DataPool.h"
#include "engine/base/Value.h"

class RocketObjectInfo : public DataUnit {
  public:
    bool readRow(const rapidjson::Value& row);
    // Copies the entry named b2BodyName of a "bodies" map; an absent entry gives an empty body.
    void loadBodyData(const e2d::ValueMap& bodies);
    const e2d::ValueMap& getBodyData() const { return bodyData; }

    std::string frameMain;
    std::string frameSpout;
    int32_t heightMain = 0;
    std::string b2BodyName;
    e2d::ValueMap bodyData;
};

class RocketObjectPool : public DataPool<RocketObjectInfo> {
    DATA_POOL_SINGLETON(RocketObjectPool)

  public:
    static constexpr const char* kTableName = "RocketObjectInfo";
    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;

  private:
    RocketObjectPool() { preloadStaticData(kTableName); }
};
