// The server order: newer ad tables from the ad configuration server, checked, converted to the
// packaged layout and stored in the user-data folder for the next rebuild.
#include <rapidjson/document.h>

#include <cstdint>

#include "Ads/AdsGroupController.h"
#include "Ads/AdsServerFiles.h"
#include "Ads/AdsTables.h"
#include "Storage/DataCoder.h"
#include "Storage/JsonText.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

// The answer's sections converted to the stored tables; `error` names the first fault.
struct Converted {
    // Each table maps a row's key to its row. A non-empty error ends the converter loops and keeps
    // everything from being stored.
    e2d::ValueMap queues;
    e2d::ValueMap units;
    e2d::ValueMap scenes;
    std::string args;
    std::string error;
};

// Lets the server send a value as text or as an integer: 7 and "7" both give "7". Any other kind,
// such as a fraction or a boolean, gives an empty text, so callers test with isScalarText() first
// where that matters.
std::string scalarText(const rapidjson::Value& v) {
    if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    if (v.IsInt64()) return std::to_string(v.GetInt64());
    return std::string();
}

bool isScalarText(const rapidjson::Value& v) {
    return v.IsString() || v.IsInt64();
}

// A JSON object text as a value map (empty when it does not parse as an object).
bool objectFromText(const std::string& text, e2d::ValueMap& out) {
    rapidjson::Document doc;
    out.clear();
    return parseJsonText(doc, text) && doc.IsObject() && DataCoder::convertJsonMapToValueMap(doc, out);
}

// Builds a row from the columns in keydata, then overwrites id, type and order from the member's
// key, state and idData, so these win over same-named columns in keydata.
void convertQueues(const rapidjson::Value& four, Converted& c) {
    for (auto it = four.MemberBegin(); it != four.MemberEnd() && c.error.empty(); ++it) {
        const std::string key = it->name.GetString();
        const rapidjson::Value& v = it->value;
        if (!v.IsObject()) {
            c.error = "queue \"" + key + "\" is not an object";
            break;
        }
        e2d::ValueMap row;
        if (const rapidjson::Value* keydata = jsonMember(v, "keydata")) {
            if (!keydata->IsString()) {
                c.error = "queue \"" + key + "\": keydata is not a text";
                break;
            }
            // The result is not tested: a keydata text that is not a JSON object leaves the row
            // empty, and the queue goes on with the fields set below.
            objectFromText(scalarText(*keydata), row);
        }
        const rapidjson::Value* state = jsonMember(v, "state");
        const rapidjson::Value* idData = jsonMember(v, "idData");
        if ((state && !isScalarText(*state)) || (idData && !idData->IsString())) {
            c.error = "queue \"" + key + "\": state or idData of the wrong kind";
            break;
        }
        // The server separates unit IDs with commas, the packaged layout with bars: "3,4,5,"
        // becomes "3|4|5|" and then, with one trailing bar dropped, "3|4|5".
        std::string order = idData ? scalarText(*idData) : std::string();
        for (char& ch : order)
            if (ch == ',') ch = '|';
        if (!order.empty() && order.back() == '|') order.pop_back();
        row["id"] = e2d::Value(key);
        row["type"] = e2d::Value(state ? scalarText(*state) : std::string());
        row["order"] = e2d::Value(order);
        auto sub = row.find("subQueue");
        // A missing subQueue and a zero one both become 1, giving steps of a single unit.
        if (sub == row.end() || sub->second.asInt() == 0) row["subQueue"] = e2d::Value(1);
        c.queues[key] = e2d::Value(std::move(row));
    }
}

