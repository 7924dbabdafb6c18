#pragma once
// Readers for the arguments of engine calls. Each read checks presence and wire type and, on the
// first failure, keeps that failure's text ("Missing number: volume"); later reads then do nothing
// and return neutral values, so a caller reads a whole group and checks `failed()` once. The
// first failure decides the text a caller sees, so read keys in the documented order.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/engine/engine_value.h"

namespace torvelina::engine {

class EngineArgumentReader {
public:
    // The call's own arguments: must be a map ("Invalid map: arguments"; absent arguments arrive
    // as null and fail the same way).
    const EngineMap* arguments(const EngineValue& value);
    // A nested map under `key`.
    const EngineMap* map(const EngineMap& from, std::string_view key);
    // A value that must be a map, named `name` in the failure text (list elements).
    const EngineMap* mapElement(const EngineValue& value, std::string_view name);
    // A non-empty string.
    std::string string(const EngineMap& from, std::string_view key);
    // A double, or an integer converted to double.
    double number(const EngineMap& from, std::string_view key);
    // A 32- or 64-bit integer; `fallback` when the key is absent.
    std::int64_t integer(const EngineMap& from, std::string_view key, std::int64_t fallback = 0);
    bool boolean(const EngineMap& from, std::string_view key);
    // A list under `key`; `name` is what the failure texts call it ("crystal.sections").
    const EngineList* list(const EngineMap& from, std::string_view key, std::string_view name);

    // Records a failure of the caller's own (a value of the right type but not allowed).
    void fail(std::string text);

    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    const EngineValue* lookup(const EngineMap& from, std::string_view key, std::string_view kind);
    void invalid(std::string_view kind, std::string_view key);

    std::string error_;
    bool failed_ = false;
};

}  // namespace torvelina::engine
