// The standard encoding byte for byte, and clean failures on malformed input.

#include "platform/toolkit/standard_message_codec.h"

#include <gtest/gtest.h>

#include "tests/support/fuzz_seed.h"

#include <algorithm>
#include <random>

using namespace toolkit;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pins the codec to exact bytes through one table that pairs each value with its encoding, checked
// in both directions. The truncation test reuses the table by cutting each message at all shorter
// lengths, and the random test mutates the encoding of a map taken from it. Size headers, integer
// widths, map order and error texts have tests of their own. A new row therefore joins the encode,
// decode and truncation checks at once, and must be a message of which no shorter prefix is
// complete.
struct Case {
    const char* name;
    EncodableValue value;
    Bytes bytes;
};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// 1.0 is 0x3FF0000000000000 as an IEEE 754 double; with the least significant byte first, its two
// non-zero bytes come last.
const Bytes kOneAsDouble = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};

// Padding is counted from the first byte of the message, not from the value's own type byte. In
// "double padded by 4" the bytes 12, 2, 1, 6 fill offsets 0 to 3, so four zeros bring the double
// to offset 8. Int32 lists align to 4: 12, 2, 1, 9, 1 end at offset 5 and need three zeros. An
// empty float64 list still gets its padding. Text sizes count bytes, so six Cyrillic letters give
// 12.
std::vector<Case> cases() {
    return {
        {"null", EncodableValue(), {0}},
        {"true", true, {1}},
        {"false", false, {2}},
        {"int32", std::int32_t{1}, {3, 1, 0, 0, 0}},
        {"negative int32", std::int32_t{-2}, {3, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"int64", std::int64_t{1}, {4, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"wide int64", std::int64_t{0x0102030405060708}, {4, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"double padded by 7", 1.0, concat({{6, 0, 0, 0, 0, 0, 0, 0}, kOneAsDouble})},
        {"empty text", std::string(), {7, 0}},
        {"text", "hello", {7, 5, 'h', 'e', 'l', 'l', 'o'}},
        {"UTF-8 text",
         "Привет",
         {7, 12, 0xD0, 0x9F, 0xD1, 0x80, 0xD0, 0xB8, 0xD0, 0xB2, 0xD0, 0xB5, 0xD1, 0x82}},
        {"byte list", ByteList{1, 2, 255}, {8, 3, 1, 2, 255}},
        {"int32 list", Int32List{1, -1}, {9, 2, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int64 list", Int64List{2}, {10, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
        {"float64 list", Float64List{1.0}, concat({{11, 1, 0, 0, 0, 0, 0, 0}, kOneAsDouble})},
        {"float32 list", Float32List{1.0f}, {14, 1, 0, 0, 0, 0, 0x80, 0x3F}},
        {"empty float64 list", Float64List{}, {11, 0, 0, 0, 0, 0, 0, 0}},
        {"list", EncodableList{1, "a"}, {12, 2, 3, 1, 0, 0, 0, 7, 1, 'a'}},
        {"double padded by 4", EncodableList{true, 1.0}, concat({{12, 2, 1, 6, 0, 0, 0, 0}, kOneAsDouble})},
        {"double padded by 1", EncodableList{true, true, true, true, 1.0},
         concat({{12, 5, 1, 1, 1, 1, 6, 0}, kOneAsDouble})},
        {"double not padded", EncodableList{5, 1.0}, concat({{12, 2, 3, 5, 0, 0, 0, 6}, kOneAsDouble})},
        {"int32 list padded by 3", EncodableList{true, Int32List{7}}, {12, 2, 1, 9, 1, 0, 0, 0, 7, 0, 0, 0}},
        {"int32 list padded by 1",
         EncodableList{true, true, true, Int32List{7}},
         {12, 4, 1, 1, 1, 9, 1, 0, 7, 0, 0, 0}},
        {"map in insertion order",
         EncodableMap{{"b", 1}, {"a", nullptr}},
         {13, 2, 7, 1, 'b', 3, 1, 0, 0, 0, 7, 1, 'a', 0}},
        {"nested maps",
         EncodableMap{{"m", EncodableMap{{"x", true}}}, {"l", EncodableList{false}}},
         {13, 2, 7, 1, 'm', 13, 1, 7, 1, 'x', 1, 7, 1, 'l', 12, 1, 2}},
        {"map with an integer key",
         EncodableMap{{std::int64_t{3}, "v"}},
         {13, 1, 4, 3, 0, 0, 0, 0, 0, 0, 0, 7, 1, 'v'}},
    };
}

// The view borrows the vector, so a temporary Bytes passed here lives only until the end of the
// full expression that decodes it.
std::span<const std::uint8_t> span(const Bytes& bytes) { return bytes; }

}  // namespace

TEST(StandardMessageCodec, EncodesAndDecodesEveryTypeExactly) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        testing_support::keepFuzzSeed("codec_message", c.bytes);
        EXPECT_EQ(StandardMessageCodec::encode(c.value), c.bytes);
        // Decodes the expected bytes rather than the encoder's output, so a mistake shared by both
        // directions can't cancel itself out.
        auto decoded = StandardMessageCodec::decode(span(c.bytes));
        ASSERT_TRUE(decoded.ok()) << decoded.errorMessage();
        EXPECT_EQ(decoded.value(), c.value);
    }
}

TEST(StandardMessageCodec, KeepsIntegerWidthsAndMapOrderApart) {
    auto int32 = StandardMessageCodec::decode(span(Bytes{3, 1, 0, 0, 0})).value();
    EXPECT_TRUE(int32.is<std::int32_t>());
    EXPECT_NE(int32, EncodableValue(std::int64_t{1}));
    EXPECT_EQ(int32.integer(), 1);

    // 'z' is written before 'a', so a map that sorted its keys would fail the check on begin().
    auto map = StandardMessageCodec::decode(span(Bytes{13, 2, 7, 1, 'z', 0, 7, 1, 'a', 1})).value();
    ASSERT_NE(map.map(), nullptr);
    EXPECT_EQ(*map.map()->begin()->first.text(), "z");
    EXPECT_EQ(*map.map()->find("a"), EncodableValue(true));
}

TEST(StandardMessageCodec, WritesSizesInOneThreeOrFiveBytes) {
    struct SizeCase {
        std::size_t size;
        Bytes header;
    };
    // Sizes up to 253 fit in the single byte. 254 and 255 are markers for a two-byte or four-byte
    // size, low byte first, so a size of 254 already needs the long form, and 65536 becomes 255,
    // 0, 0, 1, 0.
    for (const SizeCase& c : {SizeCase{253, {8, 253}}, SizeCase{254, {8, 254, 254, 0}},
                              SizeCase{65535, {8, 254, 0xFF, 0xFF}}, SizeCase{65536, {8, 255, 0, 0, 1, 0}}}) {
        SCOPED_TRACE(c.size);
        const EncodableValue value(ByteList(c.size, 0xAB));
        const Bytes bytes = StandardMessageCodec::encode(value);
        // Must stop the test on a mismatch: std::equal below reads as many bytes from the message
        // as the header holds.
        ASSERT_EQ(bytes.size(), c.header.size() + c.size);
        EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), bytes.begin()));
        EXPECT_EQ(StandardMessageCodec::decode(span(bytes)).value(), value);
    }
}

