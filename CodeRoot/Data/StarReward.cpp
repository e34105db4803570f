/*
 * Hands out a star reward and words it for display, both by switching on itemType. Planet bonuses
 * go to the current planet, gold and diamonds to the player's property, and rockets and satellites
 * through reward::apply. The text comes from a template whose placeholders are filled with a
 * localised name, an amount or both. A new item type needs a case in both switches, or it gives
 * nothing or shows an empty text.
 */
#include "Data/StarReward.h"

#include "Data/RewardType.h"
#include "Data/RocketHeadInfo.h"
#include "Data/SatelliteInfo.h"
#include "State/PlanetManageData.h"
#include "State/UserPropertyData.h"
#include "Text/TextController.h"

void StarReward::obtainReward() const {
    // There may be no current planet. The planet bonuses and people are then dropped without a
    // message, while gold, diamonds and collection rewards are still given.
    PlanetData* planet = PlanetManageData::getInstance()->getCurrentPlanet();
    switch (itemType) {
        case GoldPerHour:
            // The bonuses add up: two rewards of 10 raise the planet's value by 20.
            if (planet) planet->add_gold_number += itemNumber;
            break;
        case GoldPercent:
            if (planet) planet->add_gold_pro += itemNumber;
            break;
        case PeoplePerHour:
            if (planet) planet->add_people_number += itemNumber;
            break;
        case Seats:
            if (planet) planet->add_seats_number += itemNumber;
            break;
        case Gold:
            UserPropertyData::getInstance()->addGold(itemNumber);
            break;
        case People:
            if (planet) planet->addPeople(itemNumber);
            break;
        case WholeRocket:
            // The last argument forbids people prizes, which makes no difference for the four
            // collection types passed from here.
            reward::apply(RewardRocket, itemID, itemNumber, false);
            break;
        case WholeSatellite:
            reward::apply(RewardSatellite, itemID, itemNumber, false);
            break;
        case RocketPieces:
            reward::apply(RewardRocketPieces, itemID, itemNumber, false);
            break;
        case SatellitePieces:
            reward::apply(RewardSatellitePieces, itemID, itemNumber, false);
            break;
        case Diamond:
            UserPropertyData::getInstance()->addDiamond(itemNumber);
            break;
        default:
            break;
    }
}

namespace {
// Returns its own string, so a later text lookup can't change it. An unknown id gives an empty
// name instead of failing.
std::string rocketName(int32_t id) {
    const RocketHeadInfo* row = RocketHeadPool::getInstance()->findUnit(id);
    return row ? TextController::getInstance()->getTextByTag(row->getTextName()) : std::string();
}
std::string satelliteName(int32_t id) {
    const SatelliteInfo* row = SatellitePool::getInstance()->findUnit(id);
    return row ? TextController::getInstance()->getTextByTag(row->getTextName()) : std::string();
}
}  // namespace

std::string StarReward::getStr() const {
    const char* textId = nullptr;
    switch (itemType) {
        case GoldPerHour:
            textId = "reward/goldNumber";
            break;
        case GoldPercent:
            textId = "reward/goldPro";
            break;
        case PeoplePerHour:
            textId = "reward/peopleNumber";
            break;
        case Seats:
            textId = "reward/seatsNumber";
            break;
        case Gold:
            textId = "reward/gold";
            break;
        case People:
            textId = "reward/people";
            break;
        case WholeRocket:
            textId = "reward/rocket";
            break;
        case WholeSatellite:
            textId = "reward/satellite";
            break;
        case RocketPieces:
            textId = "reward/rocketpieces";
            break;
        case SatellitePieces:
            textId = "reward/satellitepieces";
            break;
        case Diamond:
            textId = "reward/diamond";
            break;
        default:
            // Leaves before any lookup, so textId is not null further down.
            return {};
    }
    // Names are looked up before the template: the text source returns into one shared scratch string.
    std::string name;
    if (itemType == WholeRocket || itemType == RocketPieces) name = rocketName(itemID);
    if (itemType == WholeSatellite || itemType == SatellitePieces) name = satelliteName(itemID);
    // Copied into a local string, because the replacements below edit it in place.
    std::string text = TextController::getInstance()->getTextByTag(textId);
    std::string amount = std::to_string(itemNumber);
    if (itemType == WholeRocket || itemType == WholeSatellite) {
        // For a whole rocket or satellite "%d%" stands for the name and itemNumber is not shown.
        // The piece texts use "%name%" for the name and keep "%d%" for the amount.
        TextController::getInstance()->replaceKeyByValue(text, "%d%", name);
    } else if (itemType == RocketPieces || itemType == SatellitePieces) {
        TextController::getInstance()->replaceKeyByValue(text, "%name%", name);
        TextController::getInstance()->replaceKeyByValue(text, "%d%", amount);
    } else {
        TextController::getInstance()->replaceKeyByValue(text, "%d%", amount);
    }
    return text;
}
