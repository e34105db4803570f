#pragma once
// Every rocket of the rocket table with the player's pieces, saved as "RocketManage". Each table row
// always has an object, whether or not the save knew it; save entries of unknown rockets are dropped.

#include <map>
#include <vector>

#include "State/RocketData.h"
#include "State/SavingData.h"

class RocketManageData : public SavingData {
  public:
    static RocketManageData* getInstance();
    static void destroyInstance();

    void init() override;
    void loadDataFromJson(const rapidjson::Value& value) override;
    void writeDataToJson(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;

    RocketData* getRocketData(int32_t id) const;
    RocketData* getRocketData(const RocketHeadInfo* row) const {
        return row ? getRocketData(row->id) : nullptr;
    }
    // Gives n pieces to that rocket; nothing for an unknown one. The caller saves.
    void addPieces(const RocketHeadInfo* row, int64_t n);
    // Owned rockets first, then the others; each group by maximum seats, ascending.
    void getIdsByCollected(std::vector<int32_t>& out) const;

    int32_t selectedId = 0;
    const std::map<int32_t, e2d::RefPtr<RocketData>>& getRockets() const { return _rockets; }

  private:
    RocketManageData();
    std::map<int32_t, e2d::RefPtr<RocketData>> _rockets;
};
