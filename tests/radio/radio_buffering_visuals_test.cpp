// The buffering visuals' rules: the start-up run that never falls within a run, and the buffer
// gauge that breathes only while successive values rise by more than 50 ms, turns grey in
// driving mode, glides to a new length and glows while it breathes from a glow blurred once.

#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/pill_glow.h"
#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"
#include "app/features/radio/presentation/widgets/radio_startup_run.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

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
    // 0.4 after 0.5 is a small drop, so the bar holds at 0.5; 0.2 is far enough below to start a
    // new run at 0.2. Losing the progress also starts a run, at 0, but a second empty reading does
    // not start another.
    const Step steps[] = {
        {0.3, 0.3, true}, {0.5, 0.5, false}, {0.4, 0.5, false}, {0.2, 0.2, true},
        {1.0, 1.0, false}, {std::nullopt, 0.0, true}, {std::nullopt, 0.0, false},
    };
    RadioStartupRun run;
    for (const Step& step : steps) {
        // read() returns whether this reading began a new run, so it is called once per step; a
        // second call would feed the same value in again.
        EXPECT_EQ(run.read(step.progress), step.newRun) << step.progress.value_or(-1);
        EXPECT_DOUBLE_EQ(run.shown(), step.shown) << step.progress.value_or(-1);
    }
}

// finishDue() stays true from a full bar until finish() is called. After that another 1.0 in the
// same run does not ask again, so the closing flash cannot repeat; the drop to 0.1 clears the
// mark.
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
    // The run counts as finished as soon as the full value is set, while the fade goes on by
    // itself. That is why the opacity is awaited and the run is not.
    EXPECT_TRUE(indicator.run().finished());
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator.opacity() == 0.0; }, 3000));

    RadioBufferingIndicator quiet(200, 6, QColor::fromRgb(0x3DDCFF), QColor::fromRgb(0xB388FF), nullptr, 11);
    // Quiet is set before the indicator is shown, so no animation has started yet. The bar still
    // follows the progress to 0.3, just without moving parts.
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
    // Each value is compared with the one before it, not with the first. Five steps of 40 ms add
    // up to 200 ms and still do not make the gauge breathe, while steps of 60 ms do.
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
    // This rise of a full second would make the gauge breathe in normal mode, so a still gauge
    // shows that driving mode prevents it.
    gauge.setBuffered(2s);
    EXPECT_FALSE(gauge.breathing());
    EXPECT_EQ(gauge.gaugeColour().rgb(), QColor::fromRgb(0x9E9E9E).rgb());
    gauge.setDrivingMode(false);
    // The 2 s set during driving mode were kept, so leaving the mode brings back the colour for
    // them without a new value.
    EXPECT_EQ(gauge.gaugeColour(), LiveBufferGauge::colorForSeconds(2.0));
}

TEST(LiveBufferGaugeTest, TheFillGlidesToItsNewLengthIn450Milliseconds) {
    LiveBufferGauge gauge(14, false);
    // 10 s fill the bar, so 12 s are held at a fraction of 1. Read right after the call, the fill
    // is still below half, which shows that it glides and does not jump.
    gauge.setBuffered(12s);
    EXPECT_LT(gauge.shownFraction(), 0.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gauge.shownFraction() == 1.0; }, 2000));
}

