// Where the waveform bar seeks and what it shows while the player catches up.

#include "app/features/desktop/domain/waveform_seek_model.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using TimePoint = WaveformSeekModel::TimePoint;

// Drives the seek model with plain numbers, with no widget and no running clock. A test reports a
// position and a length through setPlayback, seeks by fraction, click or drag, and then asks
// shownFraction what the bar would draw. Moments are passed in as offsets from t0, so the wait for
// the player is tested without sleeping.
const TimePoint t0 = TimePoint{} + 100s;

TEST(WaveformSeekModelTest, ASeekStaysShownUntilThePlayerCatchesUp) {
    WaveformSeekModel model;
    model.setPlayback(10s, 200s, false);
    EXPECT_EQ(model.seekFraction(0.45, t0), 90000ms);  // 1:30
    // The player still reports 0:10: the playhead stays at 1:30.
    EXPECT_DOUBLE_EQ(model.shownFraction(t0 + 500ms), 0.45);
    model.setPlayback(88700ms, 200s, false);  // 1.3 s short: still the target
    EXPECT_DOUBLE_EQ(model.shownFraction(t0 + 600ms), 0.45);
    model.setPlayback(88800ms, 200s, false);  // within 1.2 s: the reported position again
    EXPECT_DOUBLE_EQ(model.shownFraction(t0 + 700ms), 88.8 / 200);
    // Catching up drops the target itself, so later positions are shown as reported.
    EXPECT_FALSE(model.pendingTarget());
}

TEST(WaveformSeekModelTest, ASeekIsForgottenTwoSecondsLater) {
    WaveformSeekModel model;
    model.setPlayback(10s, 200s, false);
    model.seekFraction(0.45, t0);
    // The limit is inclusive: at 2000 ms the target still shows, and one millisecond later the
    // reported 10 of 200 s does.
    EXPECT_DOUBLE_EQ(model.shownFraction(t0 + 2000ms), 0.45);
    EXPECT_DOUBLE_EQ(model.shownFraction(t0 + 2001ms), 0.05);
}

TEST(WaveformSeekModelTest, ADragShowsThePointerAndSeeksOnceWhenItEnds) {
    WaveformSeekModel model;
    model.setPlayback(0s, 100s, false);
    model.dragTo(250, 1000);
    model.dragTo(600, 1000);
    EXPECT_DOUBLE_EQ(model.shownFraction(t0), 0.6);
    EXPECT_EQ(model.endDrag(t0), 60000ms);
    EXPECT_FALSE(model.dragging());
    // The first call used the drag up, so a second release gives no target.
    EXPECT_FALSE(model.endDrag(t0));
}

TEST(WaveformSeekModelTest, ACancelledDragDoesNotSeek) {
    WaveformSeekModel model;
    model.setPlayback(5s, 100s, false);
    model.dragTo(900, 1000);
    model.cancelDrag();
    EXPECT_FALSE(model.endDrag(t0));
    EXPECT_FALSE(model.pendingTarget());
    // Back at the reported 5 of 100 s, not at the 0.9 the pointer had reached.
    EXPECT_DOUBLE_EQ(model.shownFraction(t0), 0.05);
}

TEST(WaveformSeekModelTest, ClicksAndDragsOutsideTheBarClampToItsEnds) {
    WaveformSeekModel model;
    model.setPlayback(0s, 100s, false);
    EXPECT_EQ(model.click(1500, 1000, t0), 100000ms);
    EXPECT_EQ(model.click(-20, 1000, t0), 0ms);
    model.dragTo(-50, 1000);
    EXPECT_EQ(model.dragFraction(), 0.0);
    // A bar without width gives 0 instead of dividing by it, while a click on it is refused and
    // does not seek to the start.
    EXPECT_EQ(WaveformSeekModel::fractionAt(10, 0), 0.0);
    EXPECT_FALSE(model.click(10, 0, t0));
}

TEST(WaveformSeekModelTest, NoLengthOrALiveStreamDisablesSeeking) {
    WaveformSeekModel model;
    model.setPlayback(0s, 0s, false);
    EXPECT_FALSE(model.seekingEnabled());
    EXPECT_FALSE(model.click(500, 1000, t0));
    // The drag does not even begin, so no later release can seek.
    model.dragTo(500, 1000);
    EXPECT_FALSE(model.dragging());
    EXPECT_DOUBLE_EQ(model.shownFraction(t0), 0.0);
    // A live stream stays unseekable although a length is reported.
    model.setPlayback(0s, 100s, true);
    EXPECT_FALSE(model.seekingEnabled());
    model.setPlayback(0s, 999us, false);  // under one whole millisecond
    EXPECT_FALSE(model.seekingEnabled());
}

TEST(WaveformSeekModelTest, TargetsRoundToWholeMilliseconds) {
    WaveformSeekModel model;
    model.setPlayback(0s, 1001ms, false);
    EXPECT_EQ(model.seekFraction(0.5, t0), 501ms);  // 500.5 rounds away from zero
}

}  // namespace
}  // namespace torvelina
