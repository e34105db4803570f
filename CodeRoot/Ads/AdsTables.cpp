/*
 * Converts the scene, queue and unit tables from JSON into typed rows and, separately, checks
 * whether they may be used. The readers report no errors and convert field by field through
 * VeltValueMap. checkTables works on the raw JSON instead and returns the first fault as text. It
 * must check the shape of the tables before their fields, and units before queues, because queue
 * orders are compared with the unit ids collected on the way.
 */
#include "Ads/AdsTables.h"

#include <rapidjson/document.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

#include "Ads/AdsPlatform.h"
#include "Storage/JsonText.h"
#include "Storage/VeltValueMap.h"

namespace ads_tables {

namespace {
// Unit ids become instance ids id × 100 + n.
constexpr long kMaxUnitID = INT_MAX / 100 - 1;

template <class Row>
std::vector<Row> readRows(const rapidjson::Value& table, Row (*readRow)(const VeltValueMap&)) {
    std::vector<Row> rows;
    if (!table.IsObject()) return rows;
    for (auto it = table.MemberBegin(); it != table.MemberEnd(); ++it)
        if (it->value.IsObject()) rows.push_back(readRow(VeltValueMap(it->value)));
    return rows;
}

// The field "id" fills AdsSceneRow::name; the braces go by declaration order, so moving the
// struct's members would break this.
AdsSceneRow readScene(const VeltValueMap& row) {
    return AdsSceneRow{row["id"].asString(), row["queueID"].asInt()};
}

AdsQueueRow readQueue(const VeltValueMap& row) {
    AdsQueueRow q;
    q.id = row["id"].asInt();
    q.config.type = row["type"].asInt();
    q.config.subQueue = row["subQueue"].asInt();
    q.config.subTimeout = row["subTimeout"].asInt();
    q.config.initLoad = row["initLoad"].asBool();
    q.config.closeLoad = row["closeLoad"].asBool();
    q.config.loadMethod = row["loadMethod"].asBool();
    q.config.order = parseOrder(row["order"].asString());
    return q;
}

std::string emptyWhenDash(const std::string& text) {
    return text == "-" ? std::string() : text;
}

AdsUnitConfig readUnit(const VeltValueMap& row) {
    AdsUnitConfig u;
    u.id = row["id"].asInt();
    u.name = row["name"].asString();
    // The cast keeps the low 8 bits, so 257 would become 1; checkTables admits only 0 to 255.
    u.platform = static_cast<uint8_t>(row["platform"].asInt());
    u.type = toAdsType(row["type"].asInt());
    u.limitMinutes = row["limitMinutes"].asInt();
    u.appID = emptyWhenDash(row["appID"].asString());
    u.placementID = emptyWhenDash(row["placementID"].asString());
    u.destroyOnClose = row["destroyOnClose"].asBool();
    u.prior = row["prior"].asBool();
    u.isAutoLoad = row["isAutoLoad"].asBool();
    u.noFillWait = row["noFillWait"].asInt();
    u.invisibleMode = row["invisibleMode"].asBool();
    return u;
}

// Decimal text of an int, nothing else.
bool strictIntText(const std::string& text, long* out) {
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would make a good
    // number fail.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A tail as in "12a" stops end before the terminator. With a 32-bit long, overflow shows only
    // in errno; with a 64-bit long, 3000000000 parses and the range test refuses it.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    *out = value;
    return true;
}

// An integer written as a number or as decimal text.
bool strictInt(const rapidjson::Value& v, long* out) {
    // IsInt holds only for whole numbers in int range, so 5.0 and 3000000000 are refused here and,
    // being no strings, below.
    if (v.IsInt()) {
        *out = v.GetInt();
        return true;
    }
    return v.IsString() && strictIntText(std::string(v.GetString(), v.GetStringLength()), out);
}

// Checks one field of a row; a missing field takes its default and passes.
class RowCheck {
  public:
    // Keeps a reference to the row, so the JSON value must outlive the check. After the first
    // error the later field checks add nothing, so a caller may run a series and read error()
    // once.
    RowCheck(const rapidjson::Value& row, std::string where) : _row(row), _where(std::move(where)) {}

