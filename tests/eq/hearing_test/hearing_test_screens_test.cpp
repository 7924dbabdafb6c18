/*
 * Presents hand-made states to the hearing test's screens and reads back their labels and buttons,
 * with no notifier or engine behind them. A screen takes its callbacks at construction and shows
 * whatever state it is given through `present`, which can be called again with a new one. The
 * tests therefore reuse one screen for several states, which also shows that nothing of the state
 * before is left behind. Child widgets are found by object name, so those names are part of what
 * is tested.
 */
#include "app/core/localization/l10n.h"
#include "app/features/audio_dna/presentation/pages/hearing_test_screens.h"
#include "app/features/audio_dna/presentation/pages/results_screen.h"
#include "app/features/audio_dna/presentation/pages/testing_screen.h"
#include "app/shared/widgets/labelled_button.h"

#include <gtest/gtest.h>
#include <QLabel>

#include <vector>

namespace torvelina::audio_dna {
namespace {

class HearingTestScreensTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::sync(lookupAppLocalizations(u"en").value()); }
    void TearDown() override { L10n::resetToStartupStateForTests(); }

    // findChild gives null when no child of this type has the name, and the callers use the result
    // directly, so a renamed widget crashes the test.
    template <class W>
    static W* child(QWidget& parent, const char* name) {
        return parent.findChild<W*>(QString::fromLatin1(name));
    }
    static QList<FrequencyTestResult> eightAt(double threshold) {
        QList<FrequencyTestResult> results;
        for (int hz : {125, 250, 500, 1000, 2000, 4000, 8000, 12000}) results.append({hz, threshold, 4});
        return results;
    }
};

TEST_F(HearingTestScreensTest, EarButtonsFollowWhichEarsAreDone) {
    // The left button is open until the left ear is done, the right one only between the two, and
    // the notice shows once the left is done. An ear counts as done when its result list is not
    // empty.
    struct Case {
        bool leftDone;
        bool rightDone;
        bool leftEnabled;
        bool rightEnabled;
        bool notice;
    };
    EarSelectionScreen screen{HearingTestActions{}};
    for (const Case& c : std::vector<Case>{{false, false, true, false, false},
                                           {true, false, false, true, true},
                                           {true, true, false, false, true}}) {
        HearingTestState state;
        state.stage = TestStage::earSelection;
        if (c.leftDone) state.leftEarResults = eightAt(0.2);
        if (c.rightDone) state.rightEarResults = eightAt(0.2);
        screen.present(state);
        SCOPED_TRACE(::testing::Message() << c.leftDone << c.rightDone);
        EXPECT_EQ(screen.leftEarButton()->isEnabled(), c.leftEnabled);
        EXPECT_EQ(screen.rightEarButton()->isEnabled(), c.rightEnabled);
        // The screen is never shown, so isVisible would be false for every child; isHidden tells
        // only whether the widget itself was hidden.
        EXPECT_EQ(!screen.leftTestedNotice()->isHidden(), c.notice);
        EXPECT_EQ(child<QLabel>(screen, "hearingEarTitle")->text(),
                  c.leftDone ? QStringLiteral("Great! Now the right ear") : QStringLiteral("Let's start with the left ear"));
    }
}

TEST_F(HearingTestScreensTest, TestingScreenTruncatesProgressAndWaitsForTheTone) {
    int heard = 0;
    HearingTestActions actions;
    actions.onHeard = [&heard] { ++heard; };
    TestingScreen screen{actions};
    HearingTestState state;
    state.stage = TestStage::testingLeft;
    screen.present(state);
    EXPECT_TRUE(child<QLabel>(screen, "hearingFrequency")->isHidden()) << "no frequency before the first tone";
    EXPECT_EQ(child<QLabel>(screen, "hearingTestingEar")->text(), QStringLiteral("Testing"));
    // Progress is cut, not rounded: 1/32 is 3.125 and reads 3%, 31/32 is 96.875 and reads 96%. So
    // 100% appears only with the last answer.
    for (const auto& [answers, text] : std::vector<std::pair<int, const char*>>{
             {0, "0%"}, {1, "3%"}, {8, "25%"}, {31, "96%"}, {32, "100%"}}) {
        state.progress = answers / 32.0;
        screen.present(state);
        EXPECT_EQ(child<QLabel>(screen, "hearingProgressLabel")->text(), QString::fromLatin1(text)) << answers;
    }
    state.currentEar = TestEar::left;
    state.currentFrequency = 12000;
    state.isPlayingTone = true;
    screen.present(state);
    EXPECT_EQ(child<QLabel>(screen, "hearingTestingEar")->text(), QStringLiteral("Left ear"));
    EXPECT_EQ(child<QLabel>(screen, "hearingFrequency")->text(), QStringLiteral("12k"));
    for (const char* name : {"hearingHeard", "hearingNotHeard", "hearingRepeatTone"})
        EXPECT_FALSE(child<LabelledButton>(screen, name)->isEnabled()) << name;
    // Cancelling stays possible during a tone, while the answers and the repeat wait for its end.
    EXPECT_TRUE(child<LabelledButton>(screen, "hearingCancelTest")->isEnabled());
    child<LabelledButton>(screen, "hearingHeard")->click();
    EXPECT_EQ(heard, 0) << "a click during the tone does nothing";
    state.isPlayingTone = false;
    screen.present(state);
    child<LabelledButton>(screen, "hearingHeard")->click();
    EXPECT_EQ(heard, 1);
}

