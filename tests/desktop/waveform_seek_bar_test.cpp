// The waveform bar as a widget: pointer seeks, a drag abandoned with Escape, the slider that
// assistive technology sees, the live animation and the painter's cached pictures.

#include "app/features/desktop/presentation/waveform_seek_bar.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryFile>
#include <QTest>

#include <cmath>
#include <utility>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;

// Keeps the rectangle of every paint event a widget receives.
class PaintRecorder : public QObject {
public:
    // The list belongs to the caller and must outlive the recorder, which only appends to it.
    PaintRecorder(QWidget* widget, std::vector<QRect>* rects) : rects_(rects) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // A paint event's rectangle bounds everything it repaints, so updates merged into one
        // event add one entry.
        if (event->type() == QEvent::Paint && !paused_)
            rects_->push_back(static_cast<QPaintEvent*>(event)->rect());
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
    void pause(bool paused) { paused_ = paused; }

private:
    std::vector<QRect>* rects_;
    // Set while a test renders the widget itself, since those paint events would otherwise be
    // counted as ones the bar asked for.
    bool paused_ = false;
};

class WaveformSeekBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // At 1000 pixels an x coordinate is a fraction in thousandths: x = 450 is 0.45.
        bar.resize(1000, WaveformSeekBar::kHeight);
        // The clock stands still unless a test moves now, so a pending seek cannot expire during a
        // slow run.
        bar.setClock([this] { return now; });
        bar.show();
    }
    // Stands in for the player. A seek is recorded but moves nothing, so the position changes only
    // when a test calls this again. A live configuration has no source path; the other one names a
    // file that is not expected to exist, as these tests need no waveform.
    void configure(std::chrono::microseconds position, std::chrono::microseconds duration, bool live = false,
                   LiveSignalState state = LiveSignalState::idle) {
        WaveformSeekBar::Config config;
        config.sourcePath = live ? std::nullopt : std::optional<QString>(QStringLiteral("/nowhere/a.flac"));
        config.position = position;
        config.duration = duration;
        config.live = live;
        config.liveState = state;
        config.onSeek = [this](std::chrono::microseconds p) { seeks.push_back(p); };
        bar.setConfig(config);
    }

    // Declared before the bar, which keeps its address, so that the service is destroyed after it.
    DesktopWaveformService service{
        [](QString, int) -> QCoro::Task<Result<std::vector<double>>> { co_return std::vector<double>(); }};
    WaveformSeekBar bar{&service};
    WaveformSeekModel::TimePoint now = WaveformSeekModel::TimePoint{} + 50s;
    std::vector<std::chrono::microseconds> seeks;
};

TEST_F(WaveformSeekBarTest, AClickSeeksAndThePlayheadWaitsThere) {
    configure(10s, 200s);
    // 450 of 1000 pixels is 0.45 of 200 s, which gives 90 s.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(450, 19));
    ASSERT_EQ(seeks.size(), 1U);
    EXPECT_EQ(seeks[0], 90s);
    configure(10s, 200s);  // the player has not caught up yet
    // The reported 10 s alone would show 0.05; the pending target keeps the playhead at 0.45.
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.45);
    EXPECT_EQ(bar.valueText(), QStringLiteral("45%"));
}

TEST_F(WaveformSeekBarTest, ADragAbandonedWithEscapeDoesNotSeek) {
    configure(0s, 100s);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 19));
    // A move names no button of its own; the held left button is passed in the buttons argument,
    // which is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(700, 19), bar.mapToGlobal(QPointF(700, 19)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &move);
    // The playhead follows the pointer, 700 of 1000, before anything has been sought.
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.7);
    QTest::keyClick(&bar, Qt::Key_Escape);
    // The button is still down after Escape. Its release must find no drag to finish, or it would
    // seek to 70 s.
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(700, 19));
    EXPECT_TRUE(seeks.empty());
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.0);
}

