/*
 * Builds planet rows from JSON, fills gaps in their lists and turns hourly yields into rates per
 * second. Once all rows are in, the pool numbers and labels them in id order. The sheet converter
 * writes the same member names that readRow() reads, so a renamed column must change in both
 * places.
 */
#include "Data/PlanetInfo.h"

#include <algorithm>
#include <cstdio>

#include "Data/TableFields.h"

namespace {
// The production constants are single-precision literals widened to double.
const double kBonusStep = static_cast<double>(0.0001f);
// Added to every speed, so an hourly yield of 0 still gives 0.00005 per second, about 0.18 per
// hour.
const double kBaseRate = static_cast<double>(0.00005f);

// Clamps before narrowing: 300 becomes 255, where a bare cast to uint8_t would give 44.
uint8_t channel(const rapidjson::Value& color, const char* key, uint8_t fallback) {
    int32_t v = fallback;
    if (!table::readInt(color, key, v)) return fallback;
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}
}  // namespace

bool PlanetInfo::readRow(const rapidjson::Value& row) {
    // Only the id can reject a row; the results of the other readers are not checked.
    if (!DataUnit::readRow(row)) return false;
    table::readText(row, "key", key);
    table::readInt(row, "type", type);
    // Each channel falls back on its own: a colour with only "r" set to 10 becomes 10, 143, 0.
    if (const auto* color = table::member(row, "colorSky"); color && color->IsObject()) {
        colorSky.r = channel(*color, "r", colorSky.r);
        colorSky.g = channel(*color, "g", colorSky.g);
        colorSky.b = channel(*color, "b", colorSky.b);
    }
    table::readInt(row, "peopleNeeded", peopleNeeded);
    table::readInt(row, "peopleWeight", peopleWeight);
    table::readInt64(row, "location", location);
    table::readTextList(row, "spineNormal", spineNormal);
    table::readText(row, "spineTap", spineTap);
    if (const auto* pos = table::member(row, "spinePos"); pos && pos->IsObject()) {
        table::readFloat(*pos, "x", spinePos.x);
        table::readFloat(*pos, "y", spinePos.y);
    }
    table::readInt64(row, "firstGold", firstGold);
    table::readInt64(row, "hourGold", hourGold);
    table::readInt64(row, "rocketPrice", rocketPrice);
    table::readInt(row, "upgradeBegin", upgradeBegin);
    table::readIntList(row, "tapReward", tapReward);
    // Pads short lists only: three values gain two zeros, while a longer list keeps all its
    // entries.
    if (tapReward.size() < 5) tapReward.resize(5, 0);
    table::readIntList(row, "starNumber", starNumber);
    // A star without its threshold must not come free with the first delivery.
    if (starNumber.size() < 3) starNumber.resize(3, kUnreachableStar);
    // All or nothing: one element that is no object discards the whole array, since skipping just
    // that one would move the later rewards to lower positions.
    if (const auto* rewards = table::member(row, "starReward");
        rewards && rewards->IsArray() &&
        std::all_of(rewards->Begin(), rewards->End(),
                    [](const rapidjson::Value& v) { return v.IsObject(); })) {
        for (const auto& item : rewards->GetArray()) {
            StarReward reward;
            table::readInt(item, "itemType", reward.itemType);
            table::readInt(item, "itemID", reward.itemID);
            table::readInt(item, "itemNumber", reward.itemNumber);
            starReward.push_back(reward);
        }
    }
    if (starReward.size() < 3) starReward.resize(3);
    return true;
}

// The sum is made in unsigned arithmetic, where overflow wraps instead of being undefined. With
// hourGold 3600, extra 3600 and bonus 500 the result is 7200 / 3600 * 1.05 + 0.00005, about
// 2.10005 per second.
double PlanetInfo::getGoldProductSpeed(int64_t extra, int32_t bonus) const {
    auto perHour = static_cast<int64_t>(static_cast<uint64_t>(hourGold) + static_cast<uint64_t>(extra));
    return static_cast<double>(perHour) / 3600.0 * (1.0 + bonus * kBonusStep) + kBaseRate;
}

// Same formula as for gold, but the caller passes the complete hourly figure, as no field of the
// row is added.
double PlanetInfo::getPopleProductSpeed(int64_t perHour, int32_t bonus) const {
    return static_cast<double>(perHour) / 3600.0 * (1.0 + bonus * kBonusStep) + kBaseRate;
}

