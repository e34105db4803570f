/*
 * Reads typed columns from JSON rows, converts sheet cells and builds JSON rows from them. The
 * read functions go through member and write to the caller's variable only on success, so a
 * default set beforehand survives a missing or ill-formed column. The put functions copy names and
 * texts into the row's allocator, so the source cells may go away afterwards.
 */
#include "Data/TableFields.h"

#include <cstdlib>

namespace table {

// The result points into the row and is valid only as long as the row is neither changed nor
// destroyed. A value that is no object gives null, since FindMember may be called on objects only.
const rapidjson::Value* member(const rapidjson::Value& row, const char* key) {
    if (!row.IsObject()) return nullptr;
    auto it = row.FindMember(key);
    return it == row.MemberEnd() ? nullptr : &it->value;
}

bool has(const rapidjson::Value& row, const char* key) {
    return member(row, key) != nullptr;
}

bool readInt(const rapidjson::Value& row, const char* key, int32_t& out) {
    const auto* v = member(row, key);
    if (!v || !v->IsInt()) return false;
    out = v->GetInt();
    return true;
}

bool readInt64(const rapidjson::Value& row, const char* key, int64_t& out) {
    const auto* v = member(row, key);
    if (!v || !v->IsInt64()) return false;
    out = v->GetInt64();
    return true;
}

bool readReal(const rapidjson::Value& row, const char* key, double& out) {
    const auto* v = member(row, key);
    if (!v || !v->IsDouble()) return false;
    out = v->GetDouble();
    return true;
}

bool readFloat(const rapidjson::Value& row, const char* key, float& out) {
    double d = 0.0;
    if (!readReal(row, key, d)) return false;
    // Narrowed from double, so digits beyond float precision are lost.
    out = static_cast<float>(d);
    return true;
}

bool readText(const rapidjson::Value& row, const char* key, std::string& out) {
    const auto* v = member(row, key);
    if (!v || !v->IsString()) return false;
    // The length is passed on so that a text with an embedded zero character is not cut short.
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

bool readIntList(const rapidjson::Value& row, const char* key, std::vector<int32_t>& out) {
    const auto* v = member(row, key);
    if (!v || !v->IsArray()) return false;
    // Collected aside first: a bad element, as in [1,"x"], returns false and leaves out as it was
    // instead of half filled.
    std::vector<int32_t> items;
    for (const auto& e : v->GetArray()) {
        if (!e.IsInt()) return false;
        items.push_back(e.GetInt());
    }
    out = std::move(items);
    return true;
}

bool readTextList(const rapidjson::Value& row, const char* key, std::vector<std::string>& out) {
    const auto* v = member(row, key);
    if (!v || !v->IsArray()) return false;
    std::vector<std::string> items;
    for (const auto& e : v->GetArray()) {
        if (!e.IsString()) return false;
        items.emplace_back(e.GetString(), e.GetStringLength());
    }
    out = std::move(items);
    return true;
}

int32_t cellInt(const std::string& cell) {
    // Parsing stops at the first character that is no digit: "12abc" gives 12, and "abc" or an
    // empty cell gives 0.
    return static_cast<int32_t>(std::strtol(cell.c_str(), nullptr, 10));
}

int64_t cellInt64(const std::string& cell) {
    // Text beyond the 64-bit range ends up at the nearest limit, as strtoll defines.
    return std::strtoll(cell.c_str(), nullptr, 10);
}

double cellReal(const std::string& cell) {
    return std::strtod(cell.c_str(), nullptr);
}

std::vector<std::string> cutString(const std::string& text, char separator, const std::string& drop) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        // The separator is tested before drop, so it still cuts if drop contains it. "1; 2;;3"
        // gives "1", "2" and "3" with the default drop.
        if (c == separator) {
            if (!current.empty()) out.push_back(current);
            current.clear();
        } else if (drop.find(c) == std::string::npos) {
            current.push_back(c);
        }
    }
    // The last piece has no separator after it and must be added here.
    if (!current.empty()) out.push_back(current);
    return out;
}

namespace {
rapidjson::Value name(const char* key, Allocator& a) {
    // Passing the allocator makes rapidjson copy the key instead of keeping the caller's pointer.
    return rapidjson::Value(key, a);
}
}  // namespace

void putInt(rapidjson::Value& row, const char* key, int32_t v, Allocator& a) {
    row.AddMember(name(key, a), rapidjson::Value(v), a);
}

void putInt64(rapidjson::Value& row, const char* key, int64_t v, Allocator& a) {
    row.AddMember(name(key, a), rapidjson::Value(v), a);
}

void putReal(rapidjson::Value& row, const char* key, double v, Allocator& a) {
    rapidjson::Value value;
    // Keeps the value a double even when it is whole, so that readReal accepts it.
    value.SetDouble(v);
    row.AddMember(name(key, a), value, a);
}

void putText(rapidjson::Value& row, const char* key, const std::string& v, Allocator& a) {
    row.AddMember(name(key, a), rapidjson::Value(v.c_str(), static_cast<rapidjson::SizeType>(v.size()), a),
                  a);
}

void putIntList(rapidjson::Value& row, const char* key, const std::vector<std::string>& items, Allocator& a) {
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& item : items)
        list.PushBack(rapidjson::Value(cellInt(item)), a);
    // AddMember takes the array over and leaves list null, so it has to be filled before this.
    row.AddMember(name(key, a), list, a);
}

void putTextList(rapidjson::Value& row, const char* key, const std::vector<std::string>& items,
                 Allocator& a) {
    rapidjson::Value list(rapidjson::kArrayType);
    for (const auto& item : items)
        list.PushBack(rapidjson::Value(item.c_str(), static_cast<rapidjson::SizeType>(item.size()), a), a);
    row.AddMember(name(key, a), list, a);
}

}  // namespace table