TEST_F(WaveformSeekBarTest, ADragThatEndsSeeksOnceToWhereItEnded) {
    configure(0s, 100s);
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(100, 19));
    for (const int x : {300, 500, 640}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 19), bar.mapToGlobal(QPointF(x, 19)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &move);
    }
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(640, 19));
    // 640 of 1000 pixels over 100 s is 64 s. Neither the press at 100 nor the moves in between
    // report a seek.
    EXPECT_EQ(seeks, (std::vector<std::chrono::microseconds>{64s}));
}

TEST_F(WaveformSeekBarTest, AssistiveTechnologySeesASliderThatStepsByFivePercent) {
    configure(20s, 100s);
    // Qt keeps this interface in its own cache, so the test must not delete it.
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Playback position"));
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("20%"));
    QAccessibleActionInterface* actions = slider->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The description announces where the action would lead: 20% plus one step of 5%.
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::increaseAction()),
              QStringLiteral("25%"));
    // The action goes through the same onSeek callback as the pointer: 25% of 100 s.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(seeks, (std::vector<std::chrono::microseconds>{25s}));
    // Without a length there is nowhere to seek: the actions vanish, the cursor is the plain arrow
    // and the click adds nothing to the one seek already recorded.
    configure(0s, 0s);
    EXPECT_TRUE(actions->actionNames().isEmpty());
    EXPECT_EQ(bar.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(500, 19));
    EXPECT_EQ(seeks.size(), 1U);
    // The interface obtained earlier follows the new configuration, so its name changes without
    // another query.
    configure(0s, 0s, true, LiveSignalState::playing);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Live"));
}

TEST_F(WaveformSeekBarTest, OnlyAConnectingPlayingOrReconnectingStreamAnimates) {
    configure(0s, 0s, true, LiveSignalState::playing);
    EXPECT_TRUE(bar.liveAnimationRunning());
    EXPECT_EQ(bar.liveAnimationPeriodMs(), 1050);
    configure(0s, 0s, true, LiveSignalState::reconnecting);
    EXPECT_TRUE(bar.liveAnimationRunning());
    EXPECT_EQ(bar.liveAnimationPeriodMs(), 1450);
    // This follows a running state, so it also shows that a running animation is stopped.
    configure(0s, 0s, true, LiveSignalState::error);
    EXPECT_FALSE(bar.liveAnimationRunning());
    configure(0s, 0s, true, LiveSignalState::idle);
    EXPECT_FALSE(bar.liveAnimationRunning());
    configure(0s, 100s);
    EXPECT_FALSE(bar.liveAnimationRunning());
}

