// The free-curve fitter: refusals, flat curves, caps, determinism and golden fits.

#include "app/features/eq/domain/eq_curve_fitter.h"
#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_layers.h"
#include "app/features/eq/domain/parametric_eq_response.h"

#include "eq_test_documents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using eq_test::pointCurve;

// Fits synthetic point curves with one shared fitter and checks the nodes, the RMS error and the
// refusals that come back. Curves are given as functions of frequency and point index, and
// pointCurve turns them into documents. Results are judged in two ways: expectFit compares them
// node by node with recorded numbers, while responseAt turns the nodes back into a response that
// can be held against the curve. The fitter is const and shared, so no test may depend on which
// fits ran before it.
const EqCurveFitter fitter;

// Bass and treble up, a dip in the presence range.
double smile(double f, int) {
    // Working in octaves makes each bump symmetrical on a log axis. The centres are 31.25 Hz (-5
    // octaves), about 11.3 kHz (+3.5) and about 2.83 kHz (+1.5), and each divisor is the distance
    // in octaves at which that term has fallen to 1/e.
    const double octavesFrom1k = std::log2(f / 1000.0);
    return 6.0 * std::exp(-std::pow((octavesFrom1k + 5.0) / 2.0, 2.0)) +
           4.0 * std::exp(-std::pow((octavesFrom1k - 3.5) / 1.5, 2.0)) -
           3.0 * std::exp(-std::pow((octavesFrom1k - 1.5) / 0.7, 2.0));
}

// A steady rise of 2 dB per octave around 1 kHz, held at ±8 dB.
double tilt(double f, int) { return std::clamp(2.0 * std::log2(f / 1000.0), -8.0, 8.0); }

// The golden lists fill this by position, and four of the members are doubles, so reordering them
// would still compile but compare the wrong numbers.
struct GoldenNode {
    EqFilterType type;
    double frequencyHz, gainDb, quality, shelfSlope;
};

// Nodes are matched by index, so their order is part of the expectation. Frequency and gain get a
// tiny tolerance, while type, quality and slope must match exactly.
void expectFit(const EqCurveFitResult& fit, double rmsErrorDb, const std::vector<GoldenNode>& golden) {
    EXPECT_NEAR(fit.rmsErrorDb, rmsErrorDb, 1e-9);
    // A wrong count returns from this helper before the loop can index past the end of the fitted
    // nodes; the calling test still carries on.
    ASSERT_EQ(fit.nodes.size(), static_cast<qsizetype>(golden.size()));
    for (std::size_t i = 0; i < golden.size(); ++i) {
        const EqParametricNode& n = fit.nodes[static_cast<qsizetype>(i)];
        EXPECT_EQ(n.type, golden[i].type) << i;
        EXPECT_NEAR(n.frequencyHz, golden[i].frequencyHz, 1e-6) << i;
        EXPECT_NEAR(n.gainDb, golden[i].gainDb, 1e-9) << i;
        EXPECT_EQ(n.quality, golden[i].quality) << i;
        EXPECT_EQ(n.shelfSlope, golden[i].shelfSlope) << i;
    }
}

// The rate has to be the one used for the fit, because the same bands respond differently at
// another rate.
double responseAt(const QList<EqParametricNode>& nodes, double f, double rate) {
    QList<audio::ParametricEqBand> bands;
    for (const EqParametricNode& n : nodes) bands.append(EqLayers::asBand(n));
    return ParametricEqResponse::gainDbAt(bands, f, rate);
}

