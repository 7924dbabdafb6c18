/*
 * Reads typed values out of an engine call's argument map while tracking a single sticky failure.
 * Most keyed readers go through lookup, which reports absence, and then check the type themselves,
 * reporting a mismatch through invalid. Both paths end in fail, and once that has recorded a text,
 * further reads return their neutral value or fallback without looking at the map.
 */
#include "host/engine/engine_argument_reader.h"

#include <utility>

namespace torvelina::engine {

void EngineArgumentReader::fail(std::string text) {
    // Keeping the first text means a later failure cannot hide the cause the caller should see.
    if (failed_) return;
    failed_ = true;
    error_ = std::move(text);
}

void EngineArgumentReader::invalid(std::string_view kind, std::string_view key) {
    fail("Invalid " + std::string(kind) + ": " + std::string(key));
}

// Null stands for both an earlier failure and a key missing now. Either way the failure is already
// recorded, so callers just return their neutral value.
const EngineValue* EngineArgumentReader::lookup(const EngineMap& from, std::string_view key,
                                                std::string_view kind) {
    if (failed_) return nullptr;
    const EngineValue* value = from.find(key);
    if (value == nullptr) fail("Missing " + std::string(kind) + ": " + std::string(key));
    return value;
}

const EngineMap* EngineArgumentReader::arguments(const EngineValue& value) {
    return mapElement(value, "arguments");
}

const EngineMap* EngineArgumentReader::mapElement(const EngineValue& value, std::string_view name) {
    if (failed_) return nullptr;
    if (!value.isMap()) {
        invalid("map", name);
        return nullptr;
    }
    return &value.asMap();
}

const EngineMap* EngineArgumentReader::map(const EngineMap& from, std::string_view key) {
    const EngineValue* value = lookup(from, key, "map");
    return value == nullptr ? nullptr : mapElement(*value, key);
}

std::string EngineArgumentReader::string(const EngineMap& from, std::string_view key) {
    const EngineValue* value = lookup(from, key, "string");
    if (value == nullptr) return {};
    // An empty string counts as present but invalid, so its text begins with "Invalid", not
    // "Missing".
    if (!value->isString() || value->asString().empty()) {
        invalid("string", key);
        return {};
    }
    return value->asString();
}

double EngineArgumentReader::number(const EngineMap& from, std::string_view key) {
    const EngineValue* value = lookup(from, key, "number");
    if (value == nullptr) return 0.0;
    if (value->isDouble()) return value->asDouble();
    // Whole numbers may arrive as integers, so 3 is read as 3.0; magnitudes above 2^53 can lose
    // precision here.
    if (value->isInteger()) return static_cast<double>(value->asInteger());
    invalid("number", key);
    return 0.0;
}

std::int64_t EngineArgumentReader::integer(const EngineMap& from, std::string_view key,
                                           std::int64_t fallback) {
    if (failed_) return fallback;
    // Searches the map directly because lookup would record an absent key as a failure. A present
    // value of the wrong type still fails and does not silently become the fallback.
    const EngineValue* value = from.find(key);
    if (value == nullptr) return fallback;
    if (value->isInteger()) return value->asInteger();
    invalid("integer", key);
    return fallback;
}

bool EngineArgumentReader::boolean(const EngineMap& from, std::string_view key) {
    const EngineValue* value = lookup(from, key, "boolean");
    if (value == nullptr) return false;
    if (value->isBool()) return value->asBool();
    invalid("boolean", key);
    return false;
}

const EngineList* EngineArgumentReader::list(const EngineMap& from, std::string_view key,
                                             std::string_view name) {
    if (failed_) return nullptr;
    const EngineValue* value = from.find(key);
    if (value == nullptr) {
        // Uses the caller's longer name where lookup would report the bare key.
        fail("Missing list: " + std::string(name));
        return nullptr;
    }
    if (!value->isList()) {
        invalid("list", name);
        return nullptr;
    }
    return &value->asList();
}

}  // namespace torvelina::engine
