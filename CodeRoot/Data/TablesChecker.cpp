/*
 * Checks the static game tables and collects what is wrong as a list of messages instead of
 * stopping at the first problem. check() builds a fresh Impl, loads the tables and then runs the
 * checks, which need the rows of several tables at once to follow ids between them. Loading tests
 * the form of single columns; the later checks test values, references and the physics files of
 * the rockets. Parsed documents stay in Impl because the row index points into them. A table that
 * fails to load counts as empty afterwards, so one bad file can cause further messages about
 * unknown ids.
 */
#include "Data/TablesChecker.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "Data/RewardType.h"
#include "Data/StarReward.h"
#include "Data/TableFields.h"
#include "Storage/GameIOTools.h"
#include "engine/base/FileUtils.h"
#include "engine/base/PropertyList.h"

// Gives "PlanetInfo row 1000: ..." for a problem of one row and "PlanetInfo: ..." when no id is
// set.
std::string TableProblem::text() const {
    std::string out = table;
    if (id) out += " row " + std::to_string(*id);
    return out + ": " + message;
}

namespace {

// The forms a column can have. The simple ones follow the read functions of TableFields, so a
// value refused here is one those functions refuse too.
enum class Form { Int, Int64, Real, Text, IntList, TextList, Color, Pos, StarRewards };

struct Column {
    const char* key;
    Form form;
    // The row's reader skips the whole row without this column, instead of using a default.
    bool required;
};

// The expected columns by table, built on the first call. A name in tableNames() needs an entry
// here, because load looks it up with at(), which throws otherwise. "id" is not listed since load
// tests it separately. The names and required flags have to be kept in step with the readRow
// functions, such as "heightMain" for the rocket parts.
const std::map<std::string, std::vector<Column>>& columns() {
    static const std::map<std::string, std::vector<Column>> specs = {
        {"PlanetInfo",
         {{"key", Form::Text, false},
          {"type", Form::Int, false},
          {"colorSky", Form::Color, false},
          {"peopleNeeded", Form::Int, false},
          {"peopleWeight", Form::Int, false},
          {"location", Form::Int64, false},
          {"spineNormal", Form::TextList, false},
          {"spineTap", Form::Text, false},
          {"spinePos", Form::Pos, false},
          {"firstGold", Form::Int64, false},
          {"hourGold", Form::Int64, false},
          {"rocketPrice", Form::Int64, false},
          {"upgradeBegin", Form::Int, false},
          {"tapReward", Form::IntList, false},
          {"starNumber", Form::IntList, false},
          {"starReward", Form::StarRewards, false}}},
        {"RocketObjectInfo",
         {{"frameMain", Form::Text, false},
          {"frameSpout", Form::Text, false},
          {"heightMain", Form::Int, true},
          {"b2BodyName", Form::Text, false}}},
        {"RocketBodyInfo",
         {{"objectInfo", Form::Int, false},
          {"pushPower", Form::Real, true},
          {"pushTime", Form::Real, true},
          {"seats", Form::Int64, false}}},
        {"RocketHeadInfo",
         {{"key", Form::Text, false},
          {"type", Form::Int, false},
          {"b2MapPath", Form::Text, false},
          {"objectInfo", Form::Int, false},
          {"defaultSize", Form::Int, true},
          {"pieceNumber", Form::Int, true},
          {"pieceWeight", Form::Int, true},
          {"seats", Form::Int64, false},
          {"bodyLists", Form::IntList, false}}},
        {"RocketUpgradeInfo",
         {{"level", Form::Int, false},
          {"next", Form::Int, false},
          {"price", Form::Int64, false},
          {"bodys", Form::Int64, false}}},
        {"SatelliteInfo",
         {{"key", Form::Text, false},
          {"type", Form::Int, false},
          {"pieceWeight", Form::Int, false},
          {"pieceNumber", Form::IntList, false},
          {"spineNormal", Form::Text, false}}},
        {"ChestInfo", {{"weight", Form::Int, true}, {"prize", Form::Text, false}}},
        {"TurntableInfo", {{"weight", Form::Int, true}, {"prize", Form::Text, false}}},
        {"DailyRewardInfo", {{"prize", Form::Text, false}}},
        {"CoinShopInfo",
         {{"icon", Form::Text, false},
          {"number", Form::Int, true},
          {"priceType", Form::Int, true},
          {"priceNumber", Form::Int64, false}}},
    };
    return specs;
}

// The wording completes the sentence 'column "x" must be ...' that load reports.
const char* formName(Form f) {
    switch (f) {
        case Form::Int:
            return "an integer (32-bit)";
        case Form::Int64:
            return "an integer (64-bit)";
        case Form::Real:
            return "a real written with a fraction, such as 5.0";
        case Form::Text:
            return "a text";
        case Form::IntList:
            return "an array of integers";
        case Form::TextList:
            return "an array of texts";
        case Form::Color:
            return "an object with integer \"r\", \"g\", \"b\" in 0..255";
        case Form::Pos:
            return "an object with real \"x\" and \"y\"";
        case Form::StarRewards:
            return "an array of objects with integer \"itemType\", \"itemID\", \"itemNumber\"";
    }
    return "";
}

bool hasForm(const rapidjson::Value& v, Form f) {
    // An empty array passes, as no element fails the test. How many entries a list needs is left
    // to the later checks.
    auto allOf = [&v](auto pred) {
        if (!v.IsArray()) return false;
        for (const auto& e : v.GetArray())
            if (!pred(e)) return false;
        return true;
    };
    // FindMember needs an object, so callers test IsObject first. Both limits are included.
    auto intIn = [](const rapidjson::Value& o, const char* k, int lo, int hi) {
        auto it = o.FindMember(k);
        return it != o.MemberEnd() && it->value.IsInt() && it->value.GetInt() >= lo &&
               it->value.GetInt() <= hi;
    };
    switch (f) {
        case Form::Int:
            return v.IsInt();
        case Form::Int64:
            return v.IsInt64();
        case Form::Real:
            return v.IsDouble();
        case Form::Text:
            return v.IsString();
        case Form::IntList:
            return allOf([](const rapidjson::Value& e) { return e.IsInt(); });
        case Form::TextList:
            return allOf([](const rapidjson::Value& e) { return e.IsString(); });
        case Form::Color:
            return v.IsObject() && intIn(v, "r", 0, 255) && intIn(v, "g", 0, 255) && intIn(v, "b", 0, 255);
        case Form::Pos: {
            if (!v.IsObject()) return false;
            auto x = v.FindMember("x"), y = v.FindMember("y");
            // Both must be reals: {"x": 1, "y": 2.0} is refused because of the 1.
            return x != v.MemberEnd() && x->value.IsDouble() && y != v.MemberEnd() && y->value.IsDouble();
        }
        case Form::StarRewards:
            return allOf([&](const rapidjson::Value& e) {
                // The limits span the whole 32-bit range, so just the presence and the integer
                // form are tested here. Unknown types and ids are left to checkStarRewards.
                return e.IsObject() && intIn(e, "itemType", INT32_MIN, INT32_MAX) &&
                       intIn(e, "itemID", INT32_MIN, INT32_MAX) &&
                       intIn(e, "itemNumber", INT32_MIN, INT32_MAX);
            });
    }
    return false;
}

// A missing column and one of the wrong form both give the fallback. Callers choose it either to
// match the reader's default, such as -1 for "next", or to make an absent value pass or fail the
// test that follows.
int64_t getI(const rapidjson::Value& row, const char* key, int64_t fallback) {
    auto it = row.FindMember(key);
    return it != row.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : fallback;
}

std::vector<int64_t> getList(const rapidjson::Value& row, const char* key) {
    std::vector<int64_t> out;
    auto it = row.FindMember(key);
    if (it == row.MemberEnd() || !it->value.IsArray()) return out;
    // Elements that are no integers are left out, so the result can be shorter than the array in
    // the file.
    for (const auto& e : it->value.GetArray())
        if (e.IsInt64()) out.push_back(e.GetInt64());
    return out;
}

// Missing, wrongly formed and empty texts all come back empty, so callers can test them with
// empty() alone.
std::string getS(const rapidjson::Value& row, const char* key) {
    auto it = row.FindMember(key);
    return it != row.MemberEnd() && it->value.IsString()
               ? std::string(it->value.GetString(), it->value.GetStringLength())
               : std::string();
}

// A point string "{x,y}" of a body-definition file.
bool parsePoint(const std::string& s, double& x, double& y) {
    // The shortest possible point, "{0,0}", has five characters.
    if (s.size() < 5 || s.front() != '{' || s.back() != '}') return false;
    const char* p = s.c_str() + 1;
    char* end = nullptr;
    x = std::strtod(p, &end);
    // The first number must end right at the comma: "{12.5,-3}" gives 12.5 and -3, while "{12.5
    // ,-3}" fails. A blank after the comma does no harm because strtod skips leading blanks.
    if (end == p || *end != ',') return false;
    p = end + 1;
    y = std::strtod(p, &end);
    // strtod also accepts words such as "inf" and "nan", which the finite tests keep out.
    return end != p && *end == '}' && std::isfinite(x) && std::isfinite(y);
}

// Looks at the turn at each corner through the cross product of its two edges and demands the same
// direction throughout. The square (0,0), (1,0), (1,1), (0,1) gives 1 four times; listed the other
// way round it gives -1 four times and passes as well.
bool convex(const std::vector<std::pair<double, double>>& pts) {
    int sign = 0;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& a = pts[i];
        // The indices wrap around, so the corners at the end and the start of the list are tested
        // too.
        const auto& b = pts[(i + 1) % n];
        const auto& c = pts[(i + 2) % n];
        double cross =
            (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first);
        // Three points on a line make no turn and say nothing about the direction.
        if (std::fabs(cross) < 1e-9) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    // Still 0 when all points lie on one line; such a polygon has no area and is refused.
    return sign != 0;
}

}  // namespace

