/*
 * Reads JSON and engine values through the same calls. The set calls and clear change the type,
 * both pointers and the write flag together, and the readers rely on these agreeing. Lookups
 * return new handles that inherit the parent's write permission; one that finds nothing returns an
 * empty handle, which reads as 0 or "", so lookups can be chained without a check at each step.
 * Every write first asks writableMap for the map.
 */
#include "Storage/VeltValueMap.h"

#include <sstream>

#include "Storage/DataCoder.h"

namespace {
// Text of any JSON scalar, so that numbers given as strings and strings given as numbers read alike.
std::string jsonText(const rapidjson::Value& v) {
    if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
    // Integers are tried before doubles to keep all their digits: 9007199254740993 would be
    // rounded as a double.
    if (v.IsInt64()) return std::to_string(v.GetInt64());
    if (v.IsUint64()) return std::to_string(v.GetUint64());
    if (v.IsNumber()) {
        std::ostringstream s;
        // 17 significant digits let a double be read back unchanged; 0.1 becomes
        // "0.10000000000000001".
        s.precision(17);
        s << v.GetDouble();
        return s.str();
    }
    // Digits rather than words, so that asFloat and asLongLong can read a bool through its text.
    if (v.IsBool()) return v.GetBool() ? "1" : "0";
    return {};
}

// Reads a leading integer: "12abc" gives 12. Text without one, or with a number beyond the range
// of long long, gives 0.
long long streamLongLong(const std::string& text) {
    std::istringstream s(text);
    long long v = 0;
    if (!(s >> v)) return 0;
    return v;
}
}  // namespace

void VeltValueMap::setJsonValue(const rapidjson::Value& json) {
    _type = kJson;
    _json = &json;
    _value = nullptr;
    _writable = false;
}

void VeltValueMap::setValue(e2d::Value& value) {
    _type = kValue;
    _json = nullptr;
    _value = &value;
    _writable = true;
}

void VeltValueMap::setValue(const e2d::Value& value) {
    _type = kValue;
    _json = nullptr;
    // Never written through: _writable stays false.
    _value = const_cast<e2d::Value*>(&value);
    _writable = false;
}

void VeltValueMap::clear() {
    _type = kNone;
    _json = nullptr;
    _value = nullptr;
    _writable = false;
}

// True only for a handle that views nothing, such as a default one or the result of a failed
// lookup. A value of an unexpected type is no error.
bool VeltValueMap::hasError() const {
    if (_type == kJson) return _json == nullptr;
    if (_type == kValue) return _value == nullptr;
    return true;
}

int VeltValueMap::asInt() const {
    if (hasError()) return 0;
    if (_type == kJson) {
        if (_json->IsInt()) return _json->GetInt();
        if (_json->IsBool()) return _json->GetBool() ? 1 : 0;
        if (_json->IsInt64()) return static_cast<int>(_json->GetInt64());
        if (_json->IsUint64()) return static_cast<int>(_json->GetUint64());
        if (_json->IsNumber()) {
            double d = _json->GetDouble();
            // The cast drops the fraction, so the limits lie one beyond the int range and are
            // exclusive: 2147483647.9 gives 2147483647, while 3e9 gives 0. Casting a double
            // outside the range would be undefined.
            return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int>(d) : 0;
        }
        return DataCoder::fastConvertStringToInt(jsonText(*_json).c_str());
    }
    return _value->asInt();
}

float VeltValueMap::asFloat() const {
    if (hasError()) return 0.0f;
    if (_type == kJson) {
        if (_json->IsNumber()) return static_cast<float>(_json->GetDouble());
        std::string text = jsonText(*_json);
        // strtod yields 0 when the text does not start with a number, which covers null, arrays
        // and objects, whose text is empty.
        return static_cast<float>(std::strtod(text.c_str(), nullptr));
    }
    return _value->asFloat();
}

long long VeltValueMap::asLongLong() const {
    if (hasError()) return 0;
    if (_type == kJson) {
        if (_json->IsInt64()) return _json->GetInt64();
        // Strings, bools and fractions go through their text, where reading stops at the decimal
        // point: 2.5 gives 2.
        return streamLongLong(jsonText(*_json));
    }
    return streamLongLong(_value->asString());
}

std::string VeltValueMap::asString() const {
    if (hasError()) return {};
    if (_type == kJson) return jsonText(*_json);
    return _value->asString();
}

bool VeltValueMap::isMap() const {
    if (hasError()) return false;
    if (_type == kJson) return _json->IsObject();
    return _value->getType() == e2d::Value::Type::MAP;
}

int VeltValueMap::getMemberCount() const {
    if (!isMap()) return 0;
    if (_type == kJson) return static_cast<int>(_json->MemberCount());
    return static_cast<int>(_value->asValueMap().size());
}

