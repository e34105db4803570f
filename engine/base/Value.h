#pragma once
// A dynamically typed value: none, bool, integers, floating point, string, vector or maps of values.
// Property lists, skeleton and particle descriptions and other loose data are read into it.
// Conversions between the scalar kinds never fail: a value that does not fit gives 0, false or "".

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

class Value {
  public:
    enum class Type { NONE, BOOLEAN, INTEGER, INT64, FLOAT, DOUBLE, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value() = default;
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(int64_t v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);
    explicit Value(ValueMapIntKey v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }
    bool isNumber() const;

    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    unsigned asUnsignedInt() const { return static_cast<unsigned>(asInt64()); }
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // Container access; a value of another type reads as an empty container.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueMapIntKey& asIntKeyMap();

    // Map lookup that never inserts: Null when absent or when this is not a map.
    const Value& operator[](const std::string& key) const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A readable dump, for logs and tests.
    std::string getDescription() const;

  private:
    void reset();
    void copyFrom(const Value& other);

    Type _type = Type::NONE;
    union {
        bool b;
        int32_t i;
        int64_t i64;
        float f;
        double d;
    } _scalar{};
    std::unique_ptr<std::string> _string;
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
    std::unique_ptr<ValueMapIntKey> _intMap;
};

// Lookups that give a default when the key is absent.
int valueInt(const ValueMap& map, const std::string& key, int fallback = 0);
float valueFloat(const ValueMap& map, const std::string& key, float fallback = 0.0f);
double valueDouble(const ValueMap& map, const std::string& key, double fallback = 0.0);
bool valueBool(const ValueMap& map, const std::string& key, bool fallback = false);
std::string valueString(const ValueMap& map, const std::string& key, const std::string& fallback = "");

}  // namespace e2d
