/*
 * Converts values to bytes and back. Writing visits the value's storage and appends to one growing
 * buffer, recursing for lists and maps; reading switches on the type byte and recurses the same
 * way. Both sides compute padding from the buffer's first byte, so a change to the layout in a
 * write branch needs the same change in the matching read case. The reader's state is its
 * position, which stays within the buffer, and a failed read surfaces as an error that ends the
 * whole value.
 */
#include "platform/toolkit/standard_message_codec.h"

#include <bit>
#include <cstring>
#include <string>

namespace toolkit {

static_assert(std::endian::native == std::endian::little,
              "the wire format is little-endian; add byte swaps here");

namespace {

// These numbers are the bytes on the wire, so renumbering breaks the exchange with the other side.
// 5 is not listed: a reader that meets it reports an unknown type.
enum Type : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kByteList = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
};

// Deeper nesting than any real message; stops garbled bytes from exhausting the stack.
constexpr int kMaxDepth = 256;

void writeRaw(std::vector<std::uint8_t>& buffer, const void* data, std::size_t count) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    buffer.insert(buffer.end(), bytes, bytes + count);
}

template <class T>
void writeScalar(std::vector<std::uint8_t>& buffer, T value) {
    // The width on the wire is that of T, so callers must pass exactly the type the format names;
    // writeSize casts for this reason.
    writeRaw(buffer, &value, sizeof value);
}

// For example, 253 gives the single byte FD, 254 gives FE FE 00, and 70000 (0x11170) gives FF 70
// 11 01 00. The values 254 and 255 cannot stand for themselves in one byte, as they announce the
// wider forms.
void writeSize(std::vector<std::uint8_t>& buffer, std::size_t size) {
    if (size < 254) {
        buffer.push_back(static_cast<std::uint8_t>(size));
    } else if (size <= 0xFFFF) {
        buffer.push_back(254);
        writeScalar(buffer, static_cast<std::uint16_t>(size));
    } else {
        buffer.push_back(255);
        writeScalar(buffer, static_cast<std::uint32_t>(size));
    }
}

void writePadding(std::vector<std::uint8_t>& buffer, std::size_t alignment) {
    while (buffer.size() % alignment != 0) buffer.push_back(0);
}

// An int32 list holding just 7, at the start of a buffer, becomes 09 01, two zero bytes, then 07
// 00 00 00. The padding is written for an empty list as well, and readTypedList skips it before
// looking at the elements, so both must keep doing so.
template <class Element>
void writeTypedList(std::vector<std::uint8_t>& buffer, Type type, const std::vector<Element>& list) {
    buffer.push_back(type);
    writeSize(buffer, list.size());
    writePadding(buffer, sizeof(Element));  // elements sit on their natural alignment
    writeRaw(buffer, list.data(), list.size() * sizeof(Element));
}

}  // namespace

