#pragma once
// The player's progress on one rocket of the rocket table: pieces collected towards owning it.

#include <rapidjson/document.h>

#include "Data/RocketHeadInfo.h"
#include "State/PiecesCollector.h"
#include "engine/base/Ref.h"

class RocketData : public e2d::Ref {
  public:
    // A rocket was completed since the launch preparation last cleared the flag; saved by the manager.
    static inline bool haveNew = false;

    explicit RocketData(RocketHeadInfo* info);
    ~RocketData() override = default;

    bool isCollected() const { return _pieces.completed; }
    bool isCollectedMax() const { return _pieces.completed; }
    // Adds pieces; returns those beyond the need.
    int64_t getPieces(int64_t n);

    virtual void loadDataFromJson(const rapidjson::Value& object);
    virtual void writeDataToJson(rapidjson::Value& object,
                                 rapidjson::Document::AllocatorType& allocator) const;

    int32_t getId() const { return _id; }
    RocketHeadInfo* getInfo() const { return _info.get(); }
    const PiecesCollector& getCollector() const { return _pieces; }

  private:
    int32_t _id;
    e2d::RefPtr<RocketHeadInfo> _info;
    PiecesCollector _pieces;
};
