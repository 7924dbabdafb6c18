/*
 * Checks the arithmetic that turns hearing thresholds, given as fractions of full volume, into a
 * correction curve for one ear and a balance between two. The curve compares each threshold with
 * the ear's own mean, so a frequency heard worse than the rest is raised and the others are
 * lowered. The balance compares the two ears' mean thresholds in decibels and moves towards the
 * ear that needs more level. Expected values are worked out by hand from these rules.
 */
#include "app/features/audio_dna/domain/diriz_era_analysis.h"
#include "app/features/audio_dna/domain/diriz_era_calibration.h"
#include "app/features/audio_dna/domain/hearing_test_engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvelina::audio_dna {
namespace {

// Without a list of frequencies the ear gets the engine's full set; the second loop then has
// nothing to add.
QList<FrequencyTestResult> earAt(double threshold, std::initializer_list<int> frequencies = {}) {
    QList<FrequencyTestResult> results;
    if (frequencies.size() == 0)
        for (int hz : HearingTestEngine::kFrequenciesHz) results.append({hz, threshold, 4});
    for (int hz : frequencies) results.append({hz, threshold, 4});
    return results;
}

TEST(PreferenceCurveTest, ThresholdsBecomeASmoothedCurveWithinThreeDecibels) {
    // Given in descending order: the curve comes out ascending all the same.
    QList<FrequencyTestResult> results{{12000, 0.6, 4}};
    for (int i = 6; i >= 0; --i) results.append({HearingTestEngine::kFrequenciesHz[std::size_t(i)], 0.2, 4});
    // The mean is 0.25 and each raw gain is 8 times the distance from it: -0.4 for 0.2 and 2.8 for
    // 0.6. Smoothing weighs a band twice against each neighbour, so 8 kHz becomes (-0.4 - 0.8 +
    // 2.8) / 4 = 0.4 and 12 kHz, with one neighbour, (5.6 - 0.4) / 3.
    const std::map<int, double> curve = DirizEraCalibration::buildPreferenceCurve(results);
    ASSERT_EQ(curve.size(), 8u);
    for (int hz : {125, 250, 500, 1000, 2000, 4000}) EXPECT_NEAR(curve.at(hz), -0.4, 1e-12) << hz;
    EXPECT_NEAR(curve.at(8000), 0.4, 1e-12);
    EXPECT_NEAR(curve.at(12000), 26.0 / 15.0, 1e-12);
    EXPECT_EQ(curve.begin()->first, 125);
}

TEST(PreferenceCurveTest, FlatOrSingleOrEmptyInputs) {
    for (const auto& [name, results] : std::vector<std::pair<const char*, QList<FrequencyTestResult>>>{
             {"all equal", earAt(0.3)}, {"one result", earAt(0.9, {1000})}}) {
        SCOPED_TRACE(name);
        const std::map<int, double> curve = DirizEraCalibration::buildPreferenceCurve(results);
        EXPECT_EQ(curve.size(), std::size_t(results.size()));
        for (const auto& [hz, gain] : curve) EXPECT_DOUBLE_EQ(gain, 0.0) << hz;
    }
    EXPECT_TRUE(DirizEraCalibration::buildPreferenceCurve({}).empty());
}

TEST(PreferenceCurveTest, ExtremeThresholdsAreClampedAndOuterBandsSoftened) {
    // One ear deaf at one frequency: raw +3 there (clamped), the rest pulled towards it.
    const std::map<int, double> curve =
        DirizEraCalibration::buildPreferenceCurve({{50, 1.0, 4}, {1000, 0.0, 4}, {2000, 0.0, 4}});
    // mean 1/3: raw +5.33 clamped to 3, then x0.7 below 100 Hz = 2.1; the others -2.67.
    EXPECT_NEAR(curve.at(50), (2 * 2.1 - 8.0 / 3) / 3, 1e-12);
    EXPECT_NEAR(curve.at(2000), -8.0 / 3, 1e-12);
}

struct BalanceCase {
    double rightThreshold;
    double balanceDb;
};

TEST(RecommendedBalanceTest, TheEarsDifferenceInHalfDecibelSteps) {
    // The difference is 20 log10(right / left): 0.2 against 0.1 is 6.02 dB and is held at 4, 0.11
    // is 0.83 dB and becomes 1.0, and 0.108 is 0.67 dB and stays centred.
    const std::vector<BalanceCase> cases{{0.2, 4.0}, {0.11, 1.0}, {0.108, 0.0}, {0.088, -1.0}, {0.05, -4.0}, {0.1, 0.0}};
    for (const BalanceCase& c : cases) {
        EXPECT_DOUBLE_EQ(DirizEraAnalysis::recommendedBalanceDb(earAt(0.1), earAt(c.rightThreshold)), c.balanceDb)
            << c.rightThreshold;
    }
}

TEST(RecommendedBalanceTest, HalvesRoundAwayFromZero) {
    // Differences under 0.75 dB count as none, so -0.74 gives 0 instead of -0.5, and the smallest
    // balance recommended is 1.0.
    const std::vector<std::pair<double, double>> cases{{0.75, 1.0},  {-1.25, -1.5}, {-0.74, 0.0},
                                                       {1.25, 1.5},  {-0.75, -1.0}, {6.02, 4.0},
                                                       {-9.0, -4.0}, {1.1, 1.0}};
    for (const auto& [differenceDb, balanceDb] : cases)
        EXPECT_DOUBLE_EQ(DirizEraAnalysis::balanceForDifferenceDb(differenceDb), balanceDb) << differenceDb;
}

TEST(RecommendedBalanceTest, NoComparableResultsIsCentered) {
    // 125 Hz and 12 kHz take no part in the mean, so an ear with only these two has no mean and
    // the balance stays at the centre.
    EXPECT_EQ(DirizEraAnalysis::recommendedBalanceDb(earAt(0.1, {125, 12000}), earAt(0.9)), 0.0);
    EXPECT_EQ(DirizEraAnalysis::recommendedBalanceDb(earAt(0.1), {}), 0.0);
    EXPECT_FALSE(DirizEraAnalysis::meanThresholdDb(earAt(0.1, {125, 12000})));
    // Below 0.01 everything counts as -40 dB.
    EXPECT_EQ(DirizEraAnalysis::recommendedBalanceDb(earAt(0.005), earAt(0.01)), 0.0);
    EXPECT_DOUBLE_EQ(*DirizEraAnalysis::meanThresholdDb(earAt(0.005)), -40.0);
}

}  // namespace
}  // namespace torvelina::audio_dna