// Each value is a name, a comma and a JSON object, for example Video,{"type":2,"x":1}. The split
// is at the first comma only, so commas inside the object survive, while a name cannot contain
// one.
void convertUnits(const rapidjson::Value& thr, Converted& c) {
    for (auto it = thr.MemberBegin(); it != thr.MemberEnd() && c.error.empty(); ++it) {
        const std::string key = it->name.GetString();
        if (!it->value.IsString()) {
            c.error = "unit \"" + key + "\" is not a text";
            break;
        }
        const std::string text = scalarText(it->value);
        const size_t comma = text.find(',');
        e2d::ValueMap row;
        if (comma == std::string::npos || !objectFromText(text.substr(comma + 1), row)) {
            c.error = "unit \"" + key + "\" does not hold a row";
            break;
        }
        auto type = row.find("type");
        // A row whose type is missing or 0 is still stored, but without id and name; the table
        // check later sees it in that form.
        if (type != row.end() && type->second.asInt() != 0) {
            row["id"] = e2d::Value(key);
            row["name"] = e2d::Value(text.substr(0, comma));
        }
        c.units[key] = e2d::Value(std::move(row));
    }
}

// A value such as "main,7" gives scene "main" with queue "7"; without a comma the whole text is
// the name and the queue is "0". Rows are keyed by that name and not by the member's key, so of
// two entries with the same name the later one stays.
void convertScenes(const rapidjson::Value& one, Converted& c) {
    for (auto it = one.MemberBegin(); it != one.MemberEnd() && c.error.empty(); ++it) {
        if (!it->value.IsString()) {
            c.error = std::string("scene \"") + it->name.GetString() + "\" is not a text";
            break;
        }
        const std::string text = scalarText(it->value);
        const size_t comma = text.find(',');
        const std::string name = text.substr(0, comma);
        e2d::ValueMap row;
        row["id"] = e2d::Value(name);
        row["queueID"] = e2d::Value(comma == std::string::npos ? std::string("0") : text.substr(comma + 1));
        c.scenes[name] = e2d::Value(std::move(row));
    }
}

// The stored form read back, so that the check sees exactly what the next rebuild will read.
bool reparse(const e2d::ValueMap& map, rapidjson::Document& doc) {
    return parseJsonText(doc, DataCoder::getInstance()->writeValueMapToJsonString(map));
}

// The version file leads the list, so an interruption part-way leaves tables without a version
// file, the state in which the packaged tables apply.
void removeServerFiles() {
    auto* files = e2d::FileUtils::getInstance();
    const std::string folder = DataCoder::getInstance()->getUserDataPath();
    for (const char* name : {ads_files::kServerSetting, ads_files::kServerGroup, ads_files::kServerUnits,
                             ads_files::kServerScene, ads_files::kServerArgs})
        files->removeFile(folder + name);
}

// Writes the lowest byte first whatever the machine's byte order: 258 becomes 2, 1, 0, 0. The
// unsigned cast keeps the shifts well defined for negative values.
void putLittleEndian(uint8_t* out, int value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(bits >> (8 * i));
}

bool isObjectSection(const rapidjson::Value* v) {
    return v && v->IsObject();
}

}  // namespace

