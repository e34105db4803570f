// The rocket and satellite collections and their save files.
#include <algorithm>

#include "State/RocketManageData.h"
#include "State/SatelliteManageData.h"

namespace {
// A new object starts with a reference of its own. The RefPtr takes another and release() gives up
// the first, so the order matters: releasing earlier would destroy the object.
template <class T>
e2d::RefPtr<T> adopt(T* object) {
    e2d::RefPtr<T> held(object);
    object->release();
    return held;
}

// A missing or non-integer id counts as 0, which is then looked up like any other and skipped if
// no row has it.
int32_t elementId(const rapidjson::Value& element) {
    auto it = element.FindMember("id");
    return it != element.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

RocketManageData* g_rockets = nullptr;
SatelliteManageData* g_satellites = nullptr;
}  // namespace

// ---- RocketData

RocketData::RocketData(RocketHeadInfo* info) : _id(info ? info->id : 0), _info(info) {
    if (info) _pieces.changeNeeded(info->pieceNumber);
}

// Example: with 8 of 10 pieces, adding 5 completes the rocket and returns 3. Adding 0 never raises
// haveNew, which is one flag for all rockets.
int64_t RocketData::getPieces(int64_t n) {
    int64_t overflow = _pieces.addPieces(n);
    if (n != 0 && _pieces.completed) haveNew = true;
    return overflow;
}

void RocketData::loadDataFromJson(const rapidjson::Value& object) {
    _pieces.readJson(object, "piecesCollection");
    // The table's need replaces the saved one. A saved 8 of 10 completes as 5 of 5 if the row now
    // asks for 5; a rocket saved as complete stays so and is filled up to a higher need.
    if (_info) _pieces.changeNeeded(_info->pieceNumber);
}

void RocketData::writeDataToJson(rapidjson::Value& object,
                                 rapidjson::Document::AllocatorType& allocator) const {
    object.AddMember("id", _id, allocator);
    _pieces.writeJson(object, allocator, "piecesCollection");
}

// ---- RocketManageData

RocketManageData* RocketManageData::getInstance() {
    if (!g_rockets) g_rockets = new RocketManageData();
    return g_rockets;
}

void RocketManageData::destroyInstance() {
    delete g_rockets;
    g_rockets = nullptr;
}

RocketManageData::RocketManageData() {
    _saveName = "RocketManage";
    // g_rockets is still null while the constructor runs, so nothing reached from loadData() may
    // call getInstance(), or a second object would be built.
    loadData();
}

// Gives each table row a fresh RocketData and drops the earlier ones, so pointers from
// getRocketData() may dangle afterwards. loadDataFromJson() only fills objects that exist, so
// init() has to run before it.
void RocketManageData::init() {
    _rockets.clear();
    selectedId = 0;
    RocketData::haveNew = false;
    RocketHeadPool::getInstance()->forEach(
        [this](RocketHeadInfo* row) { _rockets.emplace(row->id, adopt(new RocketData(row))); });
}

void RocketManageData::loadDataFromJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    if (auto it = value.FindMember("rockets"); it != value.MemberEnd() && it->value.IsArray()) {
        for (const auto& element : it->value.GetArray()) {
            if (!element.IsObject()) continue;
            // Saved ids without a table row are skipped; rows without a saved entry keep their
            // state from init().
            if (RocketData* rocket = getRocketData(elementId(element))) rocket->loadDataFromJson(element);
        }
    }
    if (auto it = value.FindMember("selectedId"); it != value.MemberEnd() && it->value.IsInt())
        selectedId = it->value.GetInt();
    if (auto it = value.FindMember("haveNew"); it != value.MemberEnd() && it->value.IsInt())
        RocketData::haveNew = it->value.GetInt() != 0;
}

void RocketManageData::writeDataToJson(rapidjson::Value& value,
                                       rapidjson::Document::AllocatorType& allocator) {
    value.AddMember("selectedId", selectedId, allocator);
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& [id, rocket] : _rockets) {
        rapidjson::Value element(rapidjson::kObjectType);
        rocket->writeDataToJson(element, allocator);
        list.PushBack(element, allocator);
    }
    value.AddMember("rockets", list, allocator);
    value.AddMember("haveNew", RocketData::haveNew ? 1 : 0, allocator);
}

