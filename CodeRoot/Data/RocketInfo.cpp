// Rows of the four rocket tables: parts, stages, heads and upgrade levels.
#include "Data/RocketBodyInfo.h"
#include "Data/RocketHeadInfo.h"
#include "Data/RocketObjectInfo.h"
#include "Data/RocketUpgradeInfo.h"
#include "Data/TableFields.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {
using namespace table;

// Columns without a default: a row without them is left out of its table.
bool required(const char* table, int32_t id, bool ok, const char* column) {
    // Logs the problem and hands ok back unchanged, so a readRow can return it directly or chain
    // several calls with ||. In such a chain the first unusable column ends the tests, and just
    // that one is logged.
    if (!ok) e2d::logWarning("%s row %d: no usable \"%s\"; row skipped", table, id, column);
    return ok;
}

// A sheet row may have fewer cells than the table has columns. The null result makes the caller
// leave that member out, and readRow then keeps the field's default. An empty cell still counts as
// present, so an integer column gets 0 from it instead of the default.
const std::string* cellAt(const DataUnits::SheetCells& cells, size_t i) {
    return i < cells.size() ? &cells[i] : nullptr;
}
}  // namespace

// Only "heightMain" can reject the row; a missing text stays empty. The physics body is not part
// of the row: RocketHeadInfo::loadBodies hands it over later through loadBodyData.
bool RocketObjectInfo::readRow(const rapidjson::Value& row) {
    if (!DataUnit::readRow(row)) return false;
    readText(row, "frameMain", frameMain);
    readText(row, "frameSpout", frameSpout);
    readText(row, "b2BodyName", b2BodyName);
    return required(RocketObjectPool::kTableName, id, readInt(row, "heightMain", heightMain), "heightMain");
}

void RocketObjectInfo::loadBodyData(const e2d::ValueMap& bodies) {
    auto it = bodies.find(b2BodyName);
    if (it != bodies.end() && it->second.getType() == e2d::Value::Type::MAP) {
        // Copied because the source map belongs to a local variable of RocketHeadInfo::loadBodies
        // and is gone when that returns.
        bodyData = it->second.asValueMap();
    } else {
        bodyData.clear();
    }
}

// Cells are matched by position, so the indices are the sheet's column order. The names must be
// the ones readRow asks for, or the value is silently replaced by the default.
bool RocketObjectPool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    if (auto* c = cellAt(cells, 0)) putInt(row, "id", cellInt(*c), a);
    if (auto* c = cellAt(cells, 1)) putText(row, "frameMain", *c, a);
    if (auto* c = cellAt(cells, 2)) putText(row, "frameSpout", *c, a);
    if (auto* c = cellAt(cells, 3)) putInt(row, "heightMain", cellInt(*c), a);
    if (auto* c = cellAt(cells, 4)) putText(row, "b2BodyName", *c, a);
    return true;
}

bool RocketBodyInfo::readRow(const rapidjson::Value& row) {
    if (!DataUnit::readRow(row)) return false;
    readInt(row, "objectInfo", objectInfoId);
    readInt64(row, "seats", seats);
    // These must be JSON reals: a row with "pushPower": 5 is skipped, while 5.0 is kept.
    if (!required(RocketBodyPool::kTableName, id, readFloat(row, "pushPower", pushPower), "pushPower") ||
        !required(RocketBodyPool::kTableName, id, readFloat(row, "pushTime", pushTime), "pushTime"))
        return false;
    // A row without "objectInfo" is looked up under the default id -1. The row is kept even when
    // nothing is found, so users of objectInfo have to test it.
    objectInfo = RocketObjectPool::getInstance()->findUnit(objectInfoId);
    return true;
}

bool RocketBodyPool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    if (auto* c = cellAt(cells, 0)) putInt(row, "id", cellInt(*c), a);
    if (auto* c = cellAt(cells, 1)) putInt(row, "objectInfo", cellInt(*c), a);
    // putReal stores a double even for a cell such as 5, which is what readFloat demands when the
    // row is read back.
    if (auto* c = cellAt(cells, 2)) putReal(row, "pushPower", cellReal(*c), a);
    if (auto* c = cellAt(cells, 3)) putReal(row, "pushTime", cellReal(*c), a);
    if (auto* c = cellAt(cells, 4)) putInt64(row, "seats", cellInt64(*c), a);
    return true;
}

