// Preset targets and corrections, target calibration and curve resampling.

#include "app/features/eq/domain/eq_layers.h"
#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_curve_resampler.h"
#include "app/features/eq/domain/eq_preset.h"
#include "app/features/eq/domain/eq_target_calibrator.h"
#include "app/features/eq/domain/parametric_eq_response.h"

#include "eq_test_documents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using eq::EqPreset;
using eq::Genre;
using eq_test::node;

// A genre's ten targets as the built-in presets carry them.
QList<EqParametricNode> genreTargets(Genre genre) {
    QList<EqParametricNode> targets;
    // The counter advances while each id is built, so rock yields builtin_rock_0 to
    // builtin_rock_9. The builtin_ prefix is what makes EqLayers treat a node as a preset target
    // rather than a correction.
    int i = 0;
    for (const auto& [hz, gainDb] : EqPreset::forGenre(genre).bands)
        targets.append(node(QStringLiteral("builtin_%1_%2").arg(eq::nameOf(genre)).arg(i++), hz, gainDb,
                            EqFilterType::peak, 0.95));
    return targets;
}

TEST(EqLayers, CorrectionsAloneAreHeardAsSet) {
    // The frequencies fall from 500 to 50 Hz on purpose: the comparisons below include order, so
    // any sorting would show.
    const QList<EqParametricNode> user = {
        node(QStringLiteral("fluid_2"), 500, 3),
        node(QStringLiteral("Builtin_x"), 100, -2),  // the prefix is case-sensitive
        node(QStringLiteral("fluid_1"), 50, 1)};
    EXPECT_TRUE(EqLayers::presetTargets(user).isEmpty());
    EXPECT_EQ(EqLayers::corrections(user), user);
    EXPECT_EQ(EqLayers::effectiveNodes(user, 48000.0), user);
    EXPECT_NEAR(EqLayers::gainDbAt(user, 500.0, 48000.0),
                ParametricEqResponse::gainDbAt(
                    {EqLayers::asBand(user[0]), EqLayers::asBand(user[1]), EqLayers::asBand(user[2])}, 500.0,
                    48000.0),
                0.0);
}

TEST(EqLayers, TargetsComeFirstCalibratedThenTheCorrections) {
    QList<EqParametricNode> nodes = genreTargets(Genre::rock);
    // The correction goes in between the targets, so finding it last proves that the layers were
    // separated. Its gain must still be -4 dB, since calibration applies to targets only.
    nodes.insert(3, node(QStringLiteral("fluid_1"), 700, -4));
    const QList<EqParametricNode> effective = EqLayers::effectiveNodes(nodes, 48000.0);
    ASSERT_EQ(effective.size(), 11);
    EXPECT_EQ(effective.first().id, QStringLiteral("builtin_rock_0"));
    EXPECT_EQ(effective.last().id, QStringLiteral("fluid_1"));
    EXPECT_EQ(effective.last().gainDb, -4.0);
}

TEST(EqLayers, RefusesABadRateEvenWithoutTargets) {
    // The rate must be checked before the nodes are looked at, because neither an empty list nor a
    // lone correction needs calibrating.
    for (double rate : {0.0, -44100.0, std::nan("")}) {
        EXPECT_THROW((void)EqLayers::effectiveNodes({}, rate), ArgumentError);
        EXPECT_THROW((void)EqLayers::gainDbAt({node(QStringLiteral("a"), 100, 1)}, 100.0, rate),
                     ArgumentError);
    }
}

TEST(EqTargetCalibrator, EveryGenreMeetsItsTableWithinTolerance) {
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        for (const Genre genre : eq::allGenres()) {
            const QList<EqParametricNode> targets = genreTargets(genre);
            // These bands carry the calibrated gains, while the loop compares with the
            // uncalibrated table values. Neighbouring peaks overlap and add up, so setting the
            // table gains directly would not produce the table response.
            const QList<audio::ParametricEqBand> bands = EqLayers::effectiveBands(targets, rate);
            for (const EqParametricNode& target : targets) {
                EXPECT_NEAR(ParametricEqResponse::gainDbAt(bands, target.frequencyHz, rate), target.gainDb,
                            EqTargetCalibrator::toleranceDb)
                    << eq::nameOf(genre).toStdString() << " at " << target.frequencyHz << " Hz, " << rate;
            }
        }
    }
}