// Indexes are positions, not ids: ids 1000, 1005 and 1010 get 0, 1 and 2. The count also advances
// for HOME rows, so with home first the next planet is labelled "01".
void PlanetPool::didLoad() {
    int32_t index = 0;
    forEach([&index](PlanetInfo* planet) {
        planet->index = index;
        if (planet->type == PlanetInfo::Colonisable) {
            char text[16];
            // Pads to two digits but does not cut: 3 gives "03" and 100 gives "100". The buffer
            // has room for any int32_t.
            std::snprintf(text, sizeof text, "%02d", index);
            planet->label = text;
        } else {
            planet->label = "HOME";
        }
        ++index;
    });
}

// Entry i is the way from planet i to the next one: locations 0, 500 and 1200 give 500, 700, 0. An
// empty table still gives the single 0.
void PlanetPool::getPlanetsDistances(std::vector<int32_t>& out) const {
    out.clear();
    const PlanetInfo* previous = nullptr;
    forEach([&](PlanetInfo* planet) {
        // Keeps the low 32 bits of the difference, so neighbours must lie no more than INT32_MAX
        // apart for the true distance to come out.
        if (previous)
            out.push_back(static_cast<int32_t>(static_cast<uint32_t>(planet->location - previous->location)));
        previous = planet;
    });
    out.push_back(0);
}

// `row` must already be a JSON object, as AddMember() requires. Cells beyond the end of a short
// row leave their members out.
bool PlanetPool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    using namespace table;
    auto cell = [&cells](size_t i) -> const std::string* { return i < cells.size() ? &cells[i] : nullptr; };
    if (auto* c = cell(0)) putInt(row, "id", cellInt(*c), a);
    if (auto* c = cell(1)) putText(row, "key", *c, a);
    if (auto* c = cell(2)) putInt(row, "type", cellInt(*c), a);
    if (auto* c = cell(3)) {
        auto rgb = cutString(*c, ';');
        // With fewer than three parts no colour is written, and the row later keeps its default
        // sky.
        if (rgb.size() >= 3) {
            rapidjson::Value color(rapidjson::kObjectType);
            putInt(color, "r", cellInt(rgb[0]), a);
            putInt(color, "g", cellInt(rgb[1]), a);
            putInt(color, "b", cellInt(rgb[2]), a);
            // AddMember() moves the value into the row, so `color` must not be used afterwards.
            row.AddMember("colorSky", color, a);
        }
    }
    if (auto* c = cell(4)) putInt(row, "peopleNeeded", cellInt(*c), a);
    if (auto* c = cell(5)) putInt(row, "peopleWeight", cellInt(*c), a);
    if (auto* c = cell(6)) putInt64(row, "location", cellInt64(*c), a);
    if (auto* c = cell(7)) putTextList(row, "spineNormal", cutString(*c, ';'), a);
    if (auto* c = cell(8)) putText(row, "spineTap", *c, a);
    // Unlike the colour, a position is written whenever the cell exists, with 0 for a missing
    // part.
    if (auto* c = cell(9)) {
        auto xy = cutString(*c, ';');
        rapidjson::Value pos(rapidjson::kObjectType);
        putReal(pos, "x", xy.size() > 0 ? cellReal(xy[0]) : 0.0, a);
        putReal(pos, "y", xy.size() > 1 ? cellReal(xy[1]) : 0.0, a);
        row.AddMember("spinePos", pos, a);
    }
    if (auto* c = cell(10)) putInt64(row, "firstGold", cellInt64(*c), a);
    if (auto* c = cell(11)) putInt64(row, "hourGold", cellInt64(*c), a);
    if (auto* c = cell(12)) putInt64(row, "rocketPrice", cellInt64(*c), a);
    if (auto* c = cell(13)) putInt(row, "upgradeBegin", cellInt(*c), a);
    // Cut at '|', while the other plain lists use ';'.
    if (auto* c = cell(14)) putIntList(row, "tapReward", cutString(*c, '|'), a);
    if (auto* c = cell(15)) putIntList(row, "starNumber", cutString(*c, ';'), a);
    if (auto* c = cell(16)) {
        rapidjson::Value rewards(rapidjson::kArrayType);
        for (const auto& item : cutString(*c, ';')) {
            auto fields = cutString(item, '|');
            // Skipped items leave no gap: those after them move up one place.
            if (fields.size() != 3) continue;
            rapidjson::Value reward(rapidjson::kObjectType);
            putInt(reward, "itemType", cellInt(fields[0]), a);
            putInt(reward, "itemID", cellInt(fields[1]), a);
            putInt(reward, "itemNumber", cellInt(fields[2]), a);
            rewards.PushBack(reward, a);
        }
        row.AddMember("starReward", rewards, a);
    }
    return true;
}