bool RocketHeadInfo::readRow(const rapidjson::Value& row) {
    if (!DataUnit::readRow(row)) return false;
    const char* t = RocketHeadPool::kTableName;
    readText(row, "key", key);
    readInt(row, "type", type);
    readText(row, "b2MapPath", b2MapPath);
    readInt(row, "objectInfo", objectInfoId);
    readInt64(row, "seats", seats);
    readIntList(row, "bodyLists", bodyLists);
    if (!required(t, id, readInt(row, "defaultSize", defaultSize), "defaultSize") ||
        !required(t, id, readInt(row, "pieceNumber", pieceNumber), "pieceNumber") ||
        !required(t, id, readInt(row, "pieceWeight", pieceWeight), "pieceWeight"))
        return false;
    // The head's part and its stages must be resolved before loadBodies runs, because that hands
    // the physics bodies to exactly these objects.
    objectInfo = RocketObjectPool::getInstance()->findUnit(objectInfoId);
    auto* bodyPool = RocketBodyPool::getInstance();
    for (int32_t bodyId : bodyLists) {
        // Unknown ids are passed over, so positions in bodies can differ from those in bodyLists.
        // With "1;99;2" and no stage 99, bodies holds two entries and stage 2 has index 1.
        if (auto* body = bodyPool->findUnit(bodyId)) bodies.emplace_back(body);
    }
    loadBodies();
    return true;
}

void RocketHeadInfo::loadBodies() {
    // A head without a file is still a valid row; bodiesFileLoaded just stays false and its parts
    // keep what they had.
    if (b2MapPath.empty()) return;
    e2d::ValueMap file = e2d::FileUtils::getInstance()->getValueMapFromFile(b2MapPath);
    auto it = file.find("bodies");
    if (it == file.end() || it->second.getType() != e2d::Value::Type::MAP) {
        // The parts keep whatever body an earlier head gave them rather than losing it to a bad file.
        e2d::logWarning("%s row %d: \"%s\" has no \"bodies\" map", RocketHeadPool::kTableName, id,
                        b2MapPath.c_str());
        return;
    }
    const e2d::ValueMap& map = it->second.asValueMap();
    // Parts are shared through the object pool, so this changes them for other heads that use them
    // too. A name absent from this file empties a body that an earlier head supplied.
    if (objectInfo) objectInfo->loadBodyData(map);
    for (const auto& body : bodies) {
        if (body->objectInfo) body->objectInfo->loadBodyData(map);
    }
    // Says that a "bodies" map was found, not that it had an entry for each part.
    bodiesFileLoaded = true;
}

int64_t RocketHeadInfo::getSeats(int64_t count) const {
    size_t n = bodies.size();
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number. A count
    // beyond the stages leaves n at the full size. With 2 head seats and stages of 3 and 4, count
    // 1 gives 5, while -1 and 10 both give 9.
    if (count >= 0 && static_cast<uint64_t>(count) < n) n = static_cast<size_t>(count);
    int64_t total = seats;
    for (size_t i = 0; i < n; ++i)
        total += bodies[i]->seats;
    return total;
}

bool RocketHeadPool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    if (auto* c = cellAt(cells, 0)) putInt(row, "id", cellInt(*c), a);
    if (auto* c = cellAt(cells, 1)) putText(row, "key", *c, a);
    if (auto* c = cellAt(cells, 2)) putInt(row, "type", cellInt(*c), a);
    if (auto* c = cellAt(cells, 3)) putText(row, "b2MapPath", *c, a);
    if (auto* c = cellAt(cells, 4)) putInt(row, "objectInfo", cellInt(*c), a);
    if (auto* c = cellAt(cells, 5)) putInt(row, "defaultSize", cellInt(*c), a);
    if (auto* c = cellAt(cells, 6)) putInt(row, "pieceNumber", cellInt(*c), a);
    if (auto* c = cellAt(cells, 7)) putInt(row, "pieceWeight", cellInt(*c), a);
    if (auto* c = cellAt(cells, 8)) putInt64(row, "seats", cellInt64(*c), a);
    // A cell such as "1; 2;3" becomes the array [1,2,3], because cutString drops the blanks.
    if (auto* c = cellAt(cells, 9)) putIntList(row, "bodyLists", cutString(*c, ';'), a);
    return true;
}

void RocketHeadPool::getIdsByType(std::vector<int32_t>& out, int32_t type) const {
    // Earlier contents of out are discarded, so the caller gets the matches of this call alone.
    out.clear();
    forEach([&](RocketHeadInfo* head) {
        if (head->type == type) out.push_back(head->id);
    });
}

// No column is required here. A row without "next" keeps -1, which isMaximum takes for the last
// level.
bool RocketUpgradeInfo::readRow(const rapidjson::Value& row) {
    if (!DataUnit::readRow(row)) return false;
    readInt(row, "level", level);
    readInt(row, "next", next);
    readInt64(row, "price", price);
    readInt64(row, "bodys", bodys);
    return true;
}

bool RocketUpgradePool::createJasonUnitCSV(const SheetCells& cells, rapidjson::Value& row, Allocator& a) {
    if (auto* c = cellAt(cells, 0)) putInt(row, "id", cellInt(*c), a);
    if (auto* c = cellAt(cells, 1)) putInt(row, "level", cellInt(*c), a);
    if (auto* c = cellAt(cells, 2)) putInt(row, "next", cellInt(*c), a);
    if (auto* c = cellAt(cells, 3)) putInt64(row, "price", cellInt64(*c), a);
    if (auto* c = cellAt(cells, 4)) putInt64(row, "bodys", cellInt64(*c), a);
    return true;
}