TEST(StandardMessageCodec, TruncatedMessagesFailCleanly) {
    for (const Case& c : cases()) {
        for (std::size_t length = 0; length < c.bytes.size(); ++length) {
            SCOPED_TRACE(std::string(c.name) + " cut to " + std::to_string(length));
            // A copy of exactly `length` bytes, so any over-read is caught by the sanitizer.
            const Bytes cut(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            const auto decoded = StandardMessageCodec::decode(span(cut));
            ASSERT_FALSE(decoded.ok());
            // rfind with position 0 can match only at the start, which makes this a prefix check.
            EXPECT_EQ(decoded.errorMessage().rfind("Codec: ", 0), 0u);
        }
    }
}

TEST(StandardMessageCodec, GarbledMessagesFailWithAReason) {
    struct Garbled {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    Bytes deep;
    // Each {12, 1} opens a list of one element, and the final 0 is the null inside the innermost
    // one. The message is complete and well formed, so only the depth limit can refuse it.
    for (int i = 0; i < 1000; ++i) deep.insert(deep.end(), {12, 1});
    deep.push_back(0);
    // The offsets show that a count is refused before its elements are read. The list row fails at
    // byte 4, right after its size, although the 0 there would decode as null; the map row claims
    // three entries, at least six bytes, with four left.
    const Garbled table[] = {
        {"unknown type", {5, 0}, "Codec: unknown value type 5 at byte 0"},
        {"unknown nested type", {12, 1, 99}, "Codec: unknown value type 99 at byte 2"},
        {"size beyond the bytes",
         {7, 255, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},
         "Codec: message truncated at byte 6"},
        {"list count beyond the bytes", {12, 254, 0xFF, 0xFF, 0}, "Codec: message truncated at byte 4"},
        {"map count beyond the bytes", {13, 3, 0, 0, 0, 0}, "Codec: message truncated at byte 2"},
        {"int64 list beyond the bytes", {10, 200, 0, 0, 0, 0, 0, 0, 1}, "Codec: message truncated at byte 8"},
        {"bytes after the value", {0, 0}, "Codec: 1 bytes left after the message"},
        {"nesting", deep, "Codec: values nested too deeply"},
    };
    for (const Garbled& g : table) {
        SCOPED_TRACE(g.name);
        testing_support::keepFuzzSeed("codec_message", g.bytes);
        const auto decoded = StandardMessageCodec::decode(span(g.bytes));
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.errorMessage(), g.error);
    }
}

TEST(StandardMessageCodec, RandomBytesNeverCrashOrOverRead) {
    // The fixed seed repeats the same 20000 messages on each run. Nothing is asserted about the
    // results, since a mutated message may still be valid.
    std::mt19937 random(1234);
    const auto all = cases();
    // Picks the first row that holds a map, so the table must keep at least one.
    const auto nested = std::find_if(all.begin(), all.end(), [](const Case& c) { return c.value.map(); });
    const Bytes seed = StandardMessageCodec::encode(nested->value);
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes = seed;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        // The + 1 lets the full length through; for the 14-byte seed the cut falls anywhere from 0
        // to 14.
        bytes.resize(random() % (bytes.size() + 1));
        (void)StandardMessageCodec::decode(span(bytes));
    }
}
