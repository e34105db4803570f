// Rows and draws of the chest, the wheel, the daily reward and the coin shop.
#include "Data/ChestInfo.h"
#include "Data/CoinShopInfo.h"
#include "Data/DailyRewardInfo.h"
#include "Data/TableFields.h"
#include "Data/TurntableInfo.h"
#include "Data/WeightFilter.h"
#include "State/PlanetManageData.h"
#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"
#include "State/UserPropertyData.h"
#include "engine/base/Log.h"

namespace {
using namespace table;

// Null stands for a column beyond the end of the row, which lets the converters below leave that
// member out.
const std::string* cellAt(const DataUnits::SheetCells& cells, size_t i) {
    return i < cells.size() ? &cells[i] : nullptr;
}

// An item's four numbers initialise Unit in text order, so the order of its members is part of the
// table format. parsePrizeText() drops items with another field count.
template <class Unit>
std::vector<Unit> weightedPrizes(const std::string& text) {
    std::vector<Unit> out;
    for (const auto& f : reward::parsePrizeText(text, 4))
        out.push_back(Unit{f[0], f[1], f[2], f[3]});
    return out;
}

// Eligibility is asked at draw time, so the same row can offer fewer prizes once rockets or
// satellites are complete. The filter holds pointers into `prizes`, which must stay unchanged
// during the draw; the result is a copy and does not depend on the row.
template <class Unit>
std::optional<Unit> drawPrize(const std::vector<Unit>& prizes, bool peopleAllowed) {
    WeightFilter<const Unit> filter;
    for (const auto& p : prizes) {
        if (reward::isEligible(p.type, p.id, peopleAllowed)) filter.pushUnit(&p, p.weight);
    }
    const Unit* picked = filter.randomUnit();
    if (!picked) return std::nullopt;
    return *picked;
}

// The id is read first so that the warning can name the row. A weight is required, but a row
// without valid prizes is still built; the draws pass over it because it has nothing to pay.
bool readWeightedRow(DataUnit& unit, const rapidjson::Value& row, const char* tableName, int32_t& weight,
                     std::string& prize) {
    if (!unit.DataUnit::readRow(row)) return false;
    readText(row, "prize", prize);
    if (!readInt(row, "weight", weight)) {
        e2d::logWarning("%s row %d: no usable \"weight\"; row skipped", tableName, unit.id);
        return false;
    }
    return true;
}

// Column order is id, weight, prize, shared by the chest and the wheel.
bool weightedRowFromSheet(const DataUnits::SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    if (auto* c = cellAt(cells, 0)) putInt(row, "id", cellInt(*c), a);
    if (auto* c = cellAt(cells, 1)) putInt(row, "weight", cellInt(*c), a);
    if (auto* c = cellAt(cells, 2)) putText(row, "prize", *c, a);
    return true;
}
}  // namespace

// ---- Chest

void ChestRewardUnit::upDate() const {
    // Passes true for people, matching the draw in getRandomReward(); with different flags a drawn
    // people prize would pay nothing. Nothing is saved here, since setChestReward() saves once for
    // the whole chest.
    reward::apply(type, id, amount, true);
}

bool ChestInfo::readRow(const rapidjson::Value& row) {
    if (!readWeightedRow(*this, row, ChestPool::kTableName, weight, prize)) return false;
    prizes = weightedPrizes<ChestRewardUnit>(prize);
    return true;
}

std::optional<ChestRewardUnit> ChestInfo::getRandomReward() const {
    return drawPrize(prizes, true);
}

bool ChestPool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    return weightedRowFromSheet(cells, row, a);
}

// Draws in two stages: first a row by its weight, then a prize inside that row. Rows already used
// are passed over, so each pays at most once until setChestReward() clears the list.
std::optional<ChestRewardUnit> ChestPool::getChestReward() {
    WeightFilter<ChestInfo> filter;
    forEach([&](ChestInfo* row) {
        if (std::find(_usedRows.begin(), _usedRows.end(), row->id) != _usedRows.end()) return;
        // Only a test of whether the row can pay; the prize drawn here is thrown away.
        if (row->getRandomReward()) filter.pushUnit(row, row->weight);
    });
    ChestInfo* picked = filter.randomUnit();
    if (!picked) return std::nullopt;
    _usedRows.push_back(picked->id);
    // Nothing was paid since the test above, so the row can still pay, though this new draw may
    // pick another of its prizes.
    return picked->getRandomReward();
}