TEST_F(HearingTestScreensTest, FrequenciesAreWrittenShort) {
    // Whole thousands lose their decimals, 1500 keeps one, and anything under 1000 is written in
    // full.
    for (const auto& [hz, text] : std::vector<std::pair<int, const char*>>{
             {125, "125"}, {999, "999"}, {1000, "1k"}, {1500, "1.5k"}, {12000, "12k"}})
        EXPECT_EQ(TestingScreen::formatFrequency(hz), QString::fromLatin1(text)) << hz;
}

TEST_F(HearingTestScreensTest, BalanceLabelsNameTheSide) {
    // A negative balance is to the left and the number is written without its sign; 0.004 would
    // read 0.0, so it is told as centered.
    for (const auto& [db, text] : std::vector<std::pair<double, const char*>>{
             {-4.0, "4.0 dB to the left"}, {1.5, "1.5 dB to the right"}, {0.004, "centered"}, {0.0, "centered"}})
        EXPECT_EQ(ResultsScreen::balanceLabel(db), QString::fromLatin1(text)) << db;
}

TEST_F(HearingTestScreensTest, ResultsRecommendABalanceAndApplyIt) {
    std::vector<double> balances;
    HearingTestActions actions;
    // Collects what the buttons send, in order, instead of changing a real balance.
    actions.setBalanceDb = [&balances](double db) { balances.push_back(db); };
    ResultsScreen screen{actions};
    HearingTestState state;
    state.stage = TestStage::results;
    // The second argument is the balance in use now and the third whether the contour is on;
    // neither is part of the test's state.
    screen.present(state, 0.0, false);
    EXPECT_FALSE(child<QWidget>(screen, "hearingResultsFailure")->isHidden()) << "no profile: the failure view";
    EXPECT_TRUE(child<QWidget>(screen, "hearingResultsNormal")->isHidden());

    // A restored profile: the state's own lists are empty, the profile's results count.
    HearingProfile profile;
    profile.left = eightAt(0.1);
    // 0.11 against 0.1 is 20 log10(1.1) = 0.83 dB, which becomes the 1.0 dB to the right expected
    // below.
    profile.right = eightAt(0.11);
    state.stage = TestStage::completed;
    state.completedProfile = profile;
    screen.present(state, -4.0, true);
    EXPECT_TRUE(child<QWidget>(screen, "hearingResultsFailure")->isHidden());
    EXPECT_EQ(child<QLabel>(screen, "hearingRecommendation")->text(),
              QStringLiteral("Recommendation: 1.0 dB to the right"));
    EXPECT_EQ(child<QLabel>(screen, "hearingCurrentBalance")->text(), QStringLiteral("4.0 dB to the left"));
    EXPECT_EQ(child<QLabel>(screen, "hearingContourLabel")->text(), QStringLiteral("On"));
    child<LabelledButton>(screen, "hearingApplyRecommendation")->click();
    child<LabelledButton>(screen, "hearingCenterBalance")->click();
    // Applying sends the recommended 1.0 and centring sends 0.0, whatever balance was presented.
    EXPECT_EQ(balances, (std::vector<double>{1.0, 0.0}));

    // Equal ears leave no difference, so the recommendation turns to the centre and the hint
    // explains why.
    state.completedProfile->right = eightAt(0.1);
    screen.present(state, 0.0, false);
    EXPECT_EQ(child<QLabel>(screen, "hearingRecommendation")->text(), QStringLiteral("Recommendation: centered"));
    EXPECT_EQ(child<QLabel>(screen, "hearingRecommendationHint")->text(),
              QStringLiteral("The difference is within normal error."));
    EXPECT_EQ(child<QLabel>(screen, "hearingContourLabel")->text(), QStringLiteral("Original sound"));
}

}  // namespace
}  // namespace torvelina::audio_dna
