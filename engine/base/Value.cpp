/*
 * Stores one dynamically typed value as a type tag plus either a scalar in a union or one
 * heap-allocated string, vector or map, and converts between them on reading. Constructors set the
 * tag together with its storage, and the scalar accessors switch on the tag before touching a
 * payload, so the two must change together. Const container accessors fall back on shared empty
 * containers, while the non-const ones turn the value itself into the requested container. The
 * free functions at the end combine a map lookup with the scalar conversions.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace e2d {

const Value Value::Null;

namespace {
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntMap;

int64_t parseInteger(const std::string& s) {
    // Accepts "12", "-3", "4.7" (truncated), "true"/"false".
    if (s == "true") return 1;
    if (s == "false") return 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // strtoll stops at the first character that cannot belong to an integer, so "1e3" would read
    // as 1. Stopping at a point or exponent means parsing again from the start as a double, which
    // gives 1000.
    if (end && (*end == '.' || *end == 'e' || *end == 'E')) {
        double d = std::strtod(s.c_str(), nullptr);
        // The cast is undefined outside the int64_t range, hence a bound just under 2^63 (about
        // 9.223e18). Text such as "1e30" gives 0.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
        return 0;
    }
    // Text that does not start with a number gives 0, trailing text is ignored ("12px" gives 12),
    // and plain digits beyond the range saturate.
    return v;
}

double parseDouble(const std::string& s) {
    if (s == "true") return 1.0;
    if (s == "false") return 0.0;
    return std::strtod(s.c_str(), nullptr);
}

std::string formatDouble(double d) {
    std::ostringstream out;
    // With 17 significant digits a double survives the round trip through text; the price is that
    // 0.1 prints as 0.10000000000000001.
    out.precision(17);
    out << d;
    return out.str();
}

// NaN and infinities become 0 and large finite values saturate, so the cast stays in range: 1e19
// gives INT64_MAX, and -2.9 truncates to -2.
int64_t clampDoubleToInt64(double d) {
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(d);
}
}  // namespace

Value::Value(bool v) : _type(Type::BOOLEAN) {
    _scalar.b = v;
}
Value::Value(int v) : _type(Type::INTEGER) {
    _scalar.i = v;
}
Value::Value(int64_t v) : _type(Type::INT64) {
    _scalar.i64 = v;
}
Value::Value(float v) : _type(Type::FLOAT) {
    _scalar.f = v;
}
Value::Value(double v) : _type(Type::DOUBLE) {
    _scalar.d = v;
}
// A null pointer makes an empty STRING, not a null value.
Value::Value(const char* v) : _type(Type::STRING), _string(std::make_unique<std::string>(v ? v : "")) {}
Value::Value(std::string v) : _type(Type::STRING), _string(std::make_unique<std::string>(std::move(v))) {}
Value::Value(ValueVector v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueMapIntKey v)
    : _type(Type::INT_KEY_MAP), _intMap(std::make_unique<ValueMapIntKey>(std::move(v))) {}

Value::Value(const Value& other) {
    copyFrom(other);
}

Value::Value(Value&& other) noexcept
    : _type(other._type),
      _scalar(other._scalar),
      _string(std::move(other._string)),
      _vector(std::move(other._vector)),
      _map(std::move(other._map)),
      _intMap(std::move(other._intMap)) {
    // The moves leave other's pointers null, so its tag must follow: a tag still saying STRING
    // would make asString() dereference a null _string.
    other._type = Type::NONE;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is complete before anything here is replaced, so a throwing allocation leaves
        // this value unchanged, and other may be an element of this value's own container.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        _type = other._type;
        _scalar = other._scalar;
        _string = std::move(other._string);
        _vector = std::move(other._vector);
        _map = std::move(other._map);
        _intMap = std::move(other._intMap);
        other._type = Type::NONE;
    }
    return *this;
}

Value::~Value() = default;

// Copies deeply, as copying a container copies its elements in turn. It clears none of the
// pointers already set here, so it needs a freshly constructed target.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    _scalar = other._scalar;
    if (other._string) _string = std::make_unique<std::string>(*other._string);
    if (other._vector) _vector = std::make_unique<ValueVector>(*other._vector);
    if (other._map) _map = std::make_unique<ValueMap>(*other._map);
    if (other._intMap) _intMap = std::make_unique<ValueMapIntKey>(*other._intMap);
}

bool Value::isNumber() const {
    return _type == Type::INTEGER || _type == Type::INT64 || _type == Type::FLOAT || _type == Type::DOUBLE;
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _scalar.b;
        case Type::INTEGER:
            return _scalar.i != 0;
        case Type::INT64:
            return _scalar.i64 != 0;
        case Type::FLOAT:
            return _scalar.f != 0.0f;
        case Type::DOUBLE:
            return _scalar.d != 0.0;
        case Type::STRING:
            // Only these three spellings are false: "0.0" and "no" count as true, although
            // asInt64() gives 0 for both.
            return !(*_string == "0" || *_string == "false" || _string->empty());
        default:
            return false;
    }
}

int64_t Value::asInt64() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _scalar.b ? 1 : 0;
        case Type::INTEGER:
            return _scalar.i;
        case Type::INT64:
            return _scalar.i64;
        case Type::FLOAT:
            return clampDoubleToInt64(_scalar.f);
        case Type::DOUBLE:
            return clampDoubleToInt64(_scalar.d);
        case Type::STRING:
            return parseInteger(*_string);
        default:
            return 0;
    }
}

int Value::asInt() const {
    if (_type == Type::INTEGER) return _scalar.i;
    return static_cast<int>(asInt64());
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _scalar.b ? 1.0 : 0.0;
        case Type::INTEGER:
            return _scalar.i;
        case Type::INT64:
            return static_cast<double>(_scalar.i64);
        case Type::FLOAT:
            return _scalar.f;
        case Type::DOUBLE:
            return _scalar.d;
        case Type::STRING:
            return parseDouble(*_string);
        default:
            return 0.0;
    }
}

float Value::asFloat() const {
    if (_type == Type::FLOAT) return _scalar.f;
    return static_cast<float>(asDouble());
}

std::string Value::asString() const {
    switch (_type) {
        case Type::BOOLEAN:
            return _scalar.b ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(_scalar.i);
        case Type::INT64:
            return std::to_string(_scalar.i64);
        case Type::FLOAT:
            return formatDouble(_scalar.f);
        case Type::DOUBLE:
            return formatDouble(_scalar.d);
        case Type::STRING:
            return *_string;
        default:
            return {};
    }
}

const ValueVector& Value::asValueVector() const {
    // Testing the pointer is enough, because it is set only while the tag is VECTOR.
    return _vector ? *_vector : kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
    return _map ? *_map : kEmptyMap;
}
const ValueMapIntKey& Value::asIntKeyMap() const {
    return _intMap ? *_intMap : kEmptyIntMap;
}

ValueVector& Value::asValueVector() {
    // Access through a non-const Value can change it: on the INTEGER 5 this discards the 5 and
    // leaves an empty vector. Use a const reference to look without converting.
    if (_type != Type::VECTOR) *this = Value(ValueVector{});
    return *_vector;
}
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) *this = Value(ValueMap{});
    return *_map;
}
ValueMapIntKey& Value::asIntKeyMap() {
    if (_type != Type::INT_KEY_MAP) *this = Value(ValueMapIntKey{});
    return *_intMap;
}

const Value& Value::operator[](const std::string& key) const {
    // Null is itself not a map, so lookups can be chained: value["a"]["b"] ends in Null when "a"
    // is missing.
    if (!_map) return Null;
    auto it = _map->find(key);
    return it == _map->end() ? Null : it->second;
}

bool Value::operator==(const Value& other) const {
    if (_type != other._type) {
        // Numbers of different types compare as doubles: INTEGER 1 equals DOUBLE 1.0, but FLOAT
        // 0.1f differs from DOUBLE 0.1. BOOLEAN is not a number here, so true does not equal 1.
        if (isNumber() && other.isNumber()) return asDouble() == other.asDouble();
        return false;
    }
    switch (_type) {
        case Type::NONE:
            return true;
        case Type::BOOLEAN:
            return _scalar.b == other._scalar.b;
        case Type::INTEGER:
            return _scalar.i == other._scalar.i;
        case Type::INT64:
            return _scalar.i64 == other._scalar.i64;
        case Type::FLOAT:
            return _scalar.f == other._scalar.f;
        case Type::DOUBLE:
            return _scalar.d == other._scalar.d;
        case Type::STRING:
            return *_string == *other._string;
        case Type::VECTOR:
            return *_vector == *other._vector;
        case Type::MAP:
            // Equality of unordered maps ignores iteration order and compares the nested values
            // through this operator.
            return *_map == *other._map;
        case Type::INT_KEY_MAP:
            return *_intMap == *other._intMap;
    }
    return false;
}

// Recurses into containers. Strings are quoted but not escaped, which tells "5" from the number 5.
std::string Value::getDescription() const {
    switch (_type) {
        case Type::NONE:
            return "null";
        case Type::STRING:
            return "\"" + *_string + "\"";
        case Type::VECTOR: {
            std::string s = "[";
            for (size_t i = 0; i < _vector->size(); ++i)
                s += (i ? ", " : "") + (*_vector)[i].getDescription();
            return s + "]";
        }
        case Type::MAP: {
            std::string s = "{";
            bool first = true;
            // An unordered_map has no specified order, so equal maps may list their entries
            // differently.
            for (const auto& [k, v] : *_map) {
                s += (first ? "" : ", ") + k + ": " + v.getDescription();
                first = false;
            }
            return s + "}";
        }
        case Type::INT_KEY_MAP: {
            std::string s = "{";
            bool first = true;
            for (const auto& [k, v] : *_intMap) {
                s += (first ? "" : ", ") + std::to_string(k) + ": " + v.getDescription();
                first = false;
            }
            return s + "}";
        }
        default:
            return asString();
    }
}

int valueInt(const ValueMap& map, const std::string& key, int fallback) {
    auto it = map.find(key);
    // The fallback covers an absent key only. A present value is converted whatever its type, so
    // "abc" gives 0 even with a fallback of 10. The lookups below follow the same rule.
    return it == map.end() ? fallback : it->second.asInt();
}
float valueFloat(const ValueMap& map, const std::string& key, float fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second.asFloat();
}
double valueDouble(const ValueMap& map, const std::string& key, double fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second.asDouble();
}
bool valueBool(const ValueMap& map, const std::string& key, bool fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second.asBool();
}
std::string valueString(const ValueMap& map, const std::string& key, const std::string& fallback) {
    auto it = map.find(key);
    // A stored null therefore gives an empty string, not the fallback.
    return it == map.end() ? fallback : it->second.asString();
}

}  // namespace e2d