// Runs from cheap refusals to the actual writing: version limits, then conversion, then a check of
// the complete tables. Nothing on disk changes until all of these have passed, except when the
// server withdraws its tables. The tables in memory are not touched.
void AdsGroupController::_onServerOrder(const rapidjson::Value& data) {
    if (!data.IsObject()) {
        e2d::log("AdsGroupController: Server order refused (the answer is not an object)");
        return;
    }
    int version[3] = {0, 0, 0};
    if (const rapidjson::Value* text = jsonMember(data, "version")) {
        if (!isScalarText(*text)) {
            e2d::log("AdsGroupController: Server order refused (version is not a text)");
            return;
        }
        const std::string versions = scalarText(*text);
        size_t begin = 0;
        // "3,5,1" gives need 3, server version 5 and control 1. Parts that are absent stay 0, so a
        // plain 3 sets only the first, and parts beyond the third are ignored.
        for (int i = 0; i < 3 && begin <= versions.size(); ++i) {
            size_t end = versions.find(',', begin);
            if (end == std::string::npos) end = versions.size();
            version[i] = DataCoder::fastConvertStringToInt(versions.substr(begin, end - begin).c_str());
            begin = end + 1;
        }
    }
    const int need = version[0], serverVersion = version[1], control = version[2];
    // Together with the next test this accepts an answer only when need <= current <= server
    // version. At current version 4, "4,6,0" passes while "5,6,0" and "4,3,0" are refused. An
    // equal server version passes too, so the same tables can be stored again.
    if (need > _setting.version) {
        e2d::log("AdsGroupController: Server version need %d, but this version is %d, exit!", need,
                 _setting.version);
        return;
    }
    if (serverVersion < _setting.version) {
        e2d::log("AdsGroupController: Server version is %d, but this version is higher %d, exit!",
                 serverVersion, _setting.version);
        return;
    }

    const rapidjson::Value* four = jsonMember(data, "four");
    // Without "four" the answer carries no order and the stored files stay as they are. "four"
    // present with one of the other sections absent is the signal to withdraw, which is why this
    // test comes first.
    if (!four) return;
    const rapidjson::Value* thr = jsonMember(data, "thr");
    const rapidjson::Value* one = jsonMember(data, "one");
    const rapidjson::Value* two = jsonMember(data, "two");
    if (!thr || !one || !two) {
        // The server takes its tables back: the packaged ones apply from the next start.
        removeServerFiles();
        return;
    }

    Converted c;
    if (!isObjectSection(four) || !isObjectSection(thr) || !isObjectSection(one) || !isObjectSection(two))
        c.error = "a section is not an object";
    if (c.error.empty()) convertQueues(*four, c);
    if (c.error.empty()) convertUnits(*thr, c);
    if (c.error.empty()) convertScenes(*one, c);
    // Only the first member's value is used and its key is ignored. An empty section is valid and
    // stores an empty argument text.
    if (c.error.empty() && two->MemberCount() > 0) {
        const rapidjson::Value& first = two->MemberBegin()->value;
        if (first.IsString())
            c.args = scalarText(first);
        else
            c.error = "the extra arguments are not a text";
    }
    // Checks the three tables together, after conversion; checkTables() answers with an empty text
    // when it has no objection, so its result can go straight into error.
    if (c.error.empty()) {
        rapidjson::Document scenes, queues, units;
        if (!reparse(c.scenes, scenes) || !reparse(c.queues, queues) || !reparse(c.units, units))
            c.error = "a table is nested too deep";
        else
            c.error = ads_tables::checkTables(scenes, queues, units);
    }
    if (!c.error.empty()) {
        e2d::log("AdsGroupController: Server order refused (%s)", c.error.c_str());
        return;
    }

    auto* coder = DataCoder::getInstance();
    const std::string folder = coder->getUserDataPath();
    e2d::FileUtils::getInstance()->createDirectory(folder);
    // The version file goes first and comes back last: a write cut short leaves no version file, so
    // the packaged tables stay in force rather than a mix of old and new copies.
    e2d::FileUtils::getInstance()->removeFile(folder + ads_files::kServerSetting);
    // Once one write fails, the && chain skips all that follow, including the version file that
    // would put the set in force.
    bool ok = coder->writeValueMapToEncodeFile(folder + ads_files::kServerGroup, c.queues, false, false);
    ok = ok && coder->writeValueMapToEncodeFile(folder + ads_files::kServerUnits, c.units, false, false);
    ok = ok && coder->writeValueMapToEncodeFile(folder + ads_files::kServerScene, c.scenes, false, false);
    ok = ok && coder->writeStringToEncodeFile(folder + ads_files::kServerArgs, c.args, false);
    // Three 4-byte integers in the order need, server version, control; a reader must take them at
    // offsets 0, 4 and 8.
    uint8_t versions[12];
    putLittleEndian(versions, need);
    putLittleEndian(versions + 4, serverVersion);
    putLittleEndian(versions + 8, control);
    ok = ok && coder->writeDataToEncodeBinFile(folder + ads_files::kServerSetting, versions, sizeof versions,
                                               false, true);
    if (!ok) {
        e2d::log("AdsGroupController: Server order could not be stored in %s", folder.c_str());
        // Clears the tables already written as well, so that a failed attempt does not leave part
        // of a set behind; the earlier server copies are given up with them.
        removeServerFiles();
    }
}
