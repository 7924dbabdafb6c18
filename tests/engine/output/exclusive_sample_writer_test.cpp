/*
 * Checks the two steps that turn a float sample into device bytes: toInt32 scales it to a signed
 * 32-bit value, and writeSample stores that value in one of five sample kinds. The first test
 * covers the scaling alone, the second runs both steps together, and the third feeds hand-picked
 * integers to the writer to pin its shifts and masks. Expected values are exact integers and byte
 * lists in little-endian order, so a change in rounding, clamping or byte layout shows at once.
 */
#include "host/engine/output/sample_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace torvelina::engine {
namespace {

using Kind = ExclusiveSampleKind;
using Bytes = std::vector<std::uint8_t>;

const float kJustBelowFullScale = std::nextafter(1.0f, 0.0f);  // 1 - 2^-24

// The scale is 2^31, so 1.0f would give 2147483648, one more than an int32 holds, and must clamp,
// while -1.0f fits exactly. The float just below full scale gives 2^31 - 2^7 = 2147483520 and
// needs no clamp. NaN has no order to clamp by and must become silence.
TEST(ExclusiveSampleWriter, ToInt32ScalesRoundsHalvesAwayAndClamps) {
    struct Row {
        float x;
        std::int32_t expected;
    };
    const Row rows[] = {
        {1.0f, 2147483647},
        {-1.0f, std::numeric_limits<std::int32_t>::min()},
        {0.5f, 1073741824},
        {-0.5f, -1073741824},
        {0.0f, 0},
        {kJustBelowFullScale, 2147483520},
        {-kJustBelowFullScale, -2147483520},
        {std::ldexp(1.0f, -32), 1},  // exactly half a step
        {-std::ldexp(1.0f, -32), -1},
        {std::ldexp(3.0f, -32), 2},  // one and a half steps
        {std::ldexp(1.0f, -33), 0},  // a quarter step
        {2.0f, 2147483647},
        {-2.0f, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<float>::infinity(), 2147483647},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Row& row : rows) EXPECT_EQ(toInt32(row.x), row.expected) << row.x;
}

// Returns just the bytes writeSample reports through its end pointer. The buffer is larger than
// the widest kind, and its 0xEE filler shows up in the comparison if a byte is counted but not
// stored.
Bytes written(Kind kind, std::int32_t v) {
    Bytes out(8, 0xEE);
    std::uint8_t* end = writeSample(out.data(), kind, v);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

TEST(ExclusiveSampleWriter, EveryKindAtFullScaleHalfAndJustBelow) {
    struct Row {
        float x;
        Kind kind;
        Bytes bytes;
    };
    // Integer kinds take the top bits of the 32-bit value. Just below full scale that value is
    // 0x7FFFFF80: Int16 keeps 0x7FFF and the 24-bit kinds keep 0x7FFFFF, the same as at 1.0f, so
    // only Int32 and Float32 tell the two inputs apart.
    const Row rows[] = {
        {1.0f, Kind::Int16, {0xFF, 0x7F}},
        {1.0f, Kind::Int24Packed, {0xFF, 0xFF, 0x7F}},
        {1.0f, Kind::Int24In32, {0x00, 0xFF, 0xFF, 0x7F}},
        {1.0f, Kind::Int32, {0xFF, 0xFF, 0xFF, 0x7F}},
        {1.0f, Kind::Float32, {0x00, 0x00, 0x80, 0x3F}},  // 2147483647 / 2^31 rounds to 1.0f
        {-1.0f, Kind::Int16, {0x00, 0x80}},
        {-1.0f, Kind::Int24Packed, {0x00, 0x00, 0x80}},
        {-1.0f, Kind::Int24In32, {0x00, 0x00, 0x00, 0x80}},
        {-1.0f, Kind::Int32, {0x00, 0x00, 0x00, 0x80}},
        {-1.0f, Kind::Float32, {0x00, 0x00, 0x80, 0xBF}},
        {0.5f, Kind::Int16, {0x00, 0x40}},
        {0.5f, Kind::Int24Packed, {0x00, 0x00, 0x40}},
        {0.5f, Kind::Int24In32, {0x00, 0x00, 0x00, 0x40}},
        {0.5f, Kind::Int32, {0x00, 0x00, 0x00, 0x40}},
        {0.5f, Kind::Float32, {0x00, 0x00, 0x00, 0x3F}},
        {-0.5f, Kind::Int16, {0x00, 0xC0}},
        {-0.5f, Kind::Int24Packed, {0x00, 0x00, 0xC0}},
        {-0.5f, Kind::Int24In32, {0x00, 0x00, 0x00, 0xC0}},
        {-0.5f, Kind::Int32, {0x00, 0x00, 0x00, 0xC0}},
        {-0.5f, Kind::Float32, {0x00, 0x00, 0x00, 0xBF}},
        {kJustBelowFullScale, Kind::Int16, {0xFF, 0x7F}},
        {kJustBelowFullScale, Kind::Int24Packed, {0xFF, 0xFF, 0x7F}},
        {kJustBelowFullScale, Kind::Int24In32, {0x00, 0xFF, 0xFF, 0x7F}},
        {kJustBelowFullScale, Kind::Int32, {0x80, 0xFF, 0xFF, 0x7F}},
        {kJustBelowFullScale, Kind::Float32, {0xFF, 0xFF, 0x7F, 0x3F}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(written(row.kind, toInt32(row.x)), row.bytes)
            << row.x << " as kind " << static_cast<int>(row.kind);
    }
}

TEST(ExclusiveSampleWriter, ShiftAndMaskEdges) {
    // The 16-bit shift truncates toward minus infinity.
    EXPECT_EQ(written(Kind::Int16, -1), (Bytes{0xFF, 0xFF}));
    // 65535 is one short of a whole 16-bit step (0x0000FFFF), yet the shift leaves 0; rounding
    // would have given 1.
    EXPECT_EQ(written(Kind::Int16, 65535), (Bytes{0x00, 0x00}));
    // The padded kind clears the low byte; the packed kind keeps bits 8..31.
    EXPECT_EQ(written(Kind::Int24In32, 0x12345678), (Bytes{0x00, 0x56, 0x34, 0x12}));
    EXPECT_EQ(written(Kind::Int24Packed, 0x12345678), (Bytes{0x56, 0x34, 0x12}));
    EXPECT_EQ(written(Kind::Int32, 0x12345678), (Bytes{0x78, 0x56, 0x34, 0x12}));
}

}  // namespace
}  // namespace torvelina::engine
