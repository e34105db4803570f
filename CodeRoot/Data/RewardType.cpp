/*
 * Parses prize text into numbers, decides whether a prize can be given now, and pays it into the
 * player's data. Rows parse their text while loading, draws ask isEligible(), and apply() pays.
 * apply() looks rockets and satellites up again, so one completed since the draw gets nothing. It
 * calls no saveData() itself, which leaves saving to the callers.
 */
#include "Data/RewardType.h"

#include <cstdlib>

#include "Data/RocketHeadInfo.h"
#include "Data/SatelliteInfo.h"
#include "Data/TableFields.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"

namespace reward {

// Items are cut at ';' and fields at '|'. With fieldCount 3, "1|5|20;2|0" gives only {1, 5, 20},
// as the second item has two fields.
std::vector<std::vector<int32_t>> parsePrizeText(const std::string& text, size_t fieldCount) {
    std::vector<std::vector<int32_t>> items;
    for (const auto& item : table::cutString(text, ';', "")) {
        auto fields = table::cutString(item, '|', "");
        if (fields.size() != fieldCount) continue;
        std::vector<int32_t> values;
        values.reserve(fields.size());
        // atoi() gives 0 for text that does not start with a number, so such a field does not drop
        // its item.
        for (const auto& f : fields)
            values.push_back(static_cast<int32_t>(std::atoi(f.c_str())));
        items.push_back(std::move(values));
    }
    return items;
}

namespace {
// Null means either an unknown id or a rocket already collected to the maximum, so callers need
// one test for both.
RocketData* openRocket(int32_t id) {
    RocketData* rocket = RocketManageData::getInstance()->getRocketData(id);
    return rocket && !rocket->isCollectedMax() ? rocket : nullptr;
}
SatelliteData* openSatellite(int32_t id) {
    SatelliteData* satellite = SatelliteManageData::getInstance()->getSatelliteData(id);
    return satellite && !satellite->isCollectedMax() ? satellite : nullptr;
}
}  // namespace

// The id matters only for rockets and satellites. An unknown type is never eligible, which keeps
// it out of the draws.
bool isEligible(int32_t type, int32_t id, bool peopleAllowed) {
    switch (type) {
        case RewardGold:
        case RewardDiamond:
            return true;
        case RewardPeople:
            return peopleAllowed;
        case RewardRocket:
        case RewardRocketPieces:
            return openRocket(id) != nullptr;
        case RewardSatellite:
        case RewardSatellitePieces:
            return openSatellite(id) != nullptr;
        default:
            return false;
    }
}

void apply(int32_t type, int32_t id, int32_t amount, bool peopleAllowed) {
    switch (type) {
        case RewardGold:
            UserPropertyData::getInstance()->addGold(amount);
            break;
        case RewardDiamond:
            UserPropertyData::getInstance()->addDiamond(amount);
            break;
        case RewardPeople:
            if (!peopleAllowed) break;
            // Without a current planet the people prize changes nothing.
            if (PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet())
                planet->addPeople(amount);
            break;
        case RewardRocket:
            // A whole rocket is paid as the number of pieces its collector needs; `amount` is
            // ignored.
            if (RocketData* rocket = openRocket(id))
                RocketManageData::getInstance()->addPieces(rocket->getInfo(), rocket->getCollector().need);
            break;
        case RewardRocketPieces:
            if (RocketData* rocket = openRocket(id))
                RocketManageData::getInstance()->addPieces(rocket->getInfo(), amount);
            break;
        case RewardSatellite:
            if (SatelliteData* satellite = openSatellite(id)) {
                const SatelliteInfo* info = satellite->getInfo();
                // A whole satellite is worth the first entry of pieceNumber, whatever `amount`
                // says: {10, 20} pays 10. Without info or entries it is 0.
                int32_t first = info && !info->pieceNumber.empty() ? info->pieceNumber[0] : 0;
                SatelliteManageData::getInstance()->addPieces(info, first);
            }
            break;
        case RewardSatellitePieces:
            if (SatelliteData* satellite = openSatellite(id))
                SatelliteManageData::getInstance()->addPieces(satellite->getInfo(), amount);
            break;
        default:
            break;
    }
}

}  // namespace reward