    const std::string& error() const { return _error; }
    bool has(const char* field) const { return _row.HasMember(field); }

    // A missing field returns 0 without a range test, even when low is 1, so required fields need
    // has() as well. A value out of range is still returned; only error() tells.
    long integer(const char* field, long low, long high) {
        const rapidjson::Value* v = jsonMember(_row, field);
        long value = 0;
        if (!v || !_error.empty()) return 0;
        if (!strictInt(*v, &value)) {
            fail(std::string(field) + " is not an integer");
        } else if (value < low || value > high) {
            fail(std::string(field) + " " + std::to_string(value) + " is out of range");
        }
        return value;
    }
    void boolean(const char* field) {
        const rapidjson::Value* v = jsonMember(_row, field);
        if (!v || !_error.empty() || v->IsBool()) return;
        long value = 0;
        if (!strictInt(*v, &value) || (value != 0 && value != 1)) fail(std::string(field) + " is not 0 or 1");
    }
    // Numbers pass as their decimal text, 17 as "17". Missing and unusable fields both return "",
    // so a caller's own "is missing" after a failure is dropped by fail(), which keeps the first
    // error.
    std::string text(const char* field) {
        const rapidjson::Value* v = jsonMember(_row, field);
        if (!v || !_error.empty()) return std::string();
        if (v->IsString()) return std::string(v->GetString(), v->GetStringLength());
        if (v->IsInt()) return std::to_string(v->GetInt());
        fail(std::string(field) + " is not a text");
        return std::string();
    }
    void fail(const std::string& what) {
        if (_error.empty()) _error = _where + ": " + what;
    }