TEST(EqTargetCalibrator, UnreachableTargetsStopAtTheLimit) {
    // Two enabled targets are needed here, because a single one is returned untouched and would
    // keep its 20 dB.
    const QList<EqParametricNode> targets = {node(QStringLiteral("builtin_a"), 100, 20),
                                             node(QStringLiteral("builtin_b"), 10000, 3)};
    const QList<EqParametricNode> calibrated = EqTargetCalibrator::calibrate(targets, 48000.0);
    EXPECT_EQ(calibrated[0].gainDb, 12.0);
    // Only the gain is adjusted; id and quality pass through.
    EXPECT_EQ(calibrated[0].id, QStringLiteral("builtin_a"));
    EXPECT_EQ(calibrated[0].quality, 1.0);
}

TEST(EqTargetCalibrator, DisabledTargetsAreOnlyLimited) {
    QList<EqParametricNode> targets = genreTargets(Genre::bass);
    // The final false switches the node off. Its -20 dB is cut to the -12 dB limit, but it takes
    // no other part in the calibration.
    targets.append(node(QStringLiteral("builtin_off"), 3000, -20, EqFilterType::peak, 1.0, 1.0, false));
    const QList<EqParametricNode> calibrated = EqTargetCalibrator::calibrate(targets, 48000.0);
    EXPECT_EQ(calibrated.last().gainDb, -12.0);
    EXPECT_FALSE(calibrated.last().enabled);
    EXPECT_NE(calibrated.first().gainDb, targets.first().gainDb);  // calibration ran
}

TEST(EqTargetCalibrator, SwitchesOffForShelvesCoincidentOrSingleTargets) {
    // The whole lists are compared, so a change to any gain, id or order would fail.
    const auto unchanged = [](const QList<EqParametricNode>& targets) {
        EXPECT_EQ(EqTargetCalibrator::calibrate(targets, 48000.0), targets);
    };
    QList<EqParametricNode> withShelf = genreTargets(Genre::pop);
    // One shelf among the ten targets is enough to switch calibration off for all of them.
    withShelf[4].type = EqFilterType::lowShelf;
    unchanged(withShelf);
    QList<EqParametricNode> coincident = genreTargets(Genre::pop);
    // The two frequencies differ by one part in ten million, so coincidence is judged with a
    // tolerance rather than by equality.
    coincident[5].frequencyHz = coincident[4].frequencyHz * (1.0 + 1e-7);
    unchanged(coincident);
    unchanged({node(QStringLiteral("builtin_only"), 1000, 30)});  // not even limited
    QList<EqParametricNode> oneEnabled = {node(QStringLiteral("builtin_a"), 100, 30),
                                          node(QStringLiteral("builtin_b"), 200, 3)};
    // Disabled targets do not count towards the two that are needed, so the 30 dB gain stays as it
    // is.
    oneEnabled[1].enabled = false;
    unchanged(oneEnabled);
    EXPECT_THROW((void)EqTargetCalibrator::calibrate({}, 0.0), ArgumentError);
}

TEST(EqCurveResampler, LaysCurvesOntoTheAdvancedGrid) {
    EXPECT_TRUE(EqCurveResampler::resample({}).isEmpty());
    // The only point is disabled, yet its gain fills the whole grid, and the resulting points are
    // enabled and carry new ids.
    const QList<EqPoint> single = EqCurveResampler::resample({{QStringLiteral("p"), 1000, 4.5, false}});
    ASSERT_EQ(single.size(), 64);
    for (const EqPoint& p : single) EXPECT_EQ(p.gainDb, 4.5);
    EXPECT_EQ(single[7].id, QStringLiteral("advanced64_7"));
    EXPECT_TRUE(single[7].enabled);

    const QList<EqPoint> curve = {{QStringLiteral("a"), 100, -2, true},
                                  {QStringLiteral("b"), 10000, 5, true}};
    for (const EqPoint& p : EqCurveResampler::resample(curve)) {
        // Outside the curve the nearest end gain is held, not extrapolated; grid points between
        // 100 Hz and 10 kHz are not checked in this loop.
        if (p.frequencyHz <= 100) {
            EXPECT_EQ(p.gainDb, -2.0);
        }
        if (p.frequencyHz >= 10000) {
            EXPECT_EQ(p.gainDb, 5.0);
        }
    }
    // 200 Hz is halfway between 100 and 400 Hz in octaves, hence 3 dB; interpolating over plain
    // hertz would give 2 dB.
    EXPECT_NEAR(EqCurveResampler::interpolateGain(
                    {{QStringLiteral("a"), 100, 0, true}, {QStringLiteral("b"), 400, 6, true}}, 200),
                3.0, 1e-12);
}

}  // namespace
