#pragma once
// The planets along the flight path, in ascending id order, and what each one pays and costs.
//
// After loading, every planet knows its position in id order and the label the landing view shows.
// "tapReward" always has at least five entries and "starNumber"/"starReward" always three, so callers
// index them without checks; a threshold missing from the row is kUnreachableStar, a star no delivery
// earns ("tables check" reports such rows).

#include <cstdint>
#include <string>
#include <vector>

#include "Data/DataPool.h"
#include "Data/StarReward.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

class PlanetInfo : public DataUnit {
  public:
    enum PlanetType : int32_t { Home = 0, Colonisable = 1 };
    static constexpr int32_t kUnreachableStar = INT32_MAX;

    bool readRow(const rapidjson::Value& row);

    std::string getAnimationKey() const { return "planet/big/" + key; }
    std::string getIconLand() const { return "Texture/planet/land/" + key + ".pvr.ccz"; }
    std::string getLittleIconName() const { return "ui/planet/little/" + key + ".png"; }
    std::string getTextName() const { return "planet/name/" + key; }

    // Gold and people per second (bonus in hundredths of a percent).
    double getGoldProductSpeed(int64_t extra, int32_t bonus) const;
    double getPopleProductSpeed(int64_t perHour, int32_t bonus) const;

    // Works with any skeletal animation that offers setPosition, setAnimation(track, name, loop) and
    // addAnimation(track, name, loop, delay).
    template <class Animation>
    void playSpineNormal(Animation* animation) const {
        if (!animation) return;
        animation->setPosition(spinePos);
        for (size_t i = 0; i < spineNormal.size(); ++i)
            animation->addAnimation(static_cast<int>(i), spineNormal[i], true, 0.0f);
    }
    template <class Animation>
    void playSpineTap(Animation* animation) const {
        if (!animation) return;
        animation->setAnimation(0, spineTap, false);
        playSpineNormal(animation);
    }

    std::string key;
    int32_t type = 0;
    e2d::Color3B colorSky{255, 143, 0};
    int32_t peopleNeeded = 0;
    int32_t peopleWeight = 0;
    int64_t location = 0;
    std::vector<std::string> spineNormal;
    std::string spineTap = "dianji";
    e2d::Vec2 spinePos{0.0f, 0.0f};
    int64_t firstGold = 0;
    int64_t hourGold = 0;
    int64_t rocketPrice = 233;
    int32_t upgradeBegin = 1001;
    std::vector<int32_t> tapReward;
    std::vector<int32_t> starNumber;
    std::vector<StarReward> starReward;

    // Derived by the pool.
    int32_t index = 0;
    std::string label;
};

class PlanetPool : public DataPool<PlanetInfo> {
    DATA_POOL_SINGLETON(PlanetPool)

  public:
    static constexpr const char* kTableName = "PlanetInfo";
    static constexpr int32_t kHomePlanetId = 1000;

    bool createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& allocator) override;

    // Flight distances between neighbours in id order, and a closing 0.
    void getPlanetsDistances(std::vector<int32_t>& out) const;

  protected:
    void didLoad() override;

  private:
    PlanetPool() { preloadStaticData(kTableName); }
};
