// The two steps between the decoder's reply and the drawn waveform.

#include "app/features/desktop/domain/waveform_shaping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvelina {
namespace {

TEST(WaveformShapingTest, SanitiseMakesExactly3200ValuesInRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> reply{0.5, nan, inf, -inf, -0.25, 1.75, 1.0};
    const std::vector<double> out = sanitizeWaveform(reply);
    ASSERT_EQ(out.size(), 3200U);
    const std::vector<double> head(out.begin(), out.begin() + 7);
    EXPECT_EQ(head, (std::vector<double>{0.5, 0, 0, 0, 0, 1.0, 1.0}));
    for (std::size_t i = 7; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0) << i;
}

TEST(WaveformShapingTest, AShortReplyIsPaddedAndALongOneCut) {
    const std::vector<double> shortReply(1000, 0.4);
    const std::vector<double> padded = sanitizeWaveform(shortReply);
    EXPECT_EQ(padded.size(), 3200U);
    EXPECT_EQ(padded[999], 0.4);
    EXPECT_EQ(padded[1000], 0.0);
    std::vector<double> longReply(5000, 0.2);
    longReply[3199] = 0.9;
    longReply[3200] = 0.8;
    const std::vector<double> cut = sanitizeWaveform(longReply);
    EXPECT_EQ(cut.size(), 3200U);
    EXPECT_EQ(cut.back(), 0.9);
}

TEST(WaveformShapingTest, EnhanceSpreadsTheRangeAndLiftsQuietValues) {
    // 201 positive values 0.0025, 0.0050 ... 0.5025 and two silences.
    std::vector<double> values{0.0};
    for (int i = 1; i <= 201; ++i) values.push_back(0.0025 * i);
    values.push_back(0.0);
    const std::vector<double> out = enhanceWaveformDetail(values);
    ASSERT_EQ(out.size(), values.size());
    // floor = 0.7 × value at round(200 × 0.035) = 7 → 0.7 × 0.02 = 0.014;
    // top = value at round(200 × 0.995) = 199 → 0.5.
    const double floor = 0.014;
    const double range = 0.5 - floor;
    EXPECT_EQ(out.front(), 0.0);
    EXPECT_EQ(out.back(), 0.0);
    EXPECT_NEAR(out[1], 0.0, 1e-12);  // 0.0025 lies below the floor
    EXPECT_NEAR(out[100], std::pow((0.25 - floor) / range, 0.78), 1e-12);
    EXPECT_NEAR(out[200], 1.0, 1e-12);  // the top
    EXPECT_NEAR(out[201], 1.0, 1e-12);  // above the top, clamped
}

TEST(WaveformShapingTest, FewerThanThreePositiveValuesStayUnchanged) {
    const std::vector<double> values{0, 0.3, 0, 0.6, 0};
    EXPECT_EQ(enhanceWaveformDetail(values), values);
}

TEST(WaveformShapingTest, AFlatReplyStaysUnchanged) {
    // top 0.5 exceeds 0.7 × 0.5 = 0.35 by far: a real range; a reply of equal tiny values does not.
    const std::vector<double> flat(10, 1e-7);
    EXPECT_EQ(enhanceWaveformDetail(flat), flat);
    const std::vector<double> even(10, 0.5);
    const std::vector<double> lifted = enhanceWaveformDetail(even);
    EXPECT_NEAR(lifted[0], 1.0, 1e-12);
}

}  // namespace
}  // namespace torvelina