// Position ticks repaint only the strip the playhead crossed, and a tick that leaves the playhead
// on its device pixel repaints nothing: a frame kept up to date by repainting only what each tick
// asked for (as the window's backing store is) ends as the whole bar drawn at the last position.
TEST(WaveformSeekBarFrames, TicksRepaintTheirStripAndLeaveTheFrameOfAWholeRepaint) {
    // A real file is needed, since the service does not decode a missing one. Its bytes do not
    // matter: the loader below ignores them.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("audio");
    file.flush();
    // The heights vary between 0.2 and 0.9 along the bar, so a strip drawn at the wrong place
    // would show up in the final comparison.
    DesktopWaveformService service{[](QString, int points) -> QCoro::Task<Result<std::vector<double>>> {
        std::vector<double> samples(static_cast<std::size_t>(std::max(points, 1)));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.2 + 0.7 * std::abs(std::sin(0.37 * i));
        co_return samples;
    }};
    const auto configFor = [&](std::chrono::microseconds position) {
        WaveformSeekBar::Config config;
        config.sourcePath = file.fileName();
        config.position = position;
        config.duration = 100s;
        return config;
    };
    WaveformSeekBar bar(&service);
    bar.setConfig(configFor(10s));
    bar.resize(600, WaveformSeekBar::kHeight);
    bar.show();
    // The load finishes through the event loop. The limit of 1000 rounds makes a load that hangs
    // fail at the assertion below instead of blocking the run.
    for (int i = 0; i < 1000 && !(bar.waveformLoad() && bar.waveformLoad()->finished()); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(bar.waveformLoad() && bar.waveformLoad()->finished());
    QCoreApplication::processEvents();

    std::vector<QRect> painted;
    PaintRecorder recorder(&bar, &painted);
    // The starting picture that the ticks then patch. Grabbing paints through the recorder as
    // well, so a full-width rectangle lands in the first round, which the width check leaves out.
    QImage frame = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::size_t ticks = 0;
    std::size_t paintedTicks = 0;
    // One step of 33 ms moves the playhead 0.198 pixels, so about four ticks in five should
    // repaint nothing.
    for (auto position = 10'000ms; position <= 60'000ms; position += 33ms, ++ticks) {
        bar.setConfig(configFor(position));
        if (ticks % 100 == 0) bar.setConfig(configFor(position));  // the same tick again
        // Updates are posted, so they are delivered here to make each paint count for the tick
        // that caused it.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Takes the list and leaves it empty, so the next tick starts from nothing.
        const std::vector<QRect> asked = std::exchange(painted, {});
        for (const QRect& rect : asked) {
            // (The first round also paints what the finished load asked for.)
            if (ticks > 0) {
                EXPECT_LT(rect.width(), 20) << "a tick repaints its strip only";
            }
            recorder.pause(true);
            // Rendering starts at the given offset in the target, so the strip's own corner is
            // passed; without it the strip would land at the frame's top left.
            bar.render(&frame, rect.topLeft(), QRegion(rect));
            recorder.pause(false);
        }
        EXPECT_LE(asked.size(), 1U);
        if (ticks > 0 && !asked.empty()) ++paintedTicks;
    }
    // 50 s of a 100 s file across 600 pixels: the playhead enters 300 new pixels in 1516 ticks.
    EXPECT_LE(paintedTicks, 300U);
    // The lower bound shows that the ticks do repaint. It sits a little under 300, since the first
    // round is not counted.
    EXPECT_GE(paintedTicks, 290U);
    const QImage whole = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(frame.size(), whole.size());
    // Both images were converted to one format, so this compares them pixel by pixel.
    EXPECT_TRUE(frame == whole);
}

TEST(WaveformPainterTest, TheEnvelopeIsRenderedOncePerWaveformAndSize) {
    auto samples = std::make_shared<const std::vector<double>>(3200, 0.5);
    WaveformPainter painter;
    QImage frame(1920, 38, QImage::Format_ARGB32_Premultiplied);
    // Only the progress changes between rounds, so the envelope drawn in the first serves all
    // three. The painter ends with each round, before the next one opens on the same image.
    for (const double progress : {0.1, 0.2, 0.3}) {
        frame.fill(Qt::black);
        QPainter p(&frame);
        painter.paint(p, QSizeF(1920, 38), 1.0, {samples, progress});
    }
    EXPECT_EQ(painter.layerRenders(), 1);
    // The played part is lit in cyan, the rest stays slate.
    const QColor lit = frame.pixelColor(100, 19);
    const QColor unplayed = frame.pixelColor(1500, 19);
    EXPECT_GT(lit.blue(), 150);
    EXPECT_GT(lit.green(), 150);
    EXPECT_LT(unplayed.green(), 120);
    // Equal values in another vector still cause a second render: the waveform is recognised by
    // its shared pointer, not by its contents.
    auto other = std::make_shared<const std::vector<double>>(3200, 0.5);
    QPainter p(&frame);
    painter.paint(p, QSizeF(1920, 38), 1.0, {other, 0.3});
    EXPECT_EQ(painter.layerRenders(), 2);
}

TEST(WaveformPainterTest, TheEnvelopeKeepsPeaksAndAHairlineForSilence) {
    std::vector<double> samples(3200, 0.0);
    // 3200 samples over 1000 pixels is 3.2 to a pixel. A single peak would shrink or vanish if
    // they were averaged or skipped, so the loudest one has to survive.
    samples[1600] = 1.0;
    QPainterPath upper;
    const QPainterPath shape = waveformEnvelope(samples, 1000, 38, &upper);
    const QRectF bounds = shape.boundingRect();
    EXPECT_NEAR(bounds.top(), 19 - 16.5, 1e-9);                 // the peak reaches the half-height limit
    EXPECT_NEAR(upper.pointAtPercent(0).y(), 19 - 0.45, 1e-9);  // silence keeps a hairline
}

}  // namespace
}  // namespace torvelina