// The state of one run, shared by the load and check steps: they read rows and add to problems.
struct TablesChecker::Impl {
    std::string root;
    std::vector<TableProblem> problems;
    // Owns the parsed JSON. The pointers in rows lead into these documents, so none may be dropped
    // or changed while rows is in use.
    std::map<std::string, std::unique_ptr<rapidjson::Document>> docs;
    // Table name to id to row. The inner map is sorted by id, which checkPlanets and checkDaily
    // rely on when they compare neighbours.
    std::map<std::string, std::map<int32_t, const rapidjson::Value*>> rows;

    void report(const std::string& table, std::optional<int32_t> id, std::string message) {
        problems.push_back({table, id, std::move(message)});
    }

    bool has(const std::string& table, int64_t id) const {
        auto it = rows.find(table);
        // Takes 64 bits and tests the range before narrowing; otherwise 4294968296 would be cut
        // down to 1000 and seem to exist.
        return it != rows.end() && id >= INT32_MIN && id <= INT32_MAX &&
               it->second.count(static_cast<int32_t>(id));
    }
    const rapidjson::Value* row(const std::string& table, int64_t id) const {
        // Null for an unknown id, so callers either test the result or call has() first.
        if (!has(table, id)) return nullptr;
        return rows.at(table).at(static_cast<int32_t>(id));
    }

