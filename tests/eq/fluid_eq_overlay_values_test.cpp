// The effect overlays' values: the dynamic EQ's stand-by band and its label, the solar marker
// at rest and at a full cut, the compressor's reduction, and the spectrum ranges of the bass and
// crystal energies.

#include "app/features/eq/presentation/widgets/dynamic_eq_solar_marker.h"
#include "app/features/eq/presentation/widgets/fluid_eq_overlay_values.h"
#include "app/features/eq/presentation/widgets/wideband_compressor_visual.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvelina {
namespace {

using namespace fluid_eq;

// Checks the numbers, colours and labels behind the overlays by calling the value functions
// directly, with no window or picture. For the dynamic EQ the path is from paint inputs to a list
// of overlay bands and from there to the label; the marker and the compressor are computed from
// plain numbers. The bands built here differ only in the gain applied, which decides whether a
// band counts as cutting, active or merely armed.
native_audio::DynamicEqBandState cuttingBand(double appliedDb) {
    native_audio::DynamicEqBandState band;
    band.frequencyHz = 3200;
    band.quality = 1.4;
    band.maximumCutDb = 4;
    band.telemetry = {-30, -24, appliedDb, false};
    return band;
}

TEST(FluidEqOverlayValues, WithoutEngineDataOneStandByBandIsArmed) {
    // No bands are given, only the switch and the largest cut, so the one band in the result is
    // made up by the function.
    FluidEqPaintInputs in;
    in.isDynamicEqEnabled = true;
    in.dynamicEqMaximumCutDb = 2.0;
    const QList<DynamicEqOverlayBand> bands = dynamicEqOverlayBands(in);
    ASSERT_EQ(bands.size(), 1);
    EXPECT_DOUBLE_EQ(bands[0].frequencyHz, 3200);
    EXPECT_EQ(dynamicEqLabel(bands), QStringLiteral("DYN 1 \u00B7 ARMED"));
    // No cut is applied, yet the intensity is 0.36: that share comes from proximity, which the
    // learning case further down leaves out.
    const DynamicEqSolarMarkerVisual rest = dynamicEqSolarMarkerVisual(false, 0, -120, 2, -120);
    EXPECT_DOUBLE_EQ(rest.intensity, 0.36);
    EXPECT_DOUBLE_EQ(rest.rayAlpha, 0.0) << "no flare, no rays";
}

TEST(FluidEqOverlayValues, ActiveBandsAreCountedWithTheDeepestCut) {
    FluidEqPaintInputs in;
    in.dynamicEqBands = {cuttingBand(-1.5), cuttingBand(-3.0)};
    // The label shows the deepest cut, -3.00, and not the sum of -4.50.
    EXPECT_EQ(dynamicEqLabel(dynamicEqOverlayBands(in)), QStringLiteral("DYN 2 \u00B7 ACTIVE 2 \u00B7 -3.00 dB"));
    // Cutting and active have different thresholds: -0.008 dB is enough for the first and too
    // little for the second, so the label stays at ARMED.
    in.dynamicEqBands = {cuttingBand(-0.008)};
    const QList<DynamicEqOverlayBand> faint = dynamicEqOverlayBands(in);
    EXPECT_TRUE(faint[0].cutting()) << "its own curve is drawn";
    EXPECT_FALSE(faint[0].active());
    EXPECT_EQ(dynamicEqLabel(faint), QStringLiteral("DYN 1 \u00B7 ARMED"));
}

TEST(FluidEqOverlayValues, AFullCutFlaresTheSun) {
    // 4 dB applied out of a maximum of 4 is the whole cut, which gives the top intensity of 1.0.
    const DynamicEqSolarMarkerVisual full = dynamicEqSolarMarkerVisual(false, -4, -10, 4, -20);
    EXPECT_DOUBLE_EQ(full.intensity, 1.0);
    EXPECT_DOUBLE_EQ(full.coreRadius, 4.55);
    EXPECT_DOUBLE_EQ(full.glowRadius, 16.0);
    EXPECT_DOUBLE_EQ(full.rayLength, 7.2);
    // 7.2 * 0.68 is 4.896, hence the tolerance.
    EXPECT_NEAR(full.rayLength * 0.68, 4.9, 0.01);
    EXPECT_EQ(full.coreColor, QColor(0xFF, 0xF4, 0xC2));
    const DynamicEqSolarMarkerVisual learning = dynamicEqSolarMarkerVisual(true, 0, 0, 4, -20);
    EXPECT_DOUBLE_EQ(learning.intensity, 0.0) << "proximity is ignored while learning";
    EXPECT_DOUBLE_EQ(learning.learningRingAlpha, 0.22);
}

TEST(FluidEqOverlayValues, TheCompressorShowsItsReductionAndTarget) {
    const WidebandCompressorVisualState s = widebandCompressorVisualState(true, -3, -14, 6, -4, -14);
    EXPECT_DOUBLE_EQ(s.depth, 0.5);
    EXPECT_DOUBLE_EQ(s.pull, std::pow(0.4, 0.72));
    EXPECT_DOUBLE_EQ(s.drive, 0.5);
    EXPECT_EQ(compressorLabel(s), QStringLiteral("COMP -3.00 dB  \u00B7  TARGET -4.00"));
    // Only the fourth argument changes, from 6 to 0, and the result is the idle state although a
    // gain of -3 is still passed in.
    const WidebandCompressorVisualState idle = widebandCompressorVisualState(true, -3, -14, 0, -4, -14);
    EXPECT_EQ(idle, kIdleCompressorVisual);
    EXPECT_EQ(compressorLabel(idle), QStringLiteral("COMP ARMED"));
    EXPECT_EQ(widebandCompressorVisualState(false, -3, -14, 6, -4, -14), kIdleCompressorVisual);
    // NaN must not get through to the drawing. It would also make the state unequal to itself.
    EXPECT_DOUBLE_EQ(widebandCompressorVisualState(true, NAN, -14, 6, NAN, -14).appliedGainDb, 0.0);
}

TEST(FluidEqOverlayValues, EnergiesAverageTheirPartOfTheSpectrum) {
    // The end of a range is exclusive. Bins 0 to 30 are set to 1 below and the average is exactly
    // 1.0; with bin 31 included it would be 31/32.
    EXPECT_EQ(bassEnergyRange(192), std::make_pair(0, 31));
    EXPECT_EQ(crystalEnergyRange(192), std::make_pair(147, 187));
    QList<double> spectrum(192, 0.0);
    for (int i = 0; i < 31; ++i) spectrum[i] = 1.0;
    EXPECT_DOUBLE_EQ(bassEnergy(spectrum, 0), 1.0);
    EXPECT_DOUBLE_EQ(crystalEnergy(spectrum, 0), 0.0);
    EXPECT_DOUBLE_EQ(bassEnergy(std::nullopt, 0.5), 0.35) << "only the flash floor";
    // An empty spectrum is treated like a missing one, so only the flash counts.
    EXPECT_DOUBLE_EQ(crystalEnergy(QList<double>{}, 0.5), 0.41);
    // 0.005 is half a percent and rounds up to 1%.
    EXPECT_EQ(percentLabel(QStringLiteral("ZIDIZOV "), 0.005), QStringLiteral("ZIDIZOV 1%"));
}

}  // namespace
}  // namespace torvelina
