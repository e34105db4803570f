#pragma once
// Typed reads of table columns and the cell conversions of source sheets.
//
// A JSON member is read only when it has exactly the column's form: integer = a JSON integer that fits
// in 32 bits, big integer = one that fits in 64 bits, real = a number written with a fraction or an
// exponent (5.0, not 5), text = a string, list = an array whose every element has the element form.
// Anything else leaves the caller's default. Sheet cells follow the C rules for leading numbers.

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

namespace table {

using Allocator = rapidjson::Document::AllocatorType;

const rapidjson::Value* member(const rapidjson::Value& row, const char* key);
bool has(const rapidjson::Value& row, const char* key);

bool readInt(const rapidjson::Value& row, const char* key, int32_t& out);
bool readInt64(const rapidjson::Value& row, const char* key, int64_t& out);
bool readReal(const rapidjson::Value& row, const char* key, double& out);
bool readFloat(const rapidjson::Value& row, const char* key, float& out);
bool readText(const rapidjson::Value& row, const char* key, std::string& out);
bool readIntList(const rapidjson::Value& row, const char* key, std::vector<int32_t>& out);
bool readTextList(const rapidjson::Value& row, const char* key, std::vector<std::string>& out);

// Sheet cells.
int32_t cellInt(const std::string& cell);
int64_t cellInt64(const std::string& cell);
double cellReal(const std::string& cell);
// Pieces between separators, with `drop` characters removed; empty pieces are left out.
std::vector<std::string> cutString(const std::string& text, char separator, const std::string& drop = " ");

// Members added to a JSON row built from a sheet.
void putInt(rapidjson::Value& row, const char* key, int32_t v, Allocator& a);
void putInt64(rapidjson::Value& row, const char* key, int64_t v, Allocator& a);
void putReal(rapidjson::Value& row, const char* key, double v, Allocator& a);
void putText(rapidjson::Value& row, const char* key, const std::string& v, Allocator& a);
void putIntList(rapidjson::Value& row, const char* key, const std::vector<std::string>& items, Allocator& a);
void putTextList(rapidjson::Value& row, const char* key, const std::vector<std::string>& items, Allocator& a);

}  // namespace table