    void load(const std::string& name) {
        // Creates the entry even if loading stops early below, so the table then exists as an
        // empty one.
        rows[name];
        std::string base = root + "Data/Static/Pool/" + name;
        auto* fu = e2d::FileUtils::getInstance();
        std::string text;
        // The .xson form is preferred and has to be decoded first; the plain .json is read only
        // when there is no .xson.
        if (fu->isFileExist(base + ".xson")) {
            e2d::Bytes bytes = fu->getDataFromFile(base + ".xson");
            GameIOTools::getInstance()->readSecretFromDataBuffer(text, bytes.data(), bytes.size());
        } else if (fu->isFileExist(base + ".json")) {
            text = fu->getStringFromFile(base + ".json");
        } else {
            report(name, std::nullopt, "no table file (" + base + ".json)");
            return;
        }
        // Kept on the heap so that its address stays the same when ownership moves to docs below;
        // the row pointers depend on that.
        auto doc = std::make_unique<rapidjson::Document>();
        // The iterative parser keeps deeply nested input from using up the call stack.
        doc->Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (doc->HasParseError()) {
            report(name, std::nullopt,
                   "not strict JSON (error " + std::to_string(doc->GetParseError()) + " at byte " +
                       std::to_string(doc->GetErrorOffset()) + ")");
            return;
        }
        // FindMember may be called on an object only. For another root the empty iterator is a
        // mere placeholder: the next line tests IsObject first and does not look at it.
        auto member = doc->IsObject() ? doc->FindMember(name.c_str()) : rapidjson::Value::MemberIterator();
        if (!doc->IsObject() || member == doc->MemberEnd() || !member->value.IsArray()) {
            report(name, std::nullopt, "the root object has no array member \"" + name + "\"");
            return;
        }
        const auto& spec = columns().at(name);
        size_t index = 0;
        for (const auto& r : member->value.GetArray()) {
            // Raised before the tests, so elements are counted from 1 in the messages, including
            // those that are skipped.
            ++index;
            if (!r.IsObject()) {
                report(name, std::nullopt, "element " + std::to_string(index) + " is not an object");
                continue;
            }
            auto idIt = r.FindMember("id");
            if (idIt == r.MemberEnd() || !idIt->value.IsInt()) {
                report(name, std::nullopt, "element " + std::to_string(index) + " has no integer \"id\"");
                continue;
            }
            int32_t id = idIt->value.GetInt();
            // emplace leaves an existing entry alone. The columns of a duplicate are not examined,
            // as it doesn't enter the index.
            if (!rows[name].emplace(id, &r).second) {
                report(name, id, "duplicate id (the first row wins)");
                continue;
            }
            for (const auto& m : r.GetObject()) {
                std::string key(m.name.GetString(), m.name.GetStringLength());
                if (key == "id") continue;
                auto c =
                    std::find_if(spec.begin(), spec.end(), [&](const Column& col) { return key == col.key; });
                if (c == spec.end()) {
                    report(name, id, "unknown column \"" + key + "\"");
                } else if (!hasForm(m.value, c->form)) {
                    report(name, id,
                           "column \"" + key + "\" must be " + formName(c->form) + "; the default is used");
                }
            }
            for (const auto& c : spec) {
                // Only absence is looked for here; a required column of the wrong form was already
                // reported in the loop above.
                if (c.required && r.FindMember(c.key) == r.MemberEnd())
                    report(name, id,
                           std::string("missing required column \"") + c.key + "\" (the row is skipped)");
            }
        }
        // Must happen for the pointers in rows to outlive this call. The early returns above come
        // before any row is stored, so they can drop their document.
        docs[name] = std::move(doc);
    }

