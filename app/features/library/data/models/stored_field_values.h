#pragma once
// Optional fields of stored records are written as null when absent.

#include "app/features/library/data/record_store/record_value.h"

#include <optional>

namespace torvelina::library {

template <class T>
store::RecordValue optionalValue(const std::optional<T>& value) {
    return value ? store::RecordValue(*value) : store::RecordValue();
}

}  // namespace torvelina::library
