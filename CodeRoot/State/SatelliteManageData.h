#pragma once
// Every satellite of the satellite table with the player's levels and pieces, saved as
// "SatelliteManage". Satellites of the video type gain a piece after each completed rewarded video.

#include <map>
#include <vector>

#include "State/SatelliteData.h"
#include "State/SavingData.h"

class SatelliteManageData : public SavingData {
  public:
    static SatelliteManageData* getInstance();
    static void destroyInstance();

    void init() override;
    void loadDataFromJson(const rapidjson::Value& value) override;
    void writeDataToJson(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;

    SatelliteData* getSatelliteData(int32_t id) const;
    SatelliteData* getSatelliteData(const SatelliteInfo* row) const {
        return row ? getSatelliteData(row->id) : nullptr;
    }
    void addPieces(const SatelliteInfo* row, int64_t n);
    void addAdsPieces();
    SatelliteData* getSatelliteByPlanetId(int32_t planetId) const;
    // At the last level, then collected, then not collected; each group by ascending id.
    void getIdsByCollected(std::vector<int32_t>& out) const;

    const std::map<int32_t, e2d::RefPtr<SatelliteData>>& getSatellites() const { return _satellites; }
    const std::vector<int32_t>& getVideoList() const { return _videoList; }

  private:
    SatelliteManageData();
    std::map<int32_t, e2d::RefPtr<SatelliteData>> _satellites;
    std::vector<int32_t> _videoList;
};