    // Examines the planets in rising id order. Some tests hold for all of them; those about
    // colonising, production and stars skip planets of type 0.
    void checkPlanets() {
        const std::string t = "PlanetInfo";
        const auto& planets = rows[t];
        if (!has(t, 1000)) {
            report(t, std::nullopt, "no home planet 1000");
        } else if (getI(*row(t, 1000), "type", 0) != 0) {
            report(t, 1000, "the home planet must have type 0");
        }
        int64_t previous = 0;
        bool first = true;
        int weighted = 0;
        for (const auto& [id, r] : planets) {
            const int64_t type = getI(*r, "type", 0);
            const int64_t loc = getI(*r, "location", 0);
            // The first planet has no predecessor to compare with. Equal locations are reported
            // too, and a step from 0 to 3000000000 exceeds the limit of 2147483647.
            if (!first) {
                if (loc <= previous) report(t, id, "\"location\" must rise with the id");
                if (loc - previous > INT32_MAX)
                    report(t, id, "the distance from the previous planet exceeds 32 bits");
            }
            first = false;
            previous = loc;
            // With 0 as the fallback an absent column passes here. "peopleNeeded" and "hourGold"
            // are tested again further down, where 0 is not enough.
            for (const char* k : {"firstGold", "hourGold", "rocketPrice", "peopleWeight", "peopleNeeded"})
                if (getI(*r, k, 0) < 0) report(t, id, std::string("\"") + k + "\" is negative");
            // A planet without the column is checked as if it named row 1001.
            int64_t begin = getI(*r, "upgradeBegin", 1001);
            if (!has("RocketUpgradeInfo", begin))
                report(t, id,
                       "\"upgradeBegin\" " + std::to_string(begin) + " is not a RocketUpgradeInfo row");
            auto taps = getList(*r, "tapReward");
            if (taps.size() < 5)
                report(t, id, "\"tapReward\" has fewer than 5 entries (ranks without reward)");
            for (int64_t v : taps)
                if (v < 0) report(t, id, "\"tapReward\" has a negative entry");
            // Type 0 needs none of the colonising values below, and it must not count towards
            // weighted either.
            if (type == 0) continue;
            if (getI(*r, "peopleWeight", 0) > 0) ++weighted;
            if (getI(*r, "peopleNeeded", 0) <= 0)
                report(
                    t, id,
                    "\"peopleNeeded\" must be positive: the planet would be colonised without being found");
            if (getI(*r, "hourGold", 0) <= 0)
                report(t, id, "\"hourGold\" must be positive for a producing planet");
            auto stars = getList(*r, "starNumber");
            if (stars.size() < 3) {
                report(t, id,
                       "\"starNumber\" needs three thresholds (a missing one is a star no delivery earns)");
            } else {
                // Equal neighbours are allowed: 10, 10, 20 passes, while 10, 5, 20 is reported.
                // The size test above guards the three indices; further entries are not looked at.
                if (stars[0] <= 0 || stars[1] < stars[0] || stars[2] < stars[1])
                    report(t, id, "\"starNumber\" must be positive and not decreasing");
            }
            checkStarRewards(*r, id);
        }
        if (weighted == 0)
            report(t, std::nullopt,
                   "no colonisable planet has a positive \"peopleWeight\": refugees never come");
    }

