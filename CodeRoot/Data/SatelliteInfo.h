/*
 * Holds the satellite table in memory and derives resource paths and text keys from a row's key.
 * The pool's private constructor starts the loading of the table, and readRow then fills the rows.
 */
#pragma once
// One satellite: its look and the pieces each of its levels needs (the entry count is the number of
// levels).

#include <string>
#include <vector>

#include "Data/DataPool.h"

class SatelliteInfo : public DataUnit {
  public:
    enum SatelliteType : int32_t { Normal = 0, VideoPieces = 1 };

    bool readRow(const rapidjson::Value& row);

    std::string getSpineKey() const { return "satellite/default/" + key; }
    std::string getIconList() const { return "Texture/icon/satellite/list/" + key + ".pvr.ccz"; }
    std::string getTextName() const { return "satellite/name/" + key; }
    std::string getDescribeKey() const { return "satellite/describe/" + key; }
    size_t getLevelCount() const { return pieceNumber.size(); }

    // A template, so this header needs no animation header; a type with a matching addAnimation
    // will do. Null is ignored.
    template <class Animation>
    void playSpineNormal(Animation* animation) const {
        if (animation) animation->addAnimation(0, spineNormal, true, 0.0f);
    }

    std::string key;
    int32_t type = 0;
    int32_t pieceWeight = 0;
    std::vector<int32_t> pieceNumber;
    // Stays in force when the row has no usable "spineNormal" text.
    std::string spineNormal = "daiji";
};

class SatellitePool : public DataPool<SatelliteInfo> {
    DATA_POOL_SINGLETON(SatellitePool)

  public:
    static constexpr const char* kTableName = "SatelliteInfo";
    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;

  private:
    SatellitePool() { preloadStaticData(kTableName); }
};