// The branch is picked at compile time from the stored type. A type added to the storage needs its
// own branch here and a case in readValue: the chain has no final else, so it would append
// nothing.
void StandardMessageCodec::writeValue(std::vector<std::uint8_t>& buffer, const EncodableValue& value) {
    std::visit(
        [&buffer](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                buffer.push_back(kNull);
            } else if constexpr (std::is_same_v<T, bool>) {
                buffer.push_back(v ? kTrue : kFalse);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                buffer.push_back(kInt32);
                writeScalar(buffer, v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Unlike a float64 or an int64 list, a single int64 follows its type byte without
                // padding; the reader expects it so.
                buffer.push_back(kInt64);
                writeScalar(buffer, v);
            } else if constexpr (std::is_same_v<T, double>) {
                buffer.push_back(kFloat64);
                // Padding comes after the type byte. Behind a one-byte envelope the type byte sits
                // at 1, so six zeros follow and the value starts at 8.
                writePadding(buffer, 8);
                writeScalar(buffer, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                buffer.push_back(kString);
                // The size counts bytes, not characters.
                writeSize(buffer, v.size());
                writeRaw(buffer, v.data(), v.size());
            } else if constexpr (std::is_same_v<T, ByteList>) {
                writeTypedList(buffer, kByteList, v);
            } else if constexpr (std::is_same_v<T, Int32List>) {
                writeTypedList(buffer, kInt32List, v);
            } else if constexpr (std::is_same_v<T, Int64List>) {
                writeTypedList(buffer, kInt64List, v);
            } else if constexpr (std::is_same_v<T, Float64List>) {
                writeTypedList(buffer, kFloat64List, v);
            } else if constexpr (std::is_same_v<T, Float32List>) {
                writeTypedList(buffer, kFloat32List, v);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                buffer.push_back(kList);
                writeSize(buffer, v.size());
                // Writing has no depth limit, but readValue refuses values nested more than
                // kMaxDepth levels below the outermost one.
                for (const EncodableValue& item : v) writeValue(buffer, item);
            } else if constexpr (std::is_same_v<T, EncodableMap>) {
                buffer.push_back(kMap);
                // Counts pairs, so twice as many values follow.
                writeSize(buffer, v.size());
                for (const auto& [key, item] : v) {
                    writeValue(buffer, key);
                    writeValue(buffer, item);
                }
            }
        },
        value.storage());
}

std::vector<std::uint8_t> StandardMessageCodec::encode(const EncodableValue& value) {
    std::vector<std::uint8_t> buffer;
    writeValue(buffer, value);
    return buffer;
}

torvelina::Result<EncodableValue> StandardMessageCodec::decode(std::span<const std::uint8_t> bytes) {
    StandardMessageReader reader(bytes);
    auto value = reader.readValue();
    if (value && !reader.atEnd())
        return torvelina::Error{"Codec: " + std::to_string(bytes.size() - reader.position()) +
                                " bytes left after the message"};
    return value;
}

// A failed read leaves the position where it was, so the number is where the missing data should
// have begun: for the bytes 03 01 it is 1, just after the type byte.
torvelina::Error StandardMessageReader::truncated() const {
    return torvelina::Error{"Codec: message truncated at byte " + std::to_string(position_)};
}

bool StandardMessageReader::readBytes(void* target, std::size_t count) {
    // Since position_ never passes the end, the subtraction cannot wrap, whereas position_ + count
    // could overflow for a huge count.
    if (count > buffer_.size() - position_) return false;
    // An empty vector may give a null target, which memcpy does not allow even for zero bytes.
    if (count) std::memcpy(target, buffer_.data() + position_, count);
    position_ += count;
    return true;
}

// Yields the size as written, without comparing it to the bytes left; each caller does that before
// allocating or reading. A longer form than needed is accepted too: FE 05 00 reads as 5.
bool StandardMessageReader::readSize(std::size_t& size) {
    std::uint8_t first = 0;
    if (!readBytes(&first, 1)) return false;
    if (first < 254) {
        size = first;
    } else if (first == 254) {
        std::uint16_t value = 0;
        if (!readBytes(&value, sizeof value)) return false;
        size = value;
    } else {
        std::uint32_t value = 0;
        if (!readBytes(&value, sizeof value)) return false;
        size = value;
    }
    return true;
}

bool StandardMessageReader::skipPadding(std::size_t alignment) {
    // At position 2 with alignment 8 this gives 6. At position 8 the inner part gives 8, which the
    // outer modulo turns into 0. The skipped bytes are not checked for being zero.
    const std::size_t padding = (alignment - position_ % alignment) % alignment;
    if (padding > buffer_.size() - position_) return false;
    position_ += padding;
    return true;
}

template <class Element>
torvelina::Result<EncodableValue> StandardMessageReader::readTypedList() {
    std::size_t count = 0;
    if (!readSize(count) || !skipPadding(sizeof(Element))) return truncated();
    // Dividing avoids the overflow that count * sizeof(Element) could have, and testing before the
    // vector is built keeps a garbled count from causing a huge allocation. With 10 bytes left, at
    // most 2 int32 elements pass.
    if (count > (buffer_.size() - position_) / sizeof(Element)) return truncated();
    std::vector<Element> list(count);
    // The result can be ignored, as the check above ensures that the bytes are there.
    readBytes(list.data(), count * sizeof(Element));
    return EncodableValue(std::move(list));
}

torvelina::Result<EncodableValue> StandardMessageReader::readValue() { return readValue(0); }

torvelina::Result<EncodableValue> StandardMessageReader::readValue(int depth) {
    // The outermost value has depth 0, so depth 256 is still read and 257 is refused.
    if (depth > kMaxDepth) return torvelina::Error{"Codec: values nested too deeply"};
    // Kept for the unknown-type error, since by then the position has moved past the type byte.
    const std::size_t start = position_;
    std::uint8_t type = 0;
    if (!readBytes(&type, 1)) return truncated();
    switch (type) {
        case kNull:
            return EncodableValue();
        case kTrue:
            return EncodableValue(true);
        case kFalse:
            return EncodableValue(false);
        case kInt32: {
            std::int32_t value = 0;
            if (!readBytes(&value, sizeof value)) return truncated();
            return EncodableValue(value);
        }
        case kInt64: {
            std::int64_t value = 0;
            if (!readBytes(&value, sizeof value)) return truncated();
            return EncodableValue(value);
        }
        case kFloat64: {
            double value = 0;
            if (!skipPadding(8) || !readBytes(&value, sizeof value)) return truncated();
            return EncodableValue(value);
        }
        case kString: {
            std::size_t size = 0;
            if (!readSize(size) || size > buffer_.size() - position_) return truncated();
            // The bytes are copied as they are; whether they form valid UTF-8 is not examined.
            std::string text(reinterpret_cast<const char*>(buffer_.data() + position_), size);
            position_ += size;
            return EncodableValue(std::move(text));
        }
        case kByteList:
            return readTypedList<std::uint8_t>();
        case kInt32List:
            return readTypedList<std::int32_t>();
        case kInt64List:
            return readTypedList<std::int64_t>();
        case kFloat64List:
            return readTypedList<double>();
        case kFloat32List:
            return readTypedList<float>();
        case kList: {
            std::size_t count = 0;
            // Every value takes at least one byte: a count beyond the bytes left is garbage.
            if (!readSize(count) || count > buffer_.size() - position_) return truncated();
            EncodableList list;
            list.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                auto item = readValue(depth + 1);
                // The first bad item ends the whole list; the items read so far are dropped and
                // its error is passed up unchanged.
                if (!item) return item;
                list.push_back(std::move(item).value());
            }
            return EncodableValue(std::move(list));
        }
        case kMap: {
            std::size_t count = 0;
            // A pair takes at least two bytes, one for the key and one for the item, so 5 bytes
            // left allow at most 2 pairs.
            if (!readSize(count) || count > (buffer_.size() - position_) / 2) return truncated();
            EncodableMap map;
            map.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                // A key may be a value of any type, not just text, and counts towards the nesting
                // depth like an item.
                auto key = readValue(depth + 1);
                if (!key) return key;
                auto item = readValue(depth + 1);
                if (!item) return item;
                map.append(std::move(key).value(), std::move(item).value());
            }
            return EncodableValue(std::move(map));
        }
        default:
            return torvelina::Error{"Codec: unknown value type " + std::to_string(type) + " at byte " +
                                    std::to_string(start)};
    }
}

}  // namespace toolkit