RocketData* RocketManageData::getRocketData(int32_t id) const {
    auto it = _rockets.find(id);
    return it == _rockets.end() ? nullptr : it->second.get();
}

void RocketManageData::addPieces(const RocketHeadInfo* row, int64_t n) {
    if (RocketData* rocket = getRocketData(row)) rocket->getPieces(n);
}

void RocketManageData::getIdsByCollected(std::vector<int32_t>& out) const {
    std::vector<int32_t> ids;
    for (const auto& [id, rocket] : _rockets)
        ids.push_back(id);
    // Each id comes from _rockets, so the lookup can't fail; only the table row may be null, and
    // the rocket then counts as 0 seats and sorts to the front.
    auto seats = [this](int32_t id) {
        const RocketHeadInfo* info = getRocketData(id)->getInfo();
        return info ? info->getMaxSeats() : 0;
    };
    // This swapping sort is not stable; the collection page's order depends on exactly it.
    for (size_t i = 0; i < ids.size(); ++i) {
        // Example: rockets A, B and C with 2, 2 and 1 seats. C swaps with A, giving C, B, A, so
        // the equal pair is reversed; std::stable_sort would give C, A, B.
        for (size_t j = i + 1; j < ids.size(); ++j) {
            if (seats(ids[j]) < seats(ids[i])) std::swap(ids[i], ids[j]);
        }
    }
    out.clear();
    for (int32_t id : ids)
        if (getRocketData(id)->isCollected()) out.push_back(id);
    for (int32_t id : ids)
        if (!getRocketData(id)->isCollected()) out.push_back(id);
}

// ---- SatelliteData

SatelliteData::SatelliteData(SatelliteInfo* info) : _id(info ? info->id : 0), _info(info) {
    _pieces.need = levelCount() > 0 ? _info->pieceNumber[0] : 0;
    // Adding 0 checks the first need at once: a need of 0 completes and moves the satellite to
    // level 1 without raising haveNew.
    getPieces(0);
}

int32_t SatelliteData::levelCount() const {
    return _info ? static_cast<int32_t>(_info->pieceNumber.size()) : 0;
}

bool SatelliteData::isCollected() const {
    return levelCount() == 0 || _level > 0;
}

// A satellite with no table row or an empty piece list has nothing to collect and counts as fully
// collected, which also keeps getPieces() from indexing an empty list.
bool SatelliteData::isCollectedMax() const {
    return levelCount() == 0 || _level >= levelCount();
}

// Spends n across as many levels as it covers. With needs of 10, 20 and 30 and nothing yet, 35
// pieces fill the first level (25 left) and the second (5 left), then stand at level 2 with 5 of
// 30; 0 is returned. 70 pieces fill all three and return the last 10.
int64_t SatelliteData::getPieces(int64_t n) {
    if (isCollectedMax()) return n;
    const bool granted = n != 0;
    int64_t overflow = 0;
    while (true) {
        overflow = _pieces.addPieces(n);
        if (!_pieces.completed) return 0;
        if (granted) haveNew = true;
        ++_level;
        // Leaving before refreshByNeeded() keeps the last level's counter full and the index below
        // the end of the list.
        if (_level >= levelCount()) return overflow;
        _pieces.refreshByNeeded(_info->pieceNumber[static_cast<size_t>(_level)]);
        n = overflow;
        if (n == 0) return 0;
    }
}

void SatelliteData::loadDataFromJson(const rapidjson::Value& object) {
    if (auto it = object.FindMember("planetId"); it != object.MemberEnd() && it->value.IsInt())
        _planetId = it->value.GetInt();
    if (auto it = object.FindMember("level"); it != object.MemberEnd() && it->value.IsInt())
        _level = it->value.GetInt();
    // A level outside 0..levels (damaged save) would index past the table's piece list.
    _level = std::clamp(_level, 0, levelCount());
    _pieces.readJson(object, "piecesCollection");
    // The need is picked by the clamped level, so this follows the clamp. If the table now asks
    // for no more than was saved, say 5 with 8 of 10 stored, changeNeeded() completes the counter
    // and getPieces(0) steps to the next level.
    if (_level < levelCount()) _pieces.changeNeeded(_info->pieceNumber[static_cast<size_t>(_level)]);
    getPieces(0);
}

