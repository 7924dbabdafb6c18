#pragma once
// Tagged values of the box file: how each value is written and read back. Records of registered
// types are delegated to their adapters.

#include "app/core/storage/byte_buffer.h"
#include "app/core/storage/record_value.h"
#include "app/core/storage/type_adapter.h"

namespace torvelina::store {

class RecordCodec {
public:
    explicit RecordCodec(const AdapterRegistry& registry) : registry_(registry) {}

    // A value that cannot be written (no adapter for a record, a text over its length byte)
    // fails with the text the box reports; what was written before it stays in `out`.
    Result<void> writeValue(ByteWriter& out, const RecordValue& value) const;
    Result<RecordValue> readValue(ByteReader& in) const;

    // Frame key encoding: kind byte 0 and u32, or kind byte 1, length byte and UTF-8.
    static Result<void> writeKey(ByteWriter& out, const BoxKey& key);
    static Result<BoxKey> readKey(ByteReader& in);

private:
    const AdapterRegistry& registry_;
};

// Reads back a tag-1 integer: truncation toward zero, saturated at the 64-bit range.
std::int64_t integerFromStoredDouble(double value);

}  // namespace torvelina::store
