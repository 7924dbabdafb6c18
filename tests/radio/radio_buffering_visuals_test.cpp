// The buffering visuals' rules: the start-up run that never falls within a run, and the buffer
// gauge that breathes only while successive values rise by more than 50 ms, turns grey in
// driving mode and glides to a new length.

#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"
#include "app/features/radio/presentation/widgets/radio_startup_run.h"

#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

using namespace std::chrono_literals;

TEST(RadioStartupRunTest, TheBarRisesWithinARunAndARunStartsOnADropOfMoreThanAQuarter) {
    struct Step {
        std::optional<double> progress;
        double shown;
        bool newRun;
    };
    const Step steps[] = {
        {0.3, 0.3, true}, {0.5, 0.5, false}, {0.4, 0.5, false}, {0.2, 0.2, true},
        {1.0, 1.0, false}, {std::nullopt, 0.0, true}, {std::nullopt, 0.0, false},
    };
    RadioStartupRun run;
    for (const Step& step : steps) {
        EXPECT_EQ(run.read(step.progress), step.newRun) << step.progress.value_or(-1);
        EXPECT_DOUBLE_EQ(run.shown(), step.shown) << step.progress.value_or(-1);
    }
}

TEST(RadioStartupRunTest, AFullBarFinishesOnceARun) {
    RadioStartupRun run;
    run.read(0.6);
    EXPECT_FALSE(run.finishDue());
    run.read(1.0);
    ASSERT_TRUE(run.finishDue());
    run.finish();
    EXPECT_FALSE(run.finishDue());
    run.read(1.0);
    EXPECT_FALSE(run.finishDue());
    run.read(0.1);  // a new run
    EXPECT_FALSE(run.finished());
}

TEST(RadioBufferingIndicatorTest, PlaybackStartingFlashesAndFadesOutButAQuietDisplayStandsStill) {
    RadioBufferingIndicator indicator(200, 6, QColor::fromRgb(0x3DDCFF), QColor::fromRgb(0xB388FF), nullptr, 11);
    indicator.show();
    indicator.setProgress(0.5);
    EXPECT_TRUE(indicator.animating());
    indicator.setProgress(1.0);
    EXPECT_TRUE(indicator.run().finished());
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator.opacity() == 0.0; }, 3000));

    RadioBufferingIndicator quiet(200, 6, QColor::fromRgb(0x3DDCFF), QColor::fromRgb(0xB388FF), nullptr, 11);
    quiet.setQuiet(true, Qt::gray);
    quiet.show();
    quiet.setProgress(0.3);
    EXPECT_FALSE(quiet.animating());
    EXPECT_DOUBLE_EQ(quiet.run().shown(), 0.3);
}

TEST(LiveBufferGaugeTest, ItBreathesOnlyWhileValuesRiseByMoreThanFiftyMilliseconds) {
    struct Case {
        std::chrono::milliseconds step;
        bool breathes;
    };
    for (const Case c : {Case{40ms, false}, Case{60ms, true}}) {
        LiveBufferGauge gauge(14, true);
        std::chrono::microseconds buffered{1s};
        gauge.setBuffered(buffered);
        for (int i = 0; i < 5; ++i) gauge.setBuffered(buffered += c.step);
        EXPECT_EQ(gauge.breathing(), c.breathes) << c.step.count();
        gauge.setBuffered(buffered);  // no longer rising
        EXPECT_FALSE(gauge.breathing());
    }
}

TEST(LiveBufferGaugeTest, DrivingModeGreysTheBarAndKeepsItStill) {
    LiveBufferGauge gauge(14, true);
    gauge.setDrivingMode(true);
    gauge.setBuffered(1s);
    gauge.setBuffered(2s);
    EXPECT_FALSE(gauge.breathing());
    EXPECT_EQ(gauge.gaugeColour().rgb(), QColor::fromRgb(0x9E9E9E).rgb());
    gauge.setDrivingMode(false);
    EXPECT_EQ(gauge.gaugeColour(), LiveBufferGauge::colorForSeconds(2.0));
}

TEST(LiveBufferGaugeTest, TheFillGlidesToItsNewLengthIn450Milliseconds) {
    LiveBufferGauge gauge(14, false);
    gauge.setBuffered(12s);
    EXPECT_LT(gauge.shownFraction(), 0.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gauge.shownFraction() == 1.0; }, 2000));
}

}  // namespace
}  // namespace torvelina::radio
