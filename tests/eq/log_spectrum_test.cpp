// The log spectrum's rules and the indicator light's step: where a frequency falls, when a
// spectrum counts as silent, how the decoder's bands become 192 points, and how a light rises
// and fades.

#include "app/features/eq/presentation/widgets/log_spectrum.h"
#include "app/features/eq/presentation/widgets/crystal_spectrum.h"
#include "app/features/eq/presentation/widgets/signal_light_envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvelina {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SignalLightEnvelope, StepsAsTheTableSays) {
    struct Row {
        const char* what;
        SignalLightEnvelope from;
        double dt;
        double target;
        double level;
        double flash;
    };
    // A step is at most 0.1 s long, so the 0.14 s half-life shows over two steps of 0.07 s: each
    // keeps 2^-0.5 of the flash.
    const double halfOfHalved = std::sqrt(0.5);
    const Row rows[] = {
        {"rest to full in 0.1 s flashes fully", {}, 0.1, 1.0, 1.0, 1.0},
        {"a steady light's flash fades with a half-life of 0.14 s", {1.0, 1.0}, 0.07, 1.0, 1.0, halfOfHalved},
        {"a step longer than 0.1 s counts as 0.1 s", {1.0, 1.0}, 0.14, 1.0, 1.0, std::exp2(-0.1 / 0.14)},
        // dt 0 counts as 1/240 s: a rise of 0.01 over it is 2.4 a second, a full flash.
        {"dt 0 is 1/240 s", {}, 0.0, 0.01, 0.01, 1.0},
        // dt 5 s counts as 0.1 s: a rise of 0.09 is 0.9 a second.
        {"dt 5 s is 0.1 s", {}, 5.0, 0.09, 0.09, std::pow(0.5, 0.62)},
        // A NaN dt counts as 1/60 s: a rise of 0.015 is 0.9 a second.
        {"NaN dt is 1/60 s", {}, kNaN, 0.015, 0.015, std::pow(0.5, 0.62)},
        {"a target above 1 is 1", {1.0, 0.0}, 0.1, 1.7, 1.0, 0.0},
        {"a NaN target is 0", {0.5, 0.0}, 0.1, kNaN, 0.0, 0.0},
        {"a falling light keeps its fading flash", {0.8, 0.4}, 0.07, 0.2, 0.2, 0.4 * halfOfHalved},
    };
    for (const Row& row : rows) {
        const SignalLightEnvelope next = row.from.next(row.dt, row.target);
        EXPECT_NEAR(next.level, row.level, 1e-9) << row.what;
        EXPECT_NEAR(next.flash, row.flash, 1e-9) << row.what;
    }
}

TEST(LogSpectrum, AFrequencyFallsOnItsPoint) {
    EXPECT_EQ(logSpectrumPointOf(1000.0), 108);
    EXPECT_EQ(logSpectrumPointOf(20.0), 0);
    EXPECT_EQ(logSpectrumPointOf(19999.0), 191);
    EXPECT_EQ(logSpectrumPointOf(5.0), 0);
    EXPECT_EQ(logSpectrumPointOf(96000.0), 191);
}

TEST(LogSpectrum, EnergyNeedsAValueAboveTheSilenceFloor) {
    QList<double> quiet(192, 0.0);
    quiet[40] = 0.0005;
    EXPECT_FALSE(hasSpectrumEnergy(quiet));
    quiet[41] = 0.00051;
    EXPECT_TRUE(hasSpectrumEnergy(quiet));
    EXPECT_FALSE(hasSpectrumEnergy({}));
}

TEST(LogSpectrum, AnyLengthIsResampledTo192PointsLinearInTheIndex) {
    const QList<double> ramp = resampleLogSpectrum({0.0, 1.0});
    ASSERT_EQ(ramp.size(), 192);
    for (int i = 0; i < 192; ++i) EXPECT_NEAR(ramp[i], i / 191.0, 1e-12) << i;

    const QList<double> flat = resampleLogSpectrum({0.3});
    ASSERT_EQ(flat.size(), 192);
    EXPECT_TRUE(std::all_of(flat.begin(), flat.end(), [](double v) { return v == 0.3; }));

    QList<double> decoder(128);
    for (int i = 0; i < 128; ++i) decoder[i] = 0.2 + 0.5 * std::sin(i * 0.1) * std::sin(i * 0.1);
    const QList<double> points = resampleLogSpectrum(decoder);
    ASSERT_EQ(points.size(), 192);
    EXPECT_EQ(points.front(), decoder.front());
    EXPECT_EQ(points.back(), decoder.back());

    EXPECT_TRUE(resampleLogSpectrum({}).isEmpty());
    const QList<double> same(192, 0.25);
    EXPECT_EQ(resampleLogSpectrum(same), same);
}

TEST(LogSpectrum, TheAggregateLevelIsTheClampedRootMeanSquare) {
    EXPECT_EQ(spectrumAggregateLevel({}), 0.0);
    EXPECT_NEAR(spectrumAggregateLevel(QList<double>(192, 0.5)), 0.5, 1e-12);
    EXPECT_EQ(spectrumAggregateLevel(QList<double>(192, 3.0)), 1.0);
}

TEST(CrystalSpectrum, TheTrebleEnergyReadsFourToSixteenKilohertz) {
    EXPECT_EQ(crystalBandEnergyFromLogSpectrum({}), 0.0);
    QList<double> s(192, 0.0);
    for (int i = 147; i <= 185; ++i) s[i] = 0.5;
    EXPECT_NEAR(crystalBandEnergyFromLogSpectrum(s), 0.5, 1e-12);
    // Outside the band nothing counts.
    s[146] = 1.0;
    s[186] = 1.0;
    EXPECT_NEAR(crystalBandEnergyFromLogSpectrum(s), 0.5, 1e-12);
    s[150] = kNaN;
    EXPECT_LT(crystalBandEnergyFromLogSpectrum(s), 0.5);
}

TEST(CrystalSpectrum, TheFieldSamplesTwentyOneValuesTimesTheScale) {
    EXPECT_TRUE(crystalDiscoteqSpectrumFromLogSpectrum({}, 1.0).isEmpty());
    const QList<double> full(192, 0.8);
    for (double scale : {kNaN, -1.0}) {
        const QList<double> none = crystalDiscoteqSpectrumFromLogSpectrum(full, scale);
        ASSERT_EQ(none.size(), 21);
        EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](double v) { return v == 0.0; }));
    }
    const QList<double> single = crystalDiscoteqSpectrumFromLogSpectrum({0.6}, 0.5);
    ASSERT_EQ(single.size(), 21);
    EXPECT_TRUE(
        std::all_of(single.begin(), single.end(), [](double v) { return std::abs(v - 0.3) < 1e-12; }));
    EXPECT_FALSE(crystalDiscoteqHasSignal(QList<double>(21, 0.006)));
    EXPECT_TRUE(crystalDiscoteqHasSignal({0.0, 0.0061}));
    EXPECT_FALSE(crystalDiscoteqHasSignal({}));
}

}  // namespace
}  // namespace torvelina
