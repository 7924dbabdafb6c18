/*
 * Translates between the codec's variant and the engine's own value type by walking both
 * recursively through lists and maps. toEngineValue picks its branch at compile time for each
 * stored alternative and leaves typed number lists to numberList, while toEncodableValue switches
 * on the runtime type tag. A round trip does not restore everything: a typed list comes back as a
 * plain list, and map entries without a text key are gone.
 */
#include "host/engine_value_conversion.h"

#include <type_traits>

namespace host {

using torvelina::engine::EngineList;
using torvelina::engine::EngineMap;
using torvelina::engine::EngineValue;

namespace {

// Floating-point elements are widened to double, so a float list holding 0.5f yields a double 0.5;
// integer elements are passed on as they are.
template <class Element>
EngineValue numberList(const std::vector<Element>& values) {
    EngineList list;
    list.reserve(values.size());
    for (const Element v : values) {
        if constexpr (std::is_floating_point_v<Element>)
            list.emplace_back(static_cast<double>(v));
        else
            list.emplace_back(v);
    }
    return list;
}

}  // namespace

EngineValue toEngineValue(const toolkit::EncodableValue& value) {
    return std::visit(
        [](const auto& v) -> EngineValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return EngineValue();
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                                 std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> ||
                                 std::is_same_v<T, std::string>) {
                return EngineValue(v);
            } else if constexpr (std::is_same_v<T, toolkit::ByteList>) {
                // Bytes have to be matched before the final branch, which would otherwise spread
                // them into a list of numbers.
                return EngineValue(torvelina::engine::EngineBytes(v));
            } else if constexpr (std::is_same_v<T, toolkit::EncodableList>) {
                EngineList list;
                list.reserve(v.size());
                for (const auto& item : v) list.push_back(toEngineValue(item));
                return list;
            } else if constexpr (std::is_same_v<T, toolkit::EncodableMap>) {
                // The engine's maps are keyed by text; entries under other keys mean nothing to it.
                EngineMap map;
                for (const auto& [key, item] : v)
                    if (const std::string* text = key.text()) map.set(*text, toEngineValue(item));
                return map;
            } else {
                // Whatever alternative is left must be a vector of numbers; an alternative of
                // another kind needs its own branch above.
                return numberList(v);
            }
        },
        value.storage());
}

toolkit::EncodableValue toEncodableValue(const EngineValue& value) {
    using Type = EngineValue::Type;
    switch (value.type()) {
        case Type::Null:
            return {};
        case Type::Bool:
            return value.asBool();
        case Type::Int32:
            return value.asInt32();
        case Type::Int64:
            return value.asInt64();
        case Type::Double:
            return value.asDouble();
        case Type::String:
            return value.asString();
        case Type::Bytes:
            return toolkit::ByteList(value.asBytes());
        case Type::List: {
            toolkit::EncodableList list;
            list.reserve(value.asList().size());
            for (const auto& item : value.asList()) list.push_back(toEncodableValue(item));
            return list;
        }
        case Type::Map: {
            toolkit::EncodableMap map;
            for (const auto& [key, item] : value.asMap().entries()) map.append(key, toEncodableValue(item));
            return map;
        }
    }
    // Reached only when type() matches none of the cases; the result is the same as for Null.
    return {};
}

}  // namespace host