void ChestPool::setChestReward() {
    _rewards.clear();
    _usedRows.clear();
    while (_rewards.size() < kPrizeCount) {
        // No row left that can pay: drawing again would only find the same nothing.
        auto prize = getChestReward();
        if (!prize) {
            e2d::logError("ChestPool: only %zu of %zu chest prizes can be paid", _rewards.size(),
                          kPrizeCount);
            break;
        }
        // Paid before the next draw, so that eligibility counts it: a rocket completed by the
        // first prize is no longer offered for the second.
        prize->upDate();
        _rewards.push_back(*prize);
    }
    // Reached even when the loop stopped early, so the chest time is updated in that case too.
    // updateChestTime() comes before the user data is saved so that its change goes into the same
    // save.
    PlanetManageData::getInstance()->saveData();
    SatelliteManageData::getInstance()->saveData();
    RocketManageData::getInstance()->saveData();
    auto* user = UserPropertyData::getInstance();
    user->updateChestTime();
    user->saveData();
    user->refreashGoldView();
    PlanetManageData::getInstance()->refreashPeopleView();
    user->refreshDiamondView();
}

// ---- Wheel

void TurntableRewardUnit::upDate() const {
    // People are refused here, so the planet data stays unchanged and is not among the saves
    // below. Unlike a chest prize, each wheel prize saves on its own.
    reward::apply(type, id, amount, false);
    auto* user = UserPropertyData::getInstance();
    user->refreashGoldView();
    user->refreshDiamondView();
    user->saveData();
    SatelliteManageData::getInstance()->saveData();
    RocketManageData::getInstance()->saveData();
}

bool TurntableInfo::readRow(const rapidjson::Value& row) {
    if (!readWeightedRow(*this, row, TurntablePool::kTableName, weight, prize)) return false;
    prizes = weightedPrizes<TurntableRewardUnit>(prize);
    return true;
}

// False matches TurntableRewardUnit::upDate(), so no people prize is drawn that would then pay
// nothing.
std::optional<TurntableRewardUnit> TurntableInfo::getRandomReward() const {
    return drawPrize(prizes, false);
}

bool TurntablePool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    return weightedRowFromSheet(cells, row, a);
}

// A row that cannot pay is remembered and skipped by later calls, and setTurntableReward() does
// not reset that list. A picked row is not excluded, so it can come up again in the next draw.
std::optional<TurntableRewardUnit> TurntablePool::getTurntableReward() {
    WeightFilter<TurntableInfo> filter;
    forEach([&](TurntableInfo* row) {
        if (std::find(_excludedRows.begin(), _excludedRows.end(), row->id) != _excludedRows.end()) return;
        if (row->getRandomReward()) {
            filter.pushUnit(row, row->weight);
        } else {
            _excludedRows.push_back(row->id);
        }
    });
    TurntableInfo* picked = filter.randomUnit();
    if (!picked) return std::nullopt;
    return picked->getRandomReward();
}

// Only draws; nothing is paid until upDate() is called on a prize. Eligibility therefore does not
// change between these draws, and the same prize may fill several places.
void TurntablePool::setTurntableReward() {
    _rewards.clear();
    while (_rewards.size() < kPrizeCount) {
        auto prize = getTurntableReward();
        if (!prize) {
            e2d::logError("TurntablePool: only %zu of %zu wheel prizes can be drawn", _rewards.size(),
                          kPrizeCount);
            break;
        }
        _rewards.push_back(*prize);
    }
}

// ---- Daily reward

void DailyRewardUnitData::upDate() const {
    reward::apply(type, id, amount, false);
}

bool DailyRewardInfo::readRow(const rapidjson::Value& row) {
    if (!DataUnit::readRow(row)) return false;
    readText(row, "prize", prize);
    // Three fields an item, with no weight, because every prize of the day is given:
    // "1|0|100;2|0|5" makes two entries.
    for (const auto& f : reward::parsePrizeText(prize, 3))
        prizes.push_back(DailyRewardUnitData{f[0], f[1], f[2]});
    return true;
}

bool DailyRewardPool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    if (auto* c = cellAt(cells, 0)) putInt(row, "id", cellInt(*c), a);
    if (auto* c = cellAt(cells, 1)) putText(row, "prize", *c, a);
    return true;
}

// ---- Coin shop

bool CoinShopInfo::readRow(const rapidjson::Value& row) {
    if (!DataUnit::readRow(row)) return false;
    readText(row, "icon", icon);
    readInt64(row, "priceNumber", priceNumber);
    // Both columns are required, and the second is not read once the first fails. The icon and
    // priceNumber are optional: their absence does not reject the row.
    bool ok = readInt(row, "number", number) && readInt(row, "priceType", priceType);
    if (!ok)
        e2d::logWarning("%s row %d: no usable \"number\"/\"priceType\"; row skipped",
                        CoinShopPool::kTableName, id);
    return ok;
}

// Column order is icon, number, priceType, priceNumber after the id; the last is written as a
// 64-bit value.
bool CoinShopPool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    if (auto* c = cellAt(cells, 0)) putInt(row, "id", cellInt(*c), a);
    if (auto* c = cellAt(cells, 1)) putText(row, "icon", *c, a);
    if (auto* c = cellAt(cells, 2)) putInt(row, "number", cellInt(*c), a);
    if (auto* c = cellAt(cells, 3)) putInt(row, "priceType", cellInt(*c), a);
    if (auto* c = cellAt(cells, 4)) putInt64(row, "priceNumber", cellInt64(*c), a);
    return true;
}
