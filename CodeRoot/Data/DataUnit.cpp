#include "Data/DataUnit.h"

#include "Storage/GameIOTools.h"

bool DataUnit::readRow(const rapidjson::Value& row) {
    if (!row.IsObject()) return false;
    auto it = row.FindMember("id");
    if (it == row.MemberEnd() || !it->value.IsInt()) return false;
    id = it->value.GetInt();
    return true;
}

DataUnits::~DataUnits() {
    clearAllData();
}

DataUnit* DataUnits::createUnit(const rapidjson::Value& row) {
    auto* unit = new DataUnit();
    if (unit->readRow(row)) return unit;
    unit->release();
    return nullptr;
}

void DataUnits::preloadStaticData(const std::string& tableName) {
    clearAllData();
    std::string text;
    GameIOTools::getInstance()->readJsonBuffer(text, tablePath(tableName));
    loadStaticText(tableName, text);
}

void DataUnits::loadStaticText(const std::string& tableName, const std::string& text) {
    clearAllData();
    _tableName = tableName;
    rapidjson::Document document;
    // Iterative parsing: a hostile file of deeply nested arrays must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!document.HasParseError() && document.IsObject()) {
        auto table = document.FindMember(tableName.c_str());
        if (table != document.MemberEnd() && table->value.IsArray()) {
            for (const auto& element : table->value.GetArray()) {
                DataUnit* unit = createUnit(element);
                if (!unit) continue;
                if (!_units.emplace(unit->id, unit).second) unit->release();
            }
        }
    }
    didLoad();
}

DataUnit* DataUnits::findUnit(int32_t id) const {
    auto it = _units.find(id);
    return it == _units.end() ? nullptr : it->second;
}

DataUnit* DataUnits::findUnitByIndex(size_t index) const {
    if (index >= _units.size()) return nullptr;
    auto it = _units.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return it->second;
}

void DataUnits::getAllUnitId(std::vector<int32_t>& outIds) const {
    outIds.clear();
    outIds.reserve(_units.size());
    for (const auto& [id, unit] : _units)
        outIds.push_back(id);
}

void DataUnits::clearAllData() {
    for (auto& [id, unit] : _units)
        unit->release();
    _units.clear();
}
