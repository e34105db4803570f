#pragma once
// One of the three rewards a colonised planet gives as people keep arriving. The effect lands on the
// current planet of the economy, on the player's gold and diamonds or on the collections; the caller
// saves. Types outside 1..11 do nothing and have no text.

#include <cstdint>
#include <string>

struct StarReward {
    enum ItemType : int32_t {
        GoldPerHour = 1,
        GoldPercent = 2,
        PeoplePerHour = 3,
        Seats = 4,
        Gold = 5,
        People = 6,
        WholeRocket = 7,
        WholeSatellite = 8,
        RocketPieces = 9,
        SatellitePieces = 10,
        Diamond = 11,
    };

    int32_t itemType = 0;
    int32_t itemID = 0;
    int32_t itemNumber = 0;

    void obtainReward() const;
    std::string getStr() const;
};
