/*
 * Gives the channel values their map operations, a width-blind integer read and a text form. The
 * map is a plain vector of pairs that every lookup scans from the front, so cost grows with its
 * size and order survives edits. Keys match by variant equality, which compares the held type
 * before the value. Printing starts at toDebugString and recurses through lists and maps, adding
 * to one shared string.
 */
#include "platform/toolkit/encodable_value.h"

#include <algorithm>
#include <charconv>

namespace toolkit {

EncodableMap::EncodableMap(std::initializer_list<Entry> entries) {
    // Going through set folds repeated keys: {"a": 1, "b": 2, "a": 3} becomes {"a": 3, "b": 2},
    // the last value in the first position.
    for (const Entry& entry : entries) set(entry.first, entry.second);
}

void EncodableMap::set(EncodableValue key, EncodableValue value) {
    for (Entry& entry : entries_) {
        // An int32 1 and an int64 1 hold different types, so they are two separate keys.
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

void EncodableMap::append(EncodableValue key, EncodableValue value) {
    entries_.emplace_back(std::move(key), std::move(value));
}

void EncodableMap::reserve(std::size_t count) { entries_.reserve(count); }

bool EncodableMap::erase(const EncodableValue& key) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    // Later entries shift down to keep their order, so a pointer from an earlier find must not be
    // used after this.
    entries_.erase(it);
    return true;
}

// The result points into the vector and lasts only until entries are added or erased. If append
// left a key twice, the first entry is the one found.
const EncodableValue* EncodableMap::find(const EncodableValue& key) const {
    for (const Entry& entry : entries_)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

const EncodableValue* EncodableMap::find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        // Keys that are not text give null here and are skipped; comparing in place avoids
        // building a value for the lookup.
        const std::string* text = entry.first.text();
        if (text && *text == key) return &entry.second;
    }
    return nullptr;
}

bool operator==(const EncodableMap& a, const EncodableMap& b) {
    // Must come first: std::equal below gets no end for b and would read past a shorter one.
    if (a.size() != b.size()) return false;
    if (std::equal(a.begin(), a.end(), b.begin())) return true;  // same order: the usual case
    return std::all_of(a.begin(), a.end(), [&](const EncodableMap::Entry& entry) {
        const EncodableValue* other = b.find(entry.first);
        return other && *other == entry.second;
    });
}

// An int32 is widened; a bool or a double gives nullopt, with no conversion.
std::optional<std::int64_t> EncodableValue::integer() const {
    if (const auto* v = getIf<std::int32_t>()) return *v;
    if (const auto* v = getIf<std::int64_t>()) return *v;
    return std::nullopt;
}

namespace {

template <class T>
void appendNumber(std::string& out, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        char buffer[32];
        // Writes the shortest digits that read back to the same value, so a float 0.1 prints as
        // 0.1. No terminator is written, hence the append up to result.ptr.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
    } else {
        // Bytes land here too and print as numbers, 65 and not the letter A.
        out += std::to_string(value);
    }
}

template <class List>
void appendList(std::string& out, const char* label, const List& list) {
    out += label;
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        appendNumber(out, list[i]);
    }
    out += ']';
}

// The branches have no final else: a type added to Storage without its own branch still compiles
// but prints nothing.
void appendValue(std::string& out, const EncodableValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                out += std::to_string(v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // The suffix keeps the widths apart in logs: int64 5 prints as 5L, int32 5 as 5.
                out += std::to_string(v) + "L";
            } else if constexpr (std::is_same_v<T, double>) {
                appendNumber(out, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out += '"' + v + '"';
            } else if constexpr (std::is_same_v<T, ByteList>) {
                appendList(out, "Bytes", v);
            } else if constexpr (std::is_same_v<T, Int32List>) {
                appendList(out, "Int32List", v);
            } else if constexpr (std::is_same_v<T, Int64List>) {
                appendList(out, "Int64List", v);
            } else if constexpr (std::is_same_v<T, Float64List>) {
                appendList(out, "Float64List", v);
            } else if constexpr (std::is_same_v<T, Float32List>) {
                appendList(out, "Float32List", v);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                out += '[';
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i) out += ", ";
                    appendValue(out, v[i]);
                }
                out += ']';
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                out += '{';
                bool first = true;
                for (const auto& [key, item] : v) {
                    if (!first) out += ", ";
                    first = false;
                    appendValue(out, key);
                    out += ": ";
                    appendValue(out, item);
                }
                out += '}';
            }
        },
        value.storage());
}

}  // namespace

std::string toDebugString(const EncodableValue& value) {
    std::string out;
    appendValue(out, value);
    return out;
}

}  // namespace toolkit
