#pragma once
// The toolkit's standard binary encoding of EncodableValue: one type byte, then the value,
// little-endian. Typed lists and doubles are aligned relative to the start of the buffer, so a
// value written inside an envelope is aligned as part of that envelope.
//
// type  value                      type  value
//   0   null                          8   byte list: size, bytes
//   1   true                          9   int32 list: size, pad to 4, elements
//   2   false                        10   int64 list: size, pad to 8, elements
//   3   int32                        11   float64 list: size, pad to 8, elements
//   4   int64                        12   list: size, values
//   6   float64: pad to 8, value     13   map: size, key/value pairs
//   7   UTF-8 text: size, bytes      14   float32 list: size, pad to 4, elements
// Sizes: below 254 one byte; up to 0xFFFF the byte 254 then uint16; else 255 then uint32.

#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace toolkit {

// Reads values one after another from one buffer. Every read is bounds-checked: malformed or
// truncated bytes give an error, never an over-read.
class StandardMessageReader {
public:
    // Starts reading at `position`; alignment still counts from the buffer's first byte.
    explicit StandardMessageReader(std::span<const std::uint8_t> buffer, std::size_t position = 0)
        : buffer_(buffer), position_(position < buffer.size() ? position : buffer.size()) {}

    torvelina::Result<EncodableValue> readValue();
    bool atEnd() const { return position_ == buffer_.size(); }
    std::size_t position() const { return position_; }

private:
    torvelina::Result<EncodableValue> readValue(int depth);
    bool readBytes(void* target, std::size_t count);
    bool readSize(std::size_t& size);
    bool skipPadding(std::size_t alignment);
    template <class Element>
    torvelina::Result<EncodableValue> readTypedList();
    torvelina::Error truncated() const;

    std::span<const std::uint8_t> buffer_;
    std::size_t position_ = 0;
};

class StandardMessageCodec {
public:
    static std::vector<std::uint8_t> encode(const EncodableValue& value);
    // One whole message: bytes left after the value are an error.
    static torvelina::Result<EncodableValue> decode(std::span<const std::uint8_t> bytes);

    // Appends one value to a buffer that may already hold others (envelopes).
    static void writeValue(std::vector<std::uint8_t>& buffer, const EncodableValue& value);
};

}  // namespace toolkit
