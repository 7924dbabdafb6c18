// Carrying curves between the graphic and parametric surfaces: the solver's reach, its limits and
// refusals, and the conversions built on it.

#include "app/features/smart_eq/domain/simple_eq_projection.h"

#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/domain/eq_frequency_sets.h"
#include "app/features/eq/domain/eq_layers.h"

#include "eq/eq_test_documents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using torvelina::ArgumentError;
using torvelina::smart_eq::SimpleEqProjection;
using namespace torvelina::eq;

// Checks the solver that turns wanted levels into band gains, and the conversions between sliders
// and parametric nodes that rest on it. Most tests make a round trip: fit() or fromDocument()
// gives gains, responseOf() turns them back into levels at the same frequencies, and these are
// compared with the levels asked for. Gains are compared directly where the answer is known
// beforehand, as with a single band, a limit or a missing source.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SimpleEqProjectionTest, OneBandReachesItsTargetAtOnce) {
    // A lone band has no neighbour adding to its level, so its gain must equal the target almost
    // exactly.
    const QList<double> gains = SimpleEqProjection::fit({1000.0}, {3.0});
    ASSERT_EQ(gains.size(), 1);
    EXPECT_NEAR(gains[0], 3.0, 1e-9);
}

TEST(SimpleEqProjectionTest, AnUnreachableTargetStopsAtTheRangeEnd) {
    const QList<double> gains = SimpleEqProjection::fit({1000.0}, {20.0});
    EXPECT_DOUBLE_EQ(gains[0], 12.0);
}

TEST(SimpleEqProjectionTest, ATargetThatIsNotANumberStaysFlatAndIsLeftOutOfTheError) {
    const QList<double> frequencies = EqFrequencySets::forMode(EqMode::graphic10);
    QList<double> targets(frequencies.size(), 2.0);
    targets[4] = kNaN;
    const QList<double> gains = SimpleEqProjection::fit(frequencies, targets);
    // The band without a usable target keeps exactly 0.0, so the solver does not use it to help
    // its neighbours.
    EXPECT_EQ(gains[4], 0.0);
    const QList<double> levels = SimpleEqProjection::responseOf(frequencies, frequencies, gains);
    // The bands read here are not next to band 4, whose flat gain lies between bands 3 and 5.
    for (int j : {0, 2, 8, 9}) EXPECT_NEAR(levels[j], 2.0, 0.3) << "band " << j << " is fitted as usual";
}

TEST(SimpleEqProjectionTest, ListsOfUnequalLengthAreRefusedAndEmptyListsGiveNothing) {
    // The exception is caught by hand because its text is checked as well as its type.
    try {
        (void)SimpleEqProjection::fit(QList<double>(10, 1000.0), QList<double>(9, 0.0));
        FAIL() << "unequal lengths were accepted";
    } catch (const ArgumentError& refused) {
        EXPECT_NE(std::string(refused.what()).find(SimpleEqProjection::kUnequalLengths), std::string::npos);
    }
    EXPECT_TRUE(SimpleEqProjection::fit({}, {}).isEmpty());
}

TEST(SimpleEqProjectionTest, TheGainLimitMapsNonNumbersToZero) {
    // Infinities become 0 and not the nearer limit, unlike 15 and -15, which stop at 12 and -12.
    const std::pair<double, double> cases[] = {{kInf, 0}, {-kInf, 0}, {kNaN, 0}, {15, 12}, {-15, -12}, {3.5, 3.5}};
    for (const auto& [in, out] : cases) EXPECT_EQ(SimpleEqProjection::clampGain(in), out) << in;
}

TEST(SimpleEqProjectionTest, AFittedGraphicCurveMeetsAReachableCurveAtItsBands) {
    const QList<double> frequencies = EqFrequencySets::forMode(EqMode::graphic15);
    QList<double> shape;
    // The targets are the response of known gains, 4 dB on bands 0 to 4, -2 dB on 5 to 9 and 3 dB
    // on 10 to 14. A solution within the range therefore exists, and the fit can be held to 0.1
    // dB.
    for (int j = 0; j < frequencies.size(); ++j) shape.append(j < 5 ? 4.0 : (j < 10 ? -2.0 : 3.0));
    const QList<double> targets = SimpleEqProjection::responseOf(frequencies, frequencies, shape);
    const QList<double> levels =
        SimpleEqProjection::responseOf(frequencies, frequencies, SimpleEqProjection::fit(frequencies, targets));
    double worst = 0;
    for (int j = 0; j < frequencies.size(); ++j) worst = std::max(worst, std::abs(levels[j] - targets[j]));
    EXPECT_LT(worst, 0.1);
}

TEST(SimpleEqProjectionTest, ResampleAndFromDocumentGiveZerosWithoutASource) {
    const QList<double> bands = EqFrequencySets::forMode(EqMode::graphic10);
    // The result has one gain for each wanted band, ten here, even when the source is empty.
    EXPECT_EQ(SimpleEqProjection::resample({}, {}, bands), QList<double>(10, 0.0));
    const EqDocument empty = eq_test::parametric({});
    EXPECT_EQ(SimpleEqProjection::fromDocument(empty, bands), QList<double>(10, 0.0));
    const EqDocument advanced = eq_test::pointCurve(EqMode::advanced64, [](double, int) { return 4.0; });
    EXPECT_EQ(SimpleEqProjection::fromDocument(advanced, bands), QList<double>(10, 0.0))
        << "only advanced points: nothing the sliders can take";
}

TEST(SimpleEqProjectionTest, ABuiltinPresetOnTheSlidersFollowsItsCurve) {
    const EqDocument rock = *EqBuiltinPresets::byId(QStringLiteral("builtin_rock"));
    const QList<double> bands = EqFrequencySets::forMode(EqMode::graphic15);
    const QList<double> gains = SimpleEqProjection::fromDocument(rock, bands);
    const QList<double> levels = SimpleEqProjection::responseOf(bands, bands, gains);
    // The sliders sit at fixed frequencies and can only approximate the preset's own nodes, hence
    // the wider 0.6 dB.
    for (int j = 0; j < bands.size(); ++j)
        EXPECT_NEAR(levels[j], EqLayers::gainDbAt(rock.parametricNodes(), bands[j], 48000.0), 0.6) << bands[j];
}

TEST(SimpleEqProjectionTest, AFlatGraphicCurveNeedsNoNodesAndABoostGetsFittedNodes) {
    const QList<double> bands = EqFrequencySets::forMode(EqMode::graphic10);
    // Gains of 0.005 dB count as flat, so no nodes are spent on them.
    EXPECT_TRUE(SimpleEqProjection::toParametricNodes(bands, QList<double>(10, 0.005)).isEmpty());
    EXPECT_TRUE(SimpleEqProjection::toParametricNodes({}, {}).isEmpty());
    QList<double> gains(10, 0.0);
    gains[5] = 6.0;
    const QList<EqParametricNode> nodes = SimpleEqProjection::toParametricNodes(bands, gains);
    ASSERT_FALSE(nodes.isEmpty());
    // 24 nodes is also where the parametric controller stops accepting more.
    EXPECT_LE(nodes.size(), 24);
    EXPECT_NEAR(EqLayers::gainDbAt(nodes, 1000.0, 48000.0), 6.0, 1.5);
}

}  // namespace
