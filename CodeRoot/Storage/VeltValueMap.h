#pragma once
// A light, non-owning handle that reads a JSON value (rapidjson) and an engine value through one
// interface, so configuration can come from either a parsed file or a value map built in code.
// Copied by value; the viewed value must outlive the handle. Writing works only on a viewed engine
// map: on anything else the write calls return an empty handle and change nothing.

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Value.h"

class VeltValueMap {
  public:
    enum ValueType : int { kNone = 0, kJson = 1, kValue = 2 };
    enum EmplaceMode : int {
        kInsertOrOverwrite = 0,
        kOverwriteExisting = 1,
        kInsertMissing = 2,
    };

    VeltValueMap() = default;
    explicit VeltValueMap(const rapidjson::Value& json) { setJsonValue(json); }
    explicit VeltValueMap(e2d::Value& value) { setValue(value); }
    // A read-only view of an engine value.
    explicit VeltValueMap(const e2d::Value& value) { setValue(value); }

    void setJsonValue(const rapidjson::Value& json);
    void setValue(e2d::Value& value);
    void setValue(const e2d::Value& value);
    VeltValueMap& operator=(const rapidjson::Value& json) {
        setJsonValue(json);
        return *this;
    }
    VeltValueMap& operator=(e2d::Value& value) {
        setValue(value);
        return *this;
    }

    const rapidjson::Value* getJsonValue() const { return _type == kJson ? _json : nullptr; }
    const e2d::Value* getValue() const { return _type == kValue ? _value : nullptr; }
    ValueType getValueType() const { return _type; }
    void clear();

    bool hasError() const;
    int asInt() const;
    bool asBool() const { return asInt() != 0; }
    float asFloat() const;
    long long asLongLong() const;
    std::string asString() const;

    bool isMap() const;
    int getMemberCount() const;
    // Visits members in document order (JSON) or the map's iteration order; returns the number of
    // members visited, or -1 when this is not a map.
    int forEach(const std::function<void(const std::string&, VeltValueMap)>& fn) const;
    // As forEach, stopping after the first call that returns false (that call is counted).
    int forEachWithBreak(const std::function<bool(const std::string&, VeltValueMap)>& fn) const;
    VeltValueMap operator[](const std::string& key) const { return at(key); }
    VeltValueMap at(const std::string& key) const;

    VeltValueMap put(const std::string& key, const e2d::Value& value);
    VeltValueMap putMap(const std::string& key);
    VeltValueMap emplaceKeyValueForValueMap(const std::string& key, const e2d::Value& value,
                                            EmplaceMode mode);

    // outMap receives the map's content; returns isMap().
    bool copyMapToValueMap(e2d::ValueMap& outMap) const;
    // When this views a writable engine map and other is a map, other's members are copied in.
    void copyMapFromDataMapWhenThisIsValueMap(const VeltValueMap& other);

  private:
    e2d::ValueMap* writableMap() const;

    ValueType _type = kNone;
    const rapidjson::Value* _json = nullptr;
    e2d::Value* _value = nullptr;
    bool _writable = false;
};