TEST(EqCurveFitter, RefusesOtherModesAndRates) {
    // A try block is used instead of EXPECT_THROW because the message is checked too; ADD_FAILURE
    // runs only if the fit returns.
    try {
        (void)fitter.fit(eq_test::parametric({}), 48000.0);
        ADD_FAILURE();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid argument (document): Advanced 64/128 document required: parametric24");
    }
    const EqDocument curve = pointCurve(EqMode::advanced64, smile);
    // NaN needs its own case: it compares false with both limits, so a plain "below or above" test
    // would let it through.
    for (double rate : {7999.9, 768000.1, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_THROW((void)fitter.fit(curve, rate), ArgumentError) << rate;
    EXPECT_NO_THROW((void)fitter.fit(curve, 8000.0));
    EXPECT_NO_THROW((void)fitter.fit(curve, 768000.0));
}

TEST(EqCurveFitter, RefusesWhenFewerThanTwoPointsLieBelowTheSafeBoundary) {
    EqDocument::Fields fields = pointCurve(EqMode::advanced64, smile).fields();
    // The frequencies 3800 to 3863 keep rising, and 3700 in front keeps that order, so the
    // document itself is valid and only the fitter can refuse. One point is left below 3760 Hz,
    // one fewer than needed.
    for (int i = 0; i < 64; ++i) fields.advancedPoints[i].frequencyHz = 3800.0 + i;  // 0.47 x 8000 = 3760
    fields.advancedPoints[0].frequencyHz = 3700.0;
    try {
        (void)fitter.fit(EqDocument(fields), 8000.0);
        ADD_FAILURE();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(
            e.what(),
            "Invalid argument (sampleRate): Does not leave at least two Advanced points below the safe "
            "Nyquist boundary: 8000.0");
    }
}

TEST(EqCurveFitter, FlatOrSwitchedOffCurvesGiveNoNodes) {
    const EqCurveFitResult flat =
        fitter.fit(EqDocument::flat(EqMode::advanced128, QStringLiteral("F"), QStringLiteral("f")), 48000.0);
    EXPECT_TRUE(flat.nodes.isEmpty());
    EXPECT_EQ(flat.rmsErrorDb, 0.0);
    // The points keep their gains here, so only the enabled flags can make the result flat.
    EqDocument::Fields off = pointCurve(EqMode::advanced64, smile).fields();
    for (EqPoint& p : off.advancedPoints) p.enabled = false;
    const EqCurveFitResult none = fitter.fit(EqDocument(off), 48000.0);
    EXPECT_TRUE(none.nodes.isEmpty());
    EXPECT_EQ(none.rmsErrorDb, 0.0);
}

TEST(EqCurveFitter, StaysWithinTheBudgetAndTheGainLimit) {
    // A jagged curve that no budget can follow.
    const auto jagged = [](double, int i) { return (i % 3 == 0 ? 11.0 : -9.0) + (i % 7) * 0.5; };
    // Point 6 asks for 11 + 3 = 14 dB, beyond the 12 dB a node may have, while its neighbours ask
    // for -6.5 and -9 dB, so both the budget and the gain limit come under pressure.
    for (const EqMode mode : {EqMode::advanced64, EqMode::advanced128}) {
        const EqCurveFitResult fit = fitter.fit(pointCurve(mode, jagged), 48000.0);
        EXPECT_LE(fit.nodes.size(), compiledSectionBudgetOf(mode));
        EXPECT_GT(fit.nodes.size(), 0);
        double previousHz = 0.0;
        for (int i = 0; i < fit.nodes.size(); ++i) {
            const EqParametricNode& n = fit.nodes[i];
            // Ids are numbered in the final, frequency-sorted order and padded to two digits, such
            // as advanced_fit_00.
            EXPECT_EQ(n.id, QStringLiteral("advanced_fit_%1").arg(i, 2, 10, QLatin1Char('0')));
            EXPECT_LE(std::fabs(n.gainDb), 12.0);
            // Starting from 0 lets the first node pass, and equal frequencies are allowed.
            EXPECT_GE(n.frequencyHz, previousHz);
            EXPECT_TRUE(n.enabled);
            previousHz = n.frequencyHz;
        }
    }
}

TEST(EqCurveFitter, FollowsASmoothCurveAndRepeatsItself) {
    const EqDocument curve = pointCurve(EqMode::advanced64, smile);
    const EqCurveFitResult first = fitter.fit(curve, 48000.0);
    const EqCurveFitResult second = fitter.fit(curve, 48000.0);
    // Exact equality, without a tolerance, shows that the first fit leaves nothing behind in the
    // fitter that changes the second.
    EXPECT_EQ(first.nodes, second.nodes);
    EXPECT_EQ(first.rmsErrorDb, second.rmsErrorDb);
    // The average error is held tighter than the error at single points, which may reach 0.75 dB
    // below.
    EXPECT_LT(first.rmsErrorDb, 0.3);
    for (const EqPoint& p : curve.advancedPoints())
        EXPECT_NEAR(responseAt(first.nodes, p.frequencyHz, 48000.0), p.gainDb, 0.75) << p.frequencyHz;
}

TEST(EqCurveFitter, GoldenFits) {
    using T = EqFilterType;
    expectFit(fitter.fit(pointCurve(EqMode::advanced64, smile), 48000.0), 0.16287141721363918,
              {{T::peak, 31.010315596652489, 5.9863538170517927, 0.35, 1.0},
               {T::peak, 2778.9909887462754, -2.8240020874431444, 2.0, 1.0},
               {T::highShelf, 5987.1545894409783, 3.8657574233350602, 1.0, 1.0},
               {T::peak, 6680.9699670264899, 0.73886768325085528, 1.4, 1.0},
               {T::highShelf, 17923.010038932087, -1.0155604303987753, 1.0, 1.0}});
    // The second fit changes mode, rate and curve together and brings in a low shelf. The tilt
    // reaches its ±8 dB stops at 62.5 Hz and 16 kHz, four octaves either side of 1 kHz.
    expectFit(fitter.fit(pointCurve(EqMode::advanced128, tilt), 44100.0), 0.16735051274393045,
              {{T::lowShelf, 231.21825627671484, -8.1842434285874894, 1.0, 0.5},
               {T::peak, 444.10604900310682, -0.69980765120370492, 1.4, 1.0},
               {T::peak, 1928.7767583088921, 0.47365561008532042, 2.0, 1.0},
               {T::highShelf, 3704.6444313482402, 7.5701334227374746, 1.0, 0.5},
               {T::highShelf, 14431.042715802032, 0.51195328304794840, 1.0, 1.0}});
}

TEST(EqCurveFitter, SmoothsANarrowSpikeAway) {
    const auto spike = [](double, int i) { return i == 30 ? 12.0 : 0.0; };
    const EqDocument curve = pointCurve(EqMode::advanced64, spike);
    const EqCurveFitResult fit = fitter.fit(curve, 48000.0);
    const double atSpike = responseAt(fit.nodes, curve.advancedPoints()[30].frequencyHz, 48000.0);
    EXPECT_LT(atSpike, 8.0);
    // The part of the spike that was not followed has to show up in the reported error.
    EXPECT_GT(fit.rmsErrorDb, 0.5);
}

TEST(EqCurveFitter, IgnoresPointsAboveTheSafeBoundary) {
    // At 8 kHz only points up to 3760 Hz count: a huge treble boost above does not show.
    const auto trebleOnly = [](double f, int) { return f > 3760.0 ? 12.0 : 0.0; };
    const EqCurveFitResult fit = fitter.fit(pointCurve(EqMode::advanced64, trebleOnly), 8000.0);
    // What remains below the boundary is flat, so the result must equal that of a flat curve.
    EXPECT_TRUE(fit.nodes.isEmpty());
    EXPECT_EQ(fit.rmsErrorDb, 0.0);
}

}  // namespace