    void checkStarRewards(const rapidjson::Value& r, int32_t id) {
        const std::string t = "PlanetInfo";
        auto it = r.FindMember("starReward");
        // Fewer than three rewards end the check, so the existing ones are not examined in that
        // case. With more than three, the extra ones are checked as well.
        if (it == r.MemberEnd() || !it->value.IsArray() || it->value.Size() < 3) {
            report(t, id, "\"starReward\" needs three rewards");
            return;
        }
        int star = 0;
        for (const auto& item : it->value.GetArray()) {
            // Counted before the skips below, so the number in a message matches the position in
            // the array.
            ++star;
            // Already reported by load, where the column fails its form.
            if (!item.IsObject()) continue;
            int64_t type = getI(item, "itemType", 0), ref = getI(item, "itemID", 0),
                    n = getI(item, "itemNumber", 0);
            std::string which = "star " + std::to_string(star) + " reward";
            // A missing itemType reads as 0 and is reported here as unknown. The comparison relies
            // on the types being numbered from 1 to 11 without a gap.
            if (type < StarReward::GoldPerHour || type > StarReward::Diamond) {
                report(t, id, which + " has unknown itemType " + std::to_string(type));
                continue;
            }
            // itemID is checked just for the types that name a rocket or satellite; for the others
            // any value is accepted.
            if ((type == StarReward::WholeRocket || type == StarReward::RocketPieces) &&
                !has("RocketHeadInfo", ref))
                report(t, id, which + " names the unknown rocket " + std::to_string(ref));
            if ((type == StarReward::WholeSatellite || type == StarReward::SatellitePieces) &&
                !has("SatelliteInfo", ref))
                report(t, id, which + " names the unknown satellite " + std::to_string(ref));
            // Whole rockets and satellites may have any number; StarReward's text for them shows
            // none either.
            if (type != StarReward::WholeRocket && type != StarReward::WholeSatellite && n <= 0)
                report(t, id, which + " gives nothing (itemNumber " + std::to_string(n) + ")");
        }
    }

    // Follows the references downwards: parts first, then stages that name a part, then heads that
    // name a part and stages. Each level tests its own references, so a broken id is reported at
    // the row that holds it.
    void checkRockets() {
        for (const auto& [id, r] : rows["RocketObjectInfo"]) {
            // The fallback 1 lets an absent column pass, since load has reported it as missing.
            if (getI(*r, "heightMain", 1) <= 0)
                report("RocketObjectInfo", id, "\"heightMain\" must be positive");
            if (getS(*r, "frameMain").empty()) report("RocketObjectInfo", id, "no \"frameMain\" picture");
            if (getS(*r, "b2BodyName").empty()) report("RocketObjectInfo", id, "no \"b2BodyName\"");
        }
        for (const auto& [id, r] : rows["RocketBodyInfo"]) {
            const std::string t = "RocketBodyInfo";
            // An absent column is looked up as -1, the same default that RocketBodyInfo starts
            // with.
            if (!has("RocketObjectInfo", getI(*r, "objectInfo", -1)))
                report(t, id, "\"objectInfo\" is not a RocketObjectInfo row");
            for (const char* k : {"pushPower", "pushTime"}) {
                auto it = r->FindMember(k);
                // Any number is judged here, also one written as an integer: 5 passes although
                // load complains about its form, while 0 and -1.5 are reported. Other values are
                // left to load.
                if (it != r->MemberEnd() && it->value.IsNumber() && !(it->value.GetDouble() > 0))
                    report(t, id, std::string("\"") + k + "\" must be positive");
            }
            if (getI(*r, "seats", 0) < 0) report(t, id, "\"seats\" is negative");
        }
        const std::string t = "RocketHeadInfo";
        if (!has(t, 1007)) report(t, std::nullopt, "no rocket 1007, the rocket every planet starts with");
        for (const auto& [id, r] : rows[t]) {
            if (!has("RocketObjectInfo", getI(*r, "objectInfo", -1)))
                report(t, id, "\"objectInfo\" is not a RocketObjectInfo row");
            auto stages = getList(*r, "bodyLists");
            if (stages.empty()) report(t, id, "\"bodyLists\" names no stage");
            // A head can list the same stage more than once; an unknown one is then reported for
            // each time it appears.
            for (int64_t b : stages)
                if (!has("RocketBodyInfo", b))
                    report(t, id, "stage " + std::to_string(b) + " is not a RocketBodyInfo row");
            if (getI(*r, "pieceNumber", 0) < 0) report(t, id, "\"pieceNumber\" is negative");
            if (getI(*r, "seats", 0) < 0) report(t, id, "\"seats\" is negative");
            checkBodyFile(id, *r, stages);
        }
    }

