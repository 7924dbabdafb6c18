/*
 * Pins the facts about exclusive formats that the output relies on: the order in which sample
 * kinds are preferred, the rates that are probed, and the depth, width and name of each kind.
 */
#include "host/engine/output/exclusive_format.h"

#include <gtest/gtest.h>

namespace torvelina::engine {
namespace {

using Kind = ExclusiveSampleKind;

TEST(ExclusiveFormat, PreferenceOrderIsInt32ThenPaddedPackedInt16AndFloatLast) {
    const std::array<Kind, 5> expected{Kind::Int32, Kind::Int24In32, Kind::Int24Packed, Kind::Int16,
                                       Kind::Float32};
    EXPECT_EQ(kExclusiveKindPreference, expected);
    const std::array<std::uint32_t, 8> rates{44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000};
    EXPECT_EQ(kExclusiveProbeRatesHz, rates);
}

// Preference decides, not the order of the list: at 44100 Hz Int16 is listed first but Int32 wins,
// and at 48000 Hz packed 24-bit beats the float entry before it.
TEST(ExclusiveFormat, BestKindTakesTheFirstPreferredKindListedForRateAndChannels) {
    ExclusiveFormatList list{true,
                             {{44100, Kind::Int16, 2},
                              {44100, Kind::Int32, 2},
                              {48000, Kind::Float32, 2},
                              {48000, Kind::Int24Packed, 2},
                              {96000, Kind::Int24In32, 1}}};
    EXPECT_EQ(bestKind(list, 44100, 2), Kind::Int32);
    EXPECT_EQ(bitDepthOf(*bestKind(list, 44100, 2)), 32);
    EXPECT_EQ(bestKind(list, 48000, 2), Kind::Int24Packed);
    EXPECT_EQ(bestKind(list, 96000, 1), Kind::Int24In32);
    EXPECT_EQ(bestKind(list, 96000, 2), std::nullopt);  // only mono at that rate
    EXPECT_EQ(bestKind(list, 88200, 2), std::nullopt);
    EXPECT_EQ(bestKind(ExclusiveFormatList{}, 44100, 2), std::nullopt);
}

TEST(ExclusiveFormat, DepthsWidthsAndNamesPerKind) {
    struct Row {
        int kind;
        int depth;
        std::uint32_t bytes;
        std::string_view name;
    };
    // Kinds are written as plain numbers, which pins the enumerators' values as well. The numbers
    // 5 and 255 lie outside the known kinds and must give zeros and an empty name. Row 2 shows
    // depth and width parting: 24 significant bits in 4 bytes.
    const Row rows[] = {
        {0, 16, 2, "16 бит"},
        {1, 24, 3, "24 бита (упакованные)"},
        {2, 24, 4, "24 бита в 32"},
        {3, 32, 4, "32 бита целые"},
        {4, 32, 4, "32 бита float"},
        {5, 0, 0, ""},
        {255, 0, 0, ""},
    };
    for (const Row& row : rows) {
        const auto kind = static_cast<Kind>(row.kind);
        EXPECT_EQ(bitDepthOf(kind), row.depth) << row.kind;
        EXPECT_EQ(bytesPerSampleOf(kind), row.bytes) << row.kind;
        EXPECT_EQ(sampleKindName(kind), row.name) << row.kind;
    }
}

}  // namespace
}  // namespace torvelina::engine
