/*
 * Turns a JSON table into an id-ordered map of reference-counted rows and answers lookups from it.
 * Loading by table name finds the file and passes its text to loadStaticText(), which parses it,
 * builds each row through the virtual createUnit() and ends with didLoad(). A failed load leaves
 * the map empty and a reason in _loadError.
 */
#include "Data/DataUnit.h"

#include <rapidjson/error/en.h>

#include "Storage/GameIOTools.h"
#include "engine/base/Log.h"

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
    // The new row starts with one reference, so this frees the rejected one.
    unit->release();
    return nullptr;
}

// Tables call this from their own constructor body, where virtual calls already reach that class's
// createUnit() and didLoad(). From a base class constructor the overrides would not run.
void DataUnits::preloadStaticData(const std::string& tableName) {
    clearAllData();
    auto* tools = GameIOTools::getInstance();
    const std::string path = tablePath(tableName);
    // The resolved name serves only the messages; the reader gets the path without an extension.
    std::string source = tools->getCorrectFilePath(path + ".xson");
    if (source.empty()) source = tools->getCorrectFilePath(path + ".json");
    std::string text;
    tools->readJsonBuffer(text, path);
    loadStaticText(tableName, text, source.empty() ? path + ".json" : source);
}

void DataUnits::loadStaticText(const std::string& tableName, const std::string& text,
                               const std::string& source) {
    clearAllData();
    _tableName = tableName;
    _source = source.empty() ? tablePath(tableName) : source;
    _loadError.clear();
    rapidjson::Document document;
    // Iterative parsing: a hostile file of deeply nested arrays must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // Assigned inside the condition chain below, so it is valid only in the final branch.
    rapidjson::Value::ConstMemberIterator table;
    if (text.empty()) {
        _loadError = "no such file, or an empty one";
    } else if (document.HasParseError()) {
        _loadError = "not valid JSON at byte " + std::to_string(document.GetErrorOffset()) + ": " +
                     rapidjson::GetParseError_En(document.GetParseError()) + " (cut short or damaged?)";
    } else if (!document.IsObject() ||
               (table = document.FindMember(tableName.c_str())) == document.MemberEnd() ||
               !table->value.IsArray()) {
        _loadError = "the root object has no array \"" + tableName + "\"";
    } else {
        for (const auto& element : table->value.GetArray()) {
            DataUnit* unit = createUnit(element);
            if (!unit) continue;
            // When the id is taken, emplace() stores nothing, so the duplicate must be released
            // here or it would leak.
            if (!_units.emplace(unit->id, unit).second) unit->release();
        }
    }
    if (!_loadError.empty())
        e2d::logError("table %s (%s): %s; it stays empty", tableName.c_str(), _source.c_str(),
                      _loadError.c_str());
    // Runs after a failed load too, so overrides must cope with an empty table.
    didLoad();
}

DataUnit* DataUnits::findUnit(int32_t id) const {
    auto it = _units.find(id);
    return it == _units.end() ? nullptr : it->second;
}

// Steps through the map from the start, so the cost grows with the index, which is a position and
// not an id.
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

// Lookups hand out plain pointers without adding a reference, so do not keep them across a reload.
void DataUnits::clearAllData() {
    for (auto& [id, unit] : _units)
        unit->release();
    _units.clear();
}