    // Goes through the same steps as RocketHeadInfo::loadBodies, but reports where that would log
    // a warning or leave a part with an empty body.
    void checkBodyFile(int32_t id, const rapidjson::Value& head, const std::vector<int64_t>& stages) {
        const std::string t = "RocketHeadInfo";
        std::string path = getS(head, "b2MapPath");
        if (path.empty()) {
            report(t, id, "no \"b2MapPath\" body-definition file");
            return;
        }
        auto* fu = e2d::FileUtils::getInstance();
        std::string full = root + path;
        if (!fu->isFileExist(full)) {
            report(t, id, "body-definition file " + path + " is missing");
            return;
        }
        e2d::ValueMap file = e2d::PropertyList::parseDictionary(fu->getStringFromFile(full), path);
        auto bodies = file.find("bodies");
        if (bodies == file.end() || bodies->second.getType() != e2d::Value::Type::MAP) {
            report(t, id, path + " has no \"bodies\" map");
            return;
        }
        // The head's own part comes first, then those of its stages in firing order. Unknown
        // stages are left out, as checkRockets has reported them.
        std::vector<int64_t> parts = {getI(head, "objectInfo", -1)};
        for (int64_t b : stages)
            if (const auto* body = row("RocketBodyInfo", b)) parts.push_back(getI(*body, "objectInfo", -1));
        std::set<int64_t> seen;
        for (int64_t part : parts) {
            const rapidjson::Value* p = row("RocketObjectInfo", part);
            // Unknown parts are reported by checkRockets. A part that several stages share is
            // examined once per head, but again for the next head, whose file may differ.
            if (!p || !seen.insert(part).second) continue;
            std::string name = getS(*p, "b2BodyName");
            const auto& map = bodies->second.asValueMap();
            auto b = map.find(name);
            // Both a missing name and an entry that is no map would leave the part without a body
            // in the game.
            if (b == map.end() || b->second.getType() != e2d::Value::Type::MAP) {
                report(t, id, path + " has no body \"" + name + "\" for part " + std::to_string(part));
                continue;
            }
            checkBody(id, path + " body \"" + name + "\"", b->second.asValueMap(), getI(*p, "heightMain", 0));
        }
    }

    // Tests the shapes of one part and measures their vertical extent, which has to agree with the
    // height the part takes up in the stack. Problems are reported under the head, since its file
    // holds the shapes.
    void checkBody(int32_t id, const std::string& where, const e2d::ValueMap& body, int64_t heightMain) {
        const std::string t = "RocketHeadInfo";
        auto fixtures = body.find("fixtures");
        if (fixtures == body.end() || fixtures->second.asValueVector().empty()) {
            report(t, id, where + " has no fixtures");
            return;
        }
        // Starts upside down so that the first vertex sets both. If no polygon has a vertex, top
        // stays below bottom and the height comparison at the end is skipped.
        double top = -1e30, bottom = 1e30;
        for (const auto& fixture : fixtures->second.asValueVector()) {
            const auto& f = fixture.asValueMap();
            std::string type = e2d::valueString(f, "fixture_type");
            if (e2d::valueDouble(f, "density") <= 0)
                report(t, id, where + ": a fixture without positive density");
            if (type == "CIRCLE") {
                auto circle = f.find("circle");
                // A missing "circle" entry counts as radius 0 and gets the same message as a bad
                // radius. Circles add nothing to the measured height.
                double radius =
                    circle == f.end() ? 0 : e2d::valueDouble(circle->second.asValueMap(), "radius");
                if (radius <= 0) report(t, id, where + ": a circle without positive radius");
                continue;
            }
            if (type != "POLYGON") {
                report(t, id, where + ": fixture type \"" + type + "\" adds nothing");
                continue;
            }
            auto polygons = f.find("polygons");
            if (polygons == f.end() || polygons->second.asValueVector().empty())
                report(t, id, where + ": no polygons");
            // Separate from the report above: an empty list simply runs through the loop, but a
            // missing one must stop here before it is dereferenced.
            if (polygons == f.end()) continue;
            for (const auto& polygon : polygons->second.asValueVector()) {
                std::vector<std::pair<double, double>> pts;
                bool parsed = true;
                for (const auto& v : polygon.asValueVector()) {
                    double x = 0, y = 0;
                    if (!parsePoint(v.asString(), x, y)) parsed = false;
                    // Added even if it could not be parsed, so that the vertex count tested below
                    // is that of the file.
                    pts.emplace_back(x, y);
                    top = std::max(top, y);
                    bottom = std::min(bottom, y);
                }
                if (!parsed) report(t, id, where + ": a vertex is not a point text such as {12.5,-3}");
                // The convexity test is tried only for a permitted number of vertices, so convex()
                // does not get an empty list.
                if (pts.size() < 3 || pts.size() > 8)
                    report(t, id,
                           where + ": a polygon of " + std::to_string(pts.size()) +
                               " vertices (3 to 8 allowed)");
                else if (!convex(pts))
                    report(t, id, where + ": a polygon is not convex");
            }
        }
        // A difference of up to 1.0 is accepted to allow for rounding: 120.6 against a heightMain
        // of 120 passes, 122 is reported. A heightMain that is not positive is left to
        // checkRockets.
        if (top > bottom && heightMain > 0 &&
            std::fabs((top - bottom) - static_cast<double>(heightMain)) > 1.0)
            report(t, id,
                   where + ": its height " + std::to_string(static_cast<int>(top - bottom)) +
                       " differs from the part's heightMain " + std::to_string(heightMain));
    }

