#pragma once
// The engine's own message value: what the channel layer converts the codec's values into
// (arguments) and out of (replies). The engine stays free of the toolkit's types this way.
// Maps keep insertion order; lookups are by key.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace torvelina::engine {

class EngineValue;

using EngineBytes = std::vector<std::uint8_t>;
using EngineList = std::vector<EngineValue>;
using EngineMapEntry = std::pair<std::string, EngineValue>;

// Ordered string-keyed map. Small (at most a few dozen keys), so lookups are linear.
class EngineMap {
public:
    EngineMap() = default;
    EngineMap(std::initializer_list<EngineMapEntry> entries);

    // Adds the key at the end, or replaces the value of an existing key in place.
    void set(std::string key, EngineValue value);
    const EngineValue* find(std::string_view key) const;
    EngineValue* find(std::string_view key);
    // Removes the key; false when it was not there.
    bool remove(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Defined below EngineValue: an entry's type is complete only there.
    std::size_t size() const;
    bool empty() const;
    const std::vector<EngineMapEntry>& entries() const { return entries_; }

    bool operator==(const EngineMap& other) const;

private:
    std::vector<EngineMapEntry> entries_;
};

class EngineValue {
public:
    enum class Type { Null, Bool, Int32, Int64, Double, String, Bytes, List, Map };

    EngineValue() = default;
    EngineValue(std::nullptr_t) {}
    EngineValue(bool v) : data_(v) {}
    EngineValue(std::int32_t v) : data_(v) {}
    EngineValue(std::int64_t v) : data_(v) {}
    EngineValue(double v) : data_(v) {}
    EngineValue(const char* v) : data_(std::string(v)) {}
    EngineValue(std::string v) : data_(std::move(v)) {}
    EngineValue(EngineBytes v) : data_(std::move(v)) {}
    EngineValue(EngineList v) : data_(std::move(v)) {}
    EngineValue(EngineMap v) : data_(std::move(v)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt32() const { return type() == Type::Int32; }
    bool isInt64() const { return type() == Type::Int64; }
    bool isInteger() const { return isInt32() || isInt64(); }
    bool isDouble() const { return type() == Type::Double; }
    bool isString() const { return type() == Type::String; }
    bool isBytes() const { return type() == Type::Bytes; }
    bool isList() const { return type() == Type::List; }
    bool isMap() const { return type() == Type::Map; }

    // Accessors for a value already known to have the type; they do not convert.
    bool asBool() const { return std::get<bool>(data_); }
    std::int32_t asInt32() const { return std::get<std::int32_t>(data_); }
    std::int64_t asInt64() const { return std::get<std::int64_t>(data_); }
    // Either integer width, widened to 64 bits.
    std::int64_t asInteger() const { return isInt32() ? asInt32() : asInt64(); }
    double asDouble() const { return std::get<double>(data_); }
    const std::string& asString() const { return std::get<std::string>(data_); }
    const EngineBytes& asBytes() const { return std::get<EngineBytes>(data_); }
    const EngineList& asList() const { return std::get<EngineList>(data_); }
    const EngineMap& asMap() const { return std::get<EngineMap>(data_); }
    EngineList& asList() { return std::get<EngineList>(data_); }
    EngineMap& asMap() { return std::get<EngineMap>(data_); }

    bool operator==(const EngineValue& other) const { return data_ == other.data_; }

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, EngineBytes,
                 EngineList, EngineMap>
        data_;
};

inline std::size_t EngineMap::size() const { return entries_.size(); }
inline bool EngineMap::empty() const { return entries_.empty(); }

}  // namespace torvelina::engine
