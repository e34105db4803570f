#pragma once
// The player's progress on one satellite: levels completed, pieces towards the next level and the
// planet it is placed on. Pieces beyond a level flow into the next ones.

#include <rapidjson/document.h>

#include "Data/SatelliteInfo.h"
#include "State/PiecesCollector.h"
#include "engine/base/Ref.h"

class SatelliteData : public e2d::Ref {
  public:
    // A level was completed by a grant since the planet scroller last cleared it; saved by the manager.
    static inline bool haveNew = false;

    explicit SatelliteData(SatelliteInfo* info);
    ~SatelliteData() override = default;

    bool isCollected() const;
    bool isCollectedMax() const;
    // Adds pieces, completing as many levels as they pay for; returns what is left past the last level.
    int64_t getPieces(int64_t n);

    virtual void loadDataFromJson(const rapidjson::Value& object);
    virtual void writeDataToJson(rapidjson::Value& object,
                                 rapidjson::Document::AllocatorType& allocator) const;

    int32_t getId() const { return _id; }
    SatelliteInfo* getInfo() const { return _info.get(); }
    const PiecesCollector& getCollector() const { return _pieces; }
    int32_t getLevel() const { return _level; }
    int32_t getPlanetId() const { return _planetId; }
    void setPlanetId(int32_t planetId) { _planetId = planetId; }

  private:
    int32_t levelCount() const;

    int32_t _id;
    e2d::RefPtr<SatelliteInfo> _info;
    int32_t _planetId = 0;
    int32_t _level = 0;
    PiecesCollector _pieces;
};