    // Tests each level alone, then against its successor, and finally follows its chain to the
    // end.
    void checkUpgrades() {
        const std::string t = "RocketUpgradeInfo";
        for (const auto& [id, r] : rows[t]) {
            int64_t next = getI(*r, "next", -1);
            if (getI(*r, "price", 0) < 0) report(t, id, "\"price\" is negative");
            // The fallback 0 makes an absent "bodys" fail too, in line with the default of
            // RocketUpgradeInfo.
            if (getI(*r, "bodys", 0) < 1) report(t, id, "\"bodys\" must be at least 1");
            if (next >= 0 && !has(t, next)) {
                report(t, id, "\"next\" " + std::to_string(next) + " is not a row");
                // Necessary because the tests below dereference the next row.
                continue;
            }
            // The same number of stages is allowed; just a drop is reported.
            if (next >= 0 && getI(*row(t, next), "bodys", 0) < getI(*r, "bodys", 0))
                report(t, id, "the next level uses fewer stages");
            if (next >= 0 && getI(*r, "price", 0) <= 0)
                report(t, id, "an upgrade that is not the last must cost gold");
            // Walk the chain: it must end.
            std::set<int64_t> visited = {id};
            // Stops at a negative "next", the mark of the last level, or at an unknown id, which
            // is reported for the row that holds it. With 1 to 2, 2 to 3 and 3 back to 2, the walk
            // from row 1 meets 2 a second time and reports a loop; rows 2 and 3 report it as well.
            for (int64_t at = next; at >= 0 && has(t, at); at = getI(*row(t, at), "next", -1)) {
                if (!visited.insert(at).second) {
                    report(t, id, "the upgrade chain loops");
                    break;
                }
            }
        }
    }

    void checkSatellites() {
        for (const auto& [id, r] : rows["SatelliteInfo"]) {
            // One entry per level. A level that needs 0 pieces is accepted.
            auto levels = getList(*r, "pieceNumber");
            if (levels.empty()) report("SatelliteInfo", id, "\"pieceNumber\" needs at least one level");
            for (int64_t n : levels)
                if (n < 0) report("SatelliteInfo", id, "a level needs a negative number of pieces");
        }
    }

    // Prize lists of the chest, the wheel and the daily reward.
    void checkPrizes(const std::string& t, size_t fields, bool weighted, bool peopleCount) {
        // Summed in 64 bits, so the total can pass the 32-bit limit and be compared with it
        // instead of overflowing.
        int64_t totalWeight = 0;
        int payingRows = 0;
        for (const auto& [id, r] : rows[t]) {
            std::string prize = getS(*r, "prize");
            // Nothing is dropped from the pieces, so stray blanks stay visible to the field test
            // below. The plain cut gives the number of items written, and parsePrizeText those
            // that are kept. With four fields, "1|0|100|5;7|0|3" gives 2 and 1, so one item is
            // reported as skipped.
            auto items = table::cutString(prize, ';', "");
            auto parsed = reward::parsePrizeText(prize, fields);
            if (items.size() != parsed.size())
                report(t, id,
                       std::to_string(items.size() - parsed.size()) + " prize item(s) without exactly " +
                           std::to_string(fields) + " fields are skipped");
            for (const auto& item : items)
                for (const auto& field : table::cutString(item, '|', ""))
                    if (field.empty() || field.find_first_not_of("-0123456789") != std::string::npos)
                        report(t, id, "prize field \"" + field + "\" is not a whole number");
            bool alwaysPays = false;
            for (const auto& f : parsed) {
                // These indices exist because parsed items have exactly the requested number of
                // fields, which is 3 or 4 here.
                int32_t type = f[0], ref = f[1], amount = f[2];
                // The fourth field exists only in weighted lists. The others get weight 1, so that
                // the test for a paying prize below works for both.
                int32_t w = weighted ? f[3] : 1;
                if (type < RewardGold || type > RewardDiamond) {
                    report(t, id, "unknown prize type " + std::to_string(type));
                    // The tests below compare known types, and an unknown prize can't make the row
                    // pay.
                    continue;
                }
                if (type == RewardPeople && !peopleCount) report(t, id, "a people prize has no effect here");
                if ((type == RewardRocket || type == RewardRocketPieces) && !has("RocketHeadInfo", ref))
                    report(t, id, "prize names the unknown rocket " + std::to_string(ref));
                if ((type == RewardSatellite || type == RewardSatellitePieces) && !has("SatelliteInfo", ref))
                    report(t, id, "prize names the unknown satellite " + std::to_string(ref));
                if (type != RewardRocket && type != RewardSatellite && amount <= 0)
                    report(t, id, "a prize gives nothing (amount " + std::to_string(amount) + ")");
                if (weighted && w <= 0)
                    report(t, id, "a prize with weight " + std::to_string(w) + " is never drawn");
                // Gold and diamonds stay eligible whatever the player owns, unlike collections,
                // which can be complete. One such prize with a positive weight and amount is
                // therefore enough to keep the row paying.
                if ((type == RewardGold || type == RewardDiamond) && w > 0 && amount > 0) alwaysPays = true;
            }
            if (parsed.empty()) report(t, id, "no prize");
            if (!alwaysPays)
                report(t, id,
                       "no gold or diamond prize: the row cannot pay once its collections are complete");
            if (weighted) {
                int64_t w = getI(*r, "weight", 0);
                if (w <= 0) report(t, id, "\"weight\" " + std::to_string(w) + ": the row is never drawn");
                // A negative weight counts as 0 here, so it can't lower the total and hide one
                // that is too large.
                totalWeight += std::max<int64_t>(w, 0);
                // Both conditions are needed: a row that is never drawn does not help, however
                // good its prizes are.
                if (w > 0 && alwaysPays) ++payingRows;
            }
        }
        if (weighted && totalWeight > INT32_MAX)
            report(t, std::nullopt, "the row weights add up past 32 bits");
        // A chest table with two paying rows is reported, while a wheel table passes with one.
        const int neededRows = t == "ChestInfo" ? 3 : 1;
        if (weighted && payingRows < neededRows)
            report(t, std::nullopt,
                   "needs at least " + std::to_string(neededRows) + " drawable rows that can always pay");
    }