int VeltValueMap::forEach(const std::function<void(const std::string&, VeltValueMap)>& fn) const {
    // The wrapper returns true each time, so no member is skipped.
    return forEachWithBreak([&fn](const std::string& key, VeltValueMap v) {
        fn(key, v);
        return true;
    });
}

int VeltValueMap::forEachWithBreak(const std::function<bool(const std::string&, VeltValueMap)>& fn) const {
    if (!isMap()) return -1;
    int visited = 0;
    if (_type == kJson) {
        for (auto it = _json->MemberBegin(); it != _json->MemberEnd(); ++it) {
            ++visited;
            if (!fn(std::string(it->name.GetString(), it->name.GetStringLength()), VeltValueMap(it->value)))
                break;
        }
        return visited;
    }
    for (auto& [key, value] : _value->asValueMap()) {
        ++visited;
        VeltValueMap child;
        if (_writable) {
            child.setValue(value);
        } else {
            // _value is a non-const pointer even for a read-only view, so the cast is needed to
            // pick the overload that leaves the child read-only.
            child.setValue(static_cast<const e2d::Value&>(value));
        }
        if (!fn(key, child)) break;
    }
    return visited;
}

VeltValueMap VeltValueMap::at(const std::string& key) const {
    VeltValueMap result;
    if (!isMap()) return result;
    if (_type == kJson) {
        for (auto it = _json->MemberBegin(); it != _json->MemberEnd(); ++it) {
            // Comparing length and bytes lets a key contain NUL characters. If the document
            // repeats a name, the first member wins.
            if (it->name.GetStringLength() == key.size() &&
                key.compare(0, key.size(), it->name.GetString(), key.size()) == 0) {
                result.setJsonValue(it->value);
                return result;
            }
        }
        return result;
    }
    auto& map = _value->asValueMap();
    auto it = map.find(key);
    if (it == map.end()) return result;
    if (_writable) {
        result.setValue(it->second);
    } else {
        result.setValue(static_cast<const e2d::Value&>(it->second));
    }
    return result;
}

// Gives the viewed map if it may be changed, otherwise nullptr; JSON and const engine values end
// up as nullptr.
e2d::ValueMap* VeltValueMap::writableMap() const {
    if (_type != kValue || !_value || !_writable || _value->getType() != e2d::Value::Type::MAP)
        return nullptr;
    return &_value->asValueMap();
}

VeltValueMap VeltValueMap::put(const std::string& key, const e2d::Value& value) {
    return emplaceKeyValueForValueMap(key, value, kInsertOrOverwrite);
}

// An existing entry is replaced by an empty map, losing its content. The returned handle views the
// new map, so putMap("a").put("b", v) stores v under "b" inside "a".
VeltValueMap VeltValueMap::putMap(const std::string& key) {
    return put(key, e2d::Value(e2d::ValueMap{}));
}

// Stores a copy under key as mode allows and returns a writable handle to the stored entry. An
// empty handle means that nothing changed: the view is not writable, kOverwriteExisting found no
// entry, or kInsertMissing found one.
VeltValueMap VeltValueMap::emplaceKeyValueForValueMap(const std::string& key, const e2d::Value& value,
                                                      EmplaceMode mode) {
    VeltValueMap result;
    e2d::ValueMap* map = writableMap();
    if (!map) return result;
    auto it = map->find(key);
    switch (mode) {
        case kInsertOrOverwrite:
            if (it == map->end()) {
                it = map->emplace(key, value).first;
            } else {
                it->second = value;
            }
            break;
        case kOverwriteExisting:
            if (it == map->end()) return result;
            it->second = value;
            break;
        case kInsertMissing:
            if (it != map->end()) return result;
            it = map->emplace(key, value).first;
            break;
    }
    // The handle points into the map, not at the value argument, so it must not be used after the
    // entry is removed.
    result.setValue(it->second);
    return result;
}

bool VeltValueMap::copyMapToValueMap(e2d::ValueMap& outMap) const {
    if (!isMap()) return false;
    if (_type == kJson) return DataCoder::convertJsonMapToValueMap(*_json, outMap);
    // An engine map replaces the whole former content of outMap.
    outMap = _value->asValueMap();
    return true;
}

void VeltValueMap::copyMapFromDataMapWhenThisIsValueMap(const VeltValueMap& other) {
    e2d::ValueMap* map = writableMap();
    if (!map || !other.isMap()) return;
    // Collecting into a separate map leaves this one untouched if the conversion fails, and lets
    // other view the same map or a part of it.
    e2d::ValueMap content;
    if (!other.copyMapToValueMap(content)) return;
    // Keys missing from other stay: {a:1, b:2} receiving {b:3} becomes {a:1, b:3}.
    for (auto& [key, value] : content)
        (*map)[key] = std::move(value);
}
