#pragma once
// The typed values that cross the channels: null, bool, 32- and 64-bit integers (kept apart),
// double, UTF-8 text, typed lists, lists and maps. Plain C++ so both the host's channel layer
// and the application can use them without Qt.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace toolkit {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
using ByteList = std::vector<std::uint8_t>;
using Int32List = std::vector<std::int32_t>;
using Int64List = std::vector<std::int64_t>;
using Float32List = std::vector<float>;
using Float64List = std::vector<double>;

// A map that keeps its entries in insertion order (the order the sender wrote them).
// Lookups are linear: channel maps are small. Equality ignores order, as map equality does.
class EncodableMap {
public:
    using Entry = std::pair<EncodableValue, EncodableValue>;

    EncodableMap() = default;
    EncodableMap(std::initializer_list<Entry> entries);

    // Replaces the value of an existing key in place, or appends the entry.
    void set(EncodableValue key, EncodableValue value);
    // Appends without looking for the key (the decoder keeps what the sender wrote).
    void append(EncodableValue key, EncodableValue value);
    // Room for `count` entries: the decoder knows how many follow.
    void reserve(std::size_t count);
    bool erase(const EncodableValue& key);

    const EncodableValue* find(const EncodableValue& key) const;
    const EncodableValue* find(std::string_view key) const;  // the common case: text keys
    const EncodableValue* find(const char* key) const { return find(std::string_view(key)); }
    const EncodableValue* find(const std::string& key) const { return find(std::string_view(key)); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Defined below EncodableValue: an entry's type is complete only there.
    std::size_t size() const;
    bool empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    friend bool operator==(const EncodableMap& a, const EncodableMap& b);

private:
    std::vector<Entry> entries_;
};

class EncodableValue {
public:
    // The alternatives in the order of their codec types (see StandardMessageCodec).
    using Storage =
        std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, ByteList,
                     Int32List, Int64List, Float64List, EncodableList, EncodableMap, Float32List>;

    EncodableValue() = default;
    EncodableValue(std::nullptr_t) {}
    EncodableValue(const char* text) : storage_(std::string(text)) {}
    EncodableValue(std::string_view text) : storage_(std::string(text)) {}
    // Exact types only: an `int` is an int32, an `int64_t` an int64, a `double` a double;
    // other integer types must be cast so the wire type is always a decision.
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, EncodableValue> && std::is_constructible_v<Storage, T&&>)
        EncodableValue(T&& value)
        : storage_(std::forward<T>(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(storage_);
    }
    template <class T>
    const T* getIf() const {
        return std::get_if<T>(&storage_);
    }
    template <class T>
    T* getIf() {
        return std::get_if<T>(&storage_);
    }
    // Throws std::bad_variant_access when the value holds another type.
    template <class T>
    const T& get() const {
        return std::get<T>(storage_);
    }

    // An integer of either width (what a reader of "an integer" accepts).
    std::optional<std::int64_t> integer() const;
    const std::string* text() const { return getIf<std::string>(); }
    const EncodableMap* map() const { return getIf<EncodableMap>(); }
    const EncodableList* list() const { return getIf<EncodableList>(); }

    const Storage& storage() const { return storage_; }

    friend bool operator==(const EncodableValue& a, const EncodableValue& b) {
        return a.storage_ == b.storage_;
    }

private:
    Storage storage_;
};

inline std::size_t EncodableMap::size() const { return entries_.size(); }
inline bool EncodableMap::empty() const { return entries_.empty(); }
inline std::vector<EncodableMap::Entry>::const_iterator EncodableMap::begin() const {
    return entries_.begin();
}
inline std::vector<EncodableMap::Entry>::const_iterator EncodableMap::end() const { return entries_.end(); }

// A readable one-line form for logs and test failures, e.g. {"volume": 0.5, "ids": [1, 2]}.
std::string toDebugString(const EncodableValue& value);

// Lets GoogleTest print values in failure messages.
inline void PrintTo(const EncodableValue& value, std::ostream* out) { *out << toDebugString(value); }

}  // namespace toolkit
