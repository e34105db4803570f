#pragma once
// Prizes of the chest, the wheel and the daily reward: their types, the prize text they are written
// in, and what giving one does. Giving never saves; callers save what changed.

#include <cstdint>
#include <string>
#include <vector>

enum RewardType : int32_t {
    RewardGold = 1,
    RewardPeople = 2,
    RewardRocket = 3,
    RewardSatellite = 4,
    RewardRocketPieces = 5,
    RewardSatellitePieces = 6,
    RewardDiamond = 7,
};

namespace reward {

// Items separated by ';', fields by '|', each field a leading decimal integer (else 0). Only items
// with exactly `fieldCount` fields are kept, in order.
std::vector<std::vector<int32_t>> parsePrizeText(const std::string& text, size_t fieldCount);

// Whether a prize can still be drawn: gold and diamonds always, people only where allowed, rockets
// and satellites only while they exist and are not complete (at their last level).
bool isEligible(int32_t type, int32_t id, bool peopleAllowed);

// Applies a prize; people only where allowed, nothing for complete collections or unknown types.
void apply(int32_t type, int32_t id, int32_t amount, bool peopleAllowed);

}  // namespace reward