  private:
    const rapidjson::Value& _row;
    std::string _where;
    std::string _error;
};

// Must pass before any RowCheck is made: rapidjson's member iteration and HasMember need an
// object.
std::string checkShape(const rapidjson::Value& table, const char* name) {
    if (!table.IsObject()) return std::string("the ") + name + " table is not an object";
    if (!jsonDepthWithin(table, kMaxTableDepth))
        return std::string("the ") + name + " table is nested too deep";
    for (auto it = table.MemberBegin(); it != table.MemberEnd(); ++it)
        if (!it->value.IsObject())
            return std::string("the ") + name + " table's member \"" + it->name.GetString() +
                   "\" is not a row";
    return std::string();
}

std::string rowName(const char* table, const rapidjson::Value& memberName) {
    return std::string(table) + " row \"" + memberName.GetString() + "\"";
}
}  // namespace

std::vector<AdsSceneRow> readScenes(const rapidjson::Value& table) {
    return readRows<AdsSceneRow>(table, readScene);
}

std::vector<AdsQueueRow> readQueues(const rapidjson::Value& table) {
    return readRows<AdsQueueRow>(table, readQueue);
}

std::vector<AdsUnitConfig> readUnits(const rapidjson::Value& table) {
    return readRows<AdsUnitConfig>(table, readUnit);
}

// Empty pieces are dropped, so "12||7" gives 12 and 7. A piece that is no number becomes 0 through
// strtol; checkTables refuses such pieces.
std::vector<int> parseOrder(const std::string& text) {
    std::vector<int> ids;
    if (text == "-") return ids;
    size_t begin = 0;
    // With "12|" begin reaches 3, the size, where substr still gives an empty piece; the next
    // begin, 4, ends the loop before substr could throw.
    while (begin <= text.size()) {
        size_t end = text.find('|', begin);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(begin, end - begin);
        if (!piece.empty()) ids.push_back(static_cast<int>(std::strtol(piece.c_str(), nullptr, 10)));
        begin = end + 1;
    }
    return ids;
}

std::string checkTables(const rapidjson::Value& scenes, const rapidjson::Value& queues,
                        const rapidjson::Value& units) {
    // Pointers, because a rapidjson Value cannot be copied into the list.
    for (auto [table, name] : {std::pair{&scenes, "scene"}, {&queues, "queue"}, {&units, "unit"}})
        if (std::string error = checkShape(*table, name); !error.empty()) return error;

    // Units first: queues may list only their ids. A unit row without a type is switched off; it then
    // has no id of its own and is known by its member name.
    std::set<long> unitIDs;
    for (auto it = units.MemberBegin(); it != units.MemberEnd(); ++it) {
        RowCheck row(it->value, rowName("unit", it->name));
        const long type = row.integer("type", 0, AdsTypeOther);
        if (type == 0) {
            long id = 0;
            // A switched-off unit named "17" may still be listed, so an order "3|17" does not fail
            // on it.
            if (strictIntText(it->name.GetString(), &id)) unitIDs.insert(id);
            // A type that is no integer also returns 0, so the error must be read before the row
            // counts as switched off.
            if (!row.error().empty()) return row.error();
            continue;
        }
        if (!row.has("id")) row.fail("id is missing");
        // The upper bound keeps instance ids inside int: 21474835 × 100 + 99 is 2147483599, below
        // INT_MAX.
        const long id = row.integer("id", 1, kMaxUnitID);
        const long platform = row.integer("platform", 0, 255);
        if (row.error().empty() && !isKnownAdsPlatform(int(platform)))
            row.fail("platform " + std::to_string(platform) + " is no ad network of this build");
        row.text("name");
        row.text("appID");
        if (row.text("placementID").empty()) row.fail("placementID is missing");
        row.integer("limitMinutes", 0, INT_MAX / 2);
        row.integer("noFillWait", 0, INT_MAX / 2);
        for (const char* flag : {"destroyOnClose", "prior", "isAutoLoad", "invisibleMode"})
            row.boolean(flag);
        if (!row.error().empty()) return row.error();
        unitIDs.insert(id);
    }

    std::set<long> queueIDs;
    for (auto it = queues.MemberBegin(); it != queues.MemberEnd(); ++it) {
        RowCheck row(it->value, rowName("queue", it->name));
        if (!row.has("id")) row.fail("id is missing");
        const long id = row.integer("id", INT_MIN, INT_MAX);
        row.integer("type", AdsQueue::TypeDisabled, AdsQueue::TypeRotateInStep);
        row.integer("subQueue", 0, 1000);
        row.integer("subTimeout", 0, 24 * 3600);
        for (const char* flag : {"initLoad", "closeLoad", "loadMethod"})
            row.boolean(flag);
        const std::string order = row.text("order");
        // Splits like parseOrder, but a piece such as "5x" is an error here instead of being read
        // as 5.
        if (row.error().empty() && order != "-") {
            size_t begin = 0;
            while (begin <= order.size() && row.error().empty()) {
                size_t end = order.find('|', begin);
                if (end == std::string::npos) end = order.size();
                const std::string piece = order.substr(begin, end - begin);
                // Moved on before the continue below, or an empty piece would repeat forever.
                begin = end + 1;
                long unit = 0;
                if (piece.empty()) continue;
                if (!strictIntText(piece, &unit))
                    row.fail("order holds \"" + piece + "\", which is no unit id");
                else if (!unitIDs.count(unit))
                    row.fail("order names the unknown unit " + piece);
            }
        }
        if (!row.error().empty()) return row.error();
        queueIDs.insert(id);
    }

    for (auto it = scenes.MemberBegin(); it != scenes.MemberEnd(); ++it) {
        RowCheck row(it->value, rowName("scene", it->name));
        // A numeric id counts as text; a missing queueID passes as 0.
        if (row.text("id").empty()) row.fail("id is missing");
        row.integer("queueID", INT_MIN, INT_MAX);
        if (!row.error().empty()) return row.error();
    }
    return std::string();
}

}  // namespace ads_tables
