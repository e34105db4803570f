#pragma once
// The flight record, saved as "Flying" (only the best height, "bestRecord"), and the values of the
// flight under way: the people on board, the height, the planet reached, the stones along the way and
// the line that marks the old best height.
//
// The rocket head reports its height every frame through updateLocation(), which keeps the best
// height (never lowering it during a flight), works out the planet reached from the planets' distances
// and calls the flight panel's two callbacks (both do nothing until the panel sets them). The record
// line's nodes are held here and dropped whenever a flight ends or a new one is prepared, so that no
// node of an earlier flight container is ever touched. Main thread only.

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data/RocketHeadInfo.h"
#include "State/SavingData.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/math/Vec2.h"

namespace e2d {
class Node;
class SpriteFrame;
}  // namespace e2d

class FrameResource;

class FlyingData : public SavingData {
  public:
    // (height, height + the launch planet's location, index of the planet reached)
    using LocationCallback = std::function<void(int64_t, int64_t, int64_t)>;
    using RecordCallback = std::function<void(int64_t)>;

    // Above this best height a flight shows the record line, 64 units above the best.
    static constexpr int64_t kRecordLineMinimum = 1024;
    static constexpr float kRecordLineOffset = 64.0f;

    static FlyingData* getInstance();
    static void destroyInstance();

    ~FlyingData() override;
    void loadDataFromJson(const rapidjson::Value& root) override;
    void writeDataToJson(rapidjson::Value& root, rapidjson::Document::AllocatorType& allocator) override;
    void init() override;

    // Resets the flight values, puts up the record line and fills the way with drifting stones (in the
    // flight world and container of RocketFlyCache; without them only the values are reset).
    void prepareLaunch();
    void updateLocation(int64_t height);
    // Removes the record line's nodes.
    void clearBestView();
    // The best height to the flight-height leaderboard.
    void uploadBestScore();

    // One drifting stone along the way: its kind (body and animation 0..3), where it starts (screen
    // units), its speed (metres per second) and its animation's speed.
    struct StonePlacement {
        int kind = 0;
        e2d::Vec2 position;
        b2Vec2 velocity{0.0f, 0.0f};
        float playSpeed = 1.0f;
    };
    using RandomRange = std::function<int32_t(int32_t, int32_t)>;
    // The stones of one flight, drawn with `random` (whole numbers, both ends included).
    static std::vector<StonePlacement> stoneLayout(const RandomRange& random);
    // The stones' body definitions by kind ("0" .. "3"), read once.
    static const e2d::ValueMap& stoneBodies();

    // The index the distances give for a total distance, before the tutorial's cap.
    static int64_t planetIndexForDistance(const std::vector<int32_t>& distances, int64_t distance);

    void setLocationCallback(LocationCallback callback);
    void setRecordCallback(RecordCallback callback);
    void resetCallbacks();

    int64_t getBestRecord() const { return _bestRecord; }
    void setBestRecord(int64_t best) { _bestRecord = best; }
    int64_t getPeopleOnFlight() const { return _peopleOnFlight; }
    void setPeopleOnFlight(int64_t people) { _peopleOnFlight = people; }
    int64_t getCurrentHeight() const { return _currentHeight; }
    int64_t getPlanetReached() const { return _planetReached; }
    int64_t getPlanetBaseDistance() const { return _planetBaseDistance; }
    const std::vector<int32_t>& getPlanetDistances() const { return _planetDistances; }
    bool isRecordBroken() const { return _recordBroken; }
    float getRecordLineHeight() const { return _recordLineHeight; }
    size_t getBestViewCount() const { return _bestViews.size(); }
    RocketHeadInfo* getRocketInfo() const { return _rocketInfo.get(); }
    void setRocketInfo(RocketHeadInfo* row) { _rocketInfo = row; }

    // The flight-height leaderboard's identifier (a build setting).
    static void setFlightBoardId(const std::string& id) { flightBoardId() = id; }
    static const std::string& getFlightBoardId() { return flightBoardId(); }

  private:
    FlyingData();
    static std::string& flightBoardId();
    void placeStones();
    void celebrateRecord();

    int64_t _bestRecord = 0;
    int64_t _peopleOnFlight = 0;
    int64_t _currentHeight = 0;
    int64_t _planetBaseDistance = 0;
    std::vector<int32_t> _planetDistances;
    int64_t _planetReached = 0;
    bool _recordBroken = false;
    float _recordLineHeight = 0.0f;
    std::vector<e2d::RefPtr<e2d::Node>> _bestViews;
    e2d::RefPtr<FrameResource> _newRecordAnimation;
    e2d::RefPtr<e2d::SpriteFrame> _bestFrame;
    e2d::RefPtr<RocketHeadInfo> _rocketInfo;
    LocationCallback _locationCallback;
    RecordCallback _recordCallback;
};