// The gauge drawn on nothing: what is not transparent is the gauge's own.
QImage drawnOnNothing(LiveBufferGauge& gauge) {
    QImage image(gauge.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the widget's own background out. With it
    // the pixels below the bar would be opaque and no glow could be told from them.
    gauge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(LiveBufferGaugeTest, ItGlowsWhileItBreathesAndTheGlowIsBlurredOnceNotPerFrame) {
    LiveBufferGauge gauge(14, true);
    gauge.resize(240, gauge.sizeHint().height());
    gauge.show();
    const QRectF bar = gauge.barRect();
    ASSERT_GE(gauge.height(), int(bar.bottom()) + 4) << "room below the bar for the glow";
    const QPoint below(12, int(bar.bottom()) + 3);
    std::chrono::microseconds buffered{2s};
    gauge.setBuffered(buffered);
    // Setting the same value again stops the breathing, so that the first check of the pixel meets
    // a gauge without a glow.
    gauge.setBuffered(buffered);  // still
    // 2 s of the 10 s that fill the bar are a fraction of 0.2. The wait lets the glide end, so a
    // moving fill does not affect the check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(gauge.shownFraction() - 0.2) < 1e-9; }, 2000));
    EXPECT_FALSE(gauge.breathing());
    EXPECT_EQ(qAlpha(drawnOnNothing(gauge).pixel(below)), 0) << "no glow while the reserve stands still";

    // Six rising values with five frames each make at least 30 drawings. Against them stand one
    // blur and at most seven tints, so neither kind of work can be happening per frame.
    for (int value = 0; value < 6; ++value) {
        gauge.setBuffered(buffered += 300ms);
        ASSERT_TRUE(gauge.breathing());
        for (int frame = 0; frame < 5; ++frame) {
            EXPECT_GT(qAlpha(drawnOnNothing(gauge).pixel(below)), 0) << value << " " << frame;
            QTest::qWait(16);
        }
    }
    EXPECT_EQ(gauge.glow().masksBlurred(), 1);
    EXPECT_LE(gauge.glow().masksTinted(), 7) << "a new tint only for a new colour";
    // The glow has to go in the very next drawing once the value stops rising; it does not fade
    // out.
    gauge.setBuffered(buffered);
    EXPECT_FALSE(gauge.breathing());
    EXPECT_EQ(qAlpha(drawnOnNothing(gauge).pixel(below)), 0);
}

TEST(PillGlowTest, APillOfAnyLengthGlowsAllRoundFromOneBlur) {
    PillGlow glow(8);
    const QColor green(0, 255, 136, 115);
    const double left = 30;
    const double top = 23;
    // The lengths run from 2, much shorter than the thickness of 14, to 150, so the one blurred
    // mask must serve a pill narrower than its round ends as well as a long one.
    for (const double length : {2.0, 10.0, 28.0, 150.0}) {
        QImage image(240, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read, so the drawing is
            // complete by then.
            QPainter p(&image);
            glow.paint(p, QRectF(left, top, length, 14), green);
        }
        const int middle = int(left + length / 2);
        const auto alpha = [&](double x, double y) { return qAlpha(image.pixel(int(x), int(y))); };
        EXPECT_GT(alpha(middle, top - 4), 0) << length;
        EXPECT_GT(alpha(middle, top + 14 + 4), 0) << length;
        EXPECT_GT(alpha(left - 4, top + 7), 0) << length;
        // The offsets 4 and 3 name matching pixels: the pill covers columns from left up to, but
        // not including, left + length, so both are the fourth column outside. The tolerance of 3
        // allows for rounding.
        EXPECT_NEAR(alpha(left - 4, top + 7), alpha(left + length + 3, top + 7), 3) << length << ": both ends alike";
        // Two pixels past reach() nothing may be drawn, so a caller can use reach() as the room to
        // leave around a pill.
        EXPECT_EQ(alpha(left + length + glow.reach() + 2, top + 7), 0) << length;
        EXPECT_EQ(alpha(left - glow.reach() - 2, top + 7), 0) << length;
    }
    EXPECT_EQ(glow.masksBlurred(), 1);
    EXPECT_EQ(glow.masksTinted(), 1);
    QImage image(240, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    glow.paint(p, QRectF(left, top, 50, 14), QColor(212, 87, 87, 115));
    EXPECT_EQ(glow.masksBlurred(), 1) << "a new colour is tinted, not blurred";
    EXPECT_EQ(glow.masksTinted(), 2);
    // The thickness falls from 14 to 6 with the same colour, and the blurred shape depends on it.
    // Together with the lengths above, this shows that a new thickness needs a new blur and a new
    // length does not.
    glow.paint(p, QRectF(left, top, 50, 6), QColor(212, 87, 87, 115));
    EXPECT_EQ(glow.masksBlurred(), 2) << "a new thickness is blurred anew";
}

}  // namespace
}  // namespace torvelina::radio
