#pragma once
// One rocket the player can own: its head part, its stages in firing order and its seats. Loading a
// head also gives its parts their physics bodies from the head's body-definition file.

#include <string>
#include <vector>

#include "Data/DataPool.h"
#include "Data/RocketBodyInfo.h"
#include "Data/RocketObjectInfo.h"

class RocketHeadInfo : public DataUnit {
  public:
    enum RocketType : int32_t { Normal = 0, VideoPieces = 1 };

    bool readRow(const rapidjson::Value& row);

    std::string getIconList() const { return "Texture/icon/rocket/list/" + key + ".pvr.ccz"; }
    std::string getTextName() const { return "rocket/name/" + key; }
    // Head seats plus those of the first `bodies` stages; a negative count takes every stage.
    int64_t getSeats(int64_t bodies) const;
    int64_t getMaxSeats() const { return getSeats(-1); }
    size_t getBodyCount() const { return bodies.size(); }

    std::string key;
    int32_t type = 0;
    std::string b2MapPath;
    int32_t objectInfoId = -1;
    e2d::RefPtr<RocketObjectInfo> objectInfo;
    int32_t defaultSize = 0;
    int32_t pieceNumber = 0;
    int32_t pieceWeight = 0;
    int64_t seats = 0;
    std::vector<int32_t> bodyLists;                   // as written, unknown ids included
    std::vector<e2d::RefPtr<RocketBodyInfo>> bodies;  // the known stages, in order
    bool bodiesFileLoaded = false;

  private:
    void loadBodies();
};

class RocketHeadPool : public DataPool<RocketHeadInfo> {
    DATA_POOL_SINGLETON(RocketHeadPool)

  public:
    static constexpr const char* kTableName = "RocketHeadInfo";
    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;
    void getIdsByType(std::vector<int32_t>& out, int32_t type) const;

  private:
    RocketHeadPool() { preloadStaticData(kTableName); }
};