    void checkDaily() {
        int32_t expected = 1;
        for (const auto& [id, r] : rows["DailyRewardInfo"]) {
            if (id != expected) report("DailyRewardInfo", id, "days must be numbered 1, 2, 3 … without gaps");
            // Continues from the id found, so one gap gives one message: days 1, 2, 4, 5 report
            // just day 4.
            expected = id + 1;
        }
    }

    void checkCoinShop() {
        for (const auto& [id, r] : rows["CoinShopInfo"]) {
            // "number" is required and load reports its absence, hence the fallback 1 that passes.
            // "priceNumber" is optional there, so its fallback 0 makes a missing price fail below.
            if (getI(*r, "number", 1) <= 0) report("CoinShopInfo", id, "\"number\" must be positive");
            if (getI(*r, "priceNumber", 0) <= 0)
                report("CoinShopInfo", id, "\"priceNumber\" must be positive");
            if (getS(*r, "icon").empty()) report("CoinShopInfo", id, "no \"icon\"");
        }
        // Also true when the table could not be loaded, in which case this follows the message
        // from load.
        if (rows["CoinShopInfo"].empty()) report("CoinShopInfo", std::nullopt, "the coin shop has no offer");
    }
};

TablesChecker::TablesChecker(std::string root) : _root(std::move(root)) {
    // Paths are formed by plain joining, so "assets" becomes "assets/". An empty root stays empty,
    // because adding a slash would turn the paths into absolute ones.
    if (!_root.empty() && _root.back() != '/') _root += '/';
}

// The order in which tables are loaded and their load problems listed. The checks between tables
// start after the last one, so they do not depend on it.
const std::vector<std::string>& TablesChecker::tableNames() {
    static const std::vector<std::string> names = {
        "PlanetInfo",    "RocketObjectInfo", "RocketBodyInfo", "RocketHeadInfo",  "RocketUpgradeInfo",
        "SatelliteInfo", "ChestInfo",        "TurntableInfo",  "DailyRewardInfo", "CoinShopInfo"};
    return names;
}

// Starts from an empty Impl, so repeated calls don't mix their results and changed files are read
// again.
std::vector<TableProblem> TablesChecker::check() {
    Impl impl;
    impl.root = _root;
    for (const auto& name : tableNames())
        impl.load(name);
    impl.checkPlanets();
    impl.checkRockets();
    impl.checkUpgrades();
    impl.checkSatellites();
    // Chest and wheel prizes carry a weight as fourth field, daily prizes have three fields and
    // none. People prizes are accepted for the chest alone.
    impl.checkPrizes("ChestInfo", 4, true, true);
    impl.checkPrizes("TurntableInfo", 4, true, false);
    impl.checkPrizes("DailyRewardInfo", 3, false, false);
    impl.checkDaily();
    impl.checkCoinShop();
    // A member of a local object is not moved by a plain return, so std::move is what avoids
    // copying the list.
    return std::move(impl.problems);
}
