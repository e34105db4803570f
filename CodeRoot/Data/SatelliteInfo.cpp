/*
 * Fills satellite rows from JSON and builds such JSON rows from sheet cells; both directions must
 * use the same column names. Unlike the rocket tables, no column can reject a row once its base
 * part is read.
 */
#include "Data/SatelliteInfo.h"

#include "Data/TableFields.h"

bool SatelliteInfo::readRow(const rapidjson::Value& row) {
    if (!DataUnit::readRow(row)) return false;
    table::readText(row, "key", key);
    table::readInt(row, "type", type);
    table::readInt(row, "pieceWeight", pieceWeight);
    // Replaced as a whole or left empty, which means no levels.
    table::readIntList(row, "pieceNumber", pieceNumber);
    table::readText(row, "spineNormal", spineNormal);
    return true;
}

bool SatellitePool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    using namespace table;
    // Null for a short sheet row, which leaves the column out.
    auto cell = [&cells](size_t i) -> const std::string* { return i < cells.size() ? &cells[i] : nullptr; };
    if (auto* c = cell(0)) putInt(row, "id", cellInt(*c), a);
    if (auto* c = cell(1)) putText(row, "key", *c, a);
    if (auto* c = cell(2)) putInt(row, "type", cellInt(*c), a);
    if (auto* c = cell(3)) putInt(row, "pieceWeight", cellInt(*c), a);
    if (auto* c = cell(4)) putIntList(row, "pieceNumber", cutString(*c, ';'), a);
    if (auto* c = cell(5)) putText(row, "spineNormal", *c, a);
    return true;
}