void SatelliteData::writeDataToJson(rapidjson::Value& object,
                                    rapidjson::Document::AllocatorType& allocator) const {
    object.AddMember("id", _id, allocator);
    object.AddMember("planetId", _planetId, allocator);
    object.AddMember("level", _level, allocator);
    _pieces.writeJson(object, allocator, "piecesCollection");
}

// ---- SatelliteManageData

SatelliteManageData* SatelliteManageData::getInstance() {
    if (!g_satellites) g_satellites = new SatelliteManageData();
    return g_satellites;
}

void SatelliteManageData::destroyInstance() {
    delete g_satellites;
    g_satellites = nullptr;
}

SatelliteManageData::SatelliteManageData() {
    _saveName = "SatelliteManage";
    loadData();
}

void SatelliteManageData::init() {
    _satellites.clear();
    _videoList.clear();
    SatelliteData::haveNew = false;
    SatellitePool::getInstance()->forEach([this](SatelliteInfo* row) {
        _satellites.emplace(row->id, adopt(new SatelliteData(row)));
        if (row->type == SatelliteInfo::VideoPieces) _videoList.push_back(row->id);
    });
}

void SatelliteManageData::loadDataFromJson(const rapidjson::Value& value) {
    if (!value.IsObject()) return;
    if (auto it = value.FindMember("satellites"); it != value.MemberEnd() && it->value.IsArray()) {
        for (const auto& element : it->value.GetArray()) {
            if (!element.IsObject()) continue;
            if (SatelliteData* satellite = getSatelliteData(elementId(element)))
                satellite->loadDataFromJson(element);
        }
    }
    if (auto it = value.FindMember("haveNew"); it != value.MemberEnd() && it->value.IsInt())
        SatelliteData::haveNew = it->value.GetInt() != 0;
}

void SatelliteManageData::writeDataToJson(rapidjson::Value& value,
                                          rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& [id, satellite] : _satellites) {
        rapidjson::Value element(rapidjson::kObjectType);
        satellite->writeDataToJson(element, allocator);
        list.PushBack(element, allocator);
    }
    value.AddMember("satellites", list, allocator);
    value.AddMember("haveNew", SatelliteData::haveNew ? 1 : 0, allocator);
}

SatelliteData* SatelliteManageData::getSatelliteData(int32_t id) const {
    auto it = _satellites.find(id);
    return it == _satellites.end() ? nullptr : it->second.get();
}

void SatelliteManageData::addPieces(const SatelliteInfo* row, int64_t n) {
    if (SatelliteData* satellite = getSatelliteData(row)) satellite->getPieces(n);
}

void SatelliteManageData::addAdsPieces() {
    for (int32_t id : _videoList) {
        if (SatelliteData* satellite = getSatelliteData(id)) satellite->getPieces(1);
    }
}

SatelliteData* SatelliteManageData::getSatelliteByPlanetId(int32_t planetId) const {
    for (const auto& [id, satellite] : _satellites) {
        if (satellite->getPlanetId() == planetId) return satellite.get();
    }
    return nullptr;
}

// Three passes put the fully collected first, then the partly collected, then the rest. A full
// satellite also passes isCollected(), hence the extra test that keeps it from being listed twice.
void SatelliteManageData::getIdsByCollected(std::vector<int32_t>& out) const {
    out.clear();
    for (const auto& [id, s] : _satellites)
        if (s->isCollectedMax()) out.push_back(id);
    for (const auto& [id, s] : _satellites)
        if (s->isCollected() && !s->isCollectedMax()) out.push_back(id);
    for (const auto& [id, s] : _satellites)
        if (!s->isCollected()) out.push_back(id);
}
