/*
 * Stores map entries in a vector searched from the front, with each key present once because
 * additions go through set().
 */
#include "host/engine/engine_value.h"

namespace torvelina::engine {

// A repeated key keeps its first place and takes the last value.
EngineMap::EngineMap(std::initializer_list<EngineMapEntry> entries) {
    for (const auto& entry : entries) set(entry.first, entry.second);
}

void EngineMap::set(std::string key, EngineValue value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    // May reallocate, so pointers from find() must not be kept across set().
    entries_.emplace_back(std::move(key), std::move(value));
}

const EngineValue* EngineMap::find(std::string_view key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

EngineValue* EngineMap::find(std::string_view key) {
    for (auto& entry : entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

bool EngineMap::remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

// Order counts: {a, b} and {b, a} with equal values differ.
bool EngineMap::operator==(const EngineMap& other) const { return entries_ == other.entries_; }

}  // namespace torvelina::engine
