// The player page's decisions apart from its widgets: the layout for an area, the volume drag and
// its overlay, what the sliders show around a release, the time labels and the page's small rules.

#include "app/features/player/domain/player_page_layout.h"
#include "app/features/player/domain/player_page_rules.h"
#include "app/features/player/domain/slider_hold.h"
#include "app/features/player/domain/volume_gesture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace torvelina::player {
namespace {

using namespace std::chrono_literals;

TEST(PlayerPageLayoutTest, TheAreaChoosesSideBySideOrOneColumnAndCompactness) {
    struct Case {
        QSize area;
        bool tablet;
        bool compact;
        int spectrum;
        int gap;
    };
    // Width alone does not bring the two columns: 800 by 1000 stays in one. Compactness follows
    // the height among the one-column cases: 650 is compact and 700 is not. It swaps the pair 40
    // and 12 for 28 and 4, leaving more room on a low page.
    for (const Case& c : std::vector<Case>{{{1024, 768}, true, false, 40, 12},
                                           {{800, 1000}, false, false, 40, 12},
                                           {{599, 300}, false, true, 28, 4},
                                           {{600, 600}, false, true, 28, 4},
                                           {{500, 650}, false, true, 28, 4},
                                           {{500, 700}, false, false, 40, 12}}) {
        const auto layout = PlayerPageLayout::forArea(c.area);
        EXPECT_EQ(layout.tablet, c.tablet) << c.area.width() << "x" << c.area.height();
        EXPECT_EQ(layout.compact, c.compact) << c.area.width() << "x" << c.area.height();
        EXPECT_EQ(layout.spectrumHeight, c.spectrum);
        EXPECT_EQ(layout.gapAboveControls, c.gap);
    }
}

// The gesture gets its timer from outside. The fixture only collects what it is asked to schedule,
// so a test can run each callback when it likes and needs no waiting.
class VolumeGestureTest : public ::testing::Test {
protected:
    // Holds each delay with its callback, in the order requested. It is declared before the
    // gesture, whose scheduler writes into it.
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> scheduled;
    VolumeGesture gesture{[this](std::chrono::milliseconds delay, std::function<void()> run) {
        scheduled.emplace_back(delay, std::move(run));
    }};
};

TEST_F(VolumeGestureTest, DragsUpwardsRaiseTheVolumeAndClampAtTheTop) {
    gesture.start(0.5);
    EXPECT_EQ(gesture.overlayVolume(), 0.5);
    // Screen coordinates grow downwards, so a negative distance raises the volume. 50 pixels add
    // 0.2, which makes 250 pixels the full range.
    EXPECT_DOUBLE_EQ(gesture.update(-50), 0.7);
    // 200 pixels are worth 0.8 and would go past the top; the result stops at 1.0.
    EXPECT_DOUBLE_EQ(gesture.update(-200), 1.0);
    EXPECT_EQ(gesture.overlayVolume(), 1.0);
    // The way down is clamped as well: 300 pixels are worth 1.2, more than the full range.
    EXPECT_DOUBLE_EQ(gesture.update(300), 0.0);
}

TEST_F(VolumeGestureTest, TheOverlayGoes900MsAfterTheEndUnlessANewDragBegan) {
    gesture.start(0.5);
    gesture.update(-50);
    // Ending a drag does not hide the overlay; it only asks for one hide later on.
    gesture.end();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].first, 900ms);
    // A drag within those 900 ms keeps the overlay: the first hide finds itself stale.
    gesture.start(0.7);
    scheduled[0].second();
    EXPECT_EQ(gesture.overlayVolume(), 0.7);
    gesture.end();
    ASSERT_EQ(scheduled.size(), 2u);
    // No drag has begun since the second end, so this callback is the current one and removes the
    // overlay.
    scheduled[1].second();
    EXPECT_FALSE(gesture.overlayVolume());
}

TEST(ProgressHoldTest, TheReleasedPositionHoldsUntilThePlayerIsCloseOrTwoSecondsPass) {
    // An arbitrary starting point. All times are passed in, so the two seconds never have to
    // elapse.
    const HoldClock::time_point t0{};
    struct Case {
        std::int64_t reportedMs;
        std::chrono::milliseconds after;
        std::int64_t shownMs;
    };
    for (const Case& c : std::vector<Case>{{30'000, 100ms, 120'000},     // the player has not caught up
                                           {118'700, 100ms, 120'000},    // 1.3 s away: still held
                                           {119'000, 100ms, 119'000},    // within 1.2 s: the player's
                                           {30'000, 2000ms, 30'000}}) {  // the deadline passed
        // A new hold for each case, because the first report close to the target ends the hold for
        // good.
        ProgressHold hold;
        hold.drag(90'000.4);
        EXPECT_EQ(hold.shown(30'000, t0), 90'000);  // a held thumb wins
        // The slider works in fractions, the player in whole milliseconds. The return value is the
        // position to seek to, and it is also what is shown from now on.
        EXPECT_EQ(hold.release(120'000.2, t0), 120'000);
        // The target is 120,000 ms. A report of 118,700 is 1,300 away and stays hidden, one of
        // 119,000 is 1,000 away and is shown.
        EXPECT_EQ(hold.shown(c.reportedMs, t0 + c.after), c.shownMs) << c.reportedMs;
    }
}

TEST(VolumeHoldTest, TheReleasedVolumeHoldsUntilThePlayerIsWithinOneStep) {
    const HoldClock::time_point t0{};
    VolumeHold hold;
    // The release returns the volume to send and remembers it as the target.
    EXPECT_DOUBLE_EQ(hold.release(0.5, t0), 0.5);
    EXPECT_DOUBLE_EQ(hold.shown(0.3, t0 + 100ms), 0.5);
    // 0.01 away, while one step of 63 is about 0.016.
    EXPECT_DOUBLE_EQ(hold.shown(0.49, t0 + 200ms), 0.49);  // within 1/63: the hold ends
    // As far from the target as the first report, which was hidden, and still well inside the two
    // seconds. It shows now because the hold has already ended.
    EXPECT_DOUBLE_EQ(hold.shown(0.3, t0 + 300ms), 0.3);

    // A value beyond the range is clamped before it is held and sent.
    EXPECT_DOUBLE_EQ(hold.release(1.4, t0), 1.0);
    // 0.8 away, but two seconds have passed; without that limit a player that never reaches the
    // target would be hidden for ever.
    EXPECT_DOUBLE_EQ(hold.shown(0.2, t0 + 2000ms), 0.2);
}

TEST(PlayerTimeLabelsTest, DurationsAndTheRemainingTime) {
    EXPECT_EQ(formatPlayerDuration(0), QStringLiteral("0:00"));
    // 187.9 seconds are cut to 187, which is 3 minutes and 7 seconds.
    EXPECT_EQ(formatPlayerDuration(187'900), QStringLiteral("3:07"));
    // 4,502 seconds are 75 minutes and 2 seconds; minutes are not carried over into hours.
    EXPECT_EQ(formatPlayerDuration(4'502'000), QStringLiteral("75:02"));
    // 270 less 180 seconds leaves 90. The sign is the typographic minus U+2212, not a hyphen, so a
    // comparison with "-1:30" would fail.
    EXPECT_EQ(elapsedLabel(180'000, 270'000, true), QStringLiteral("\u22121:30"));
    EXPECT_EQ(elapsedLabel(180'000, 270'000, false), QStringLiteral("3:00"));
    EXPECT_EQ(elapsedLabel(5'000, 0, true), QStringLiteral("0:05"));  // no duration: no countdown
}

TEST(PlayerPageRulesTest, AlbumActionRingAndErrors) {
    playback::Track song;
    song.id = QStringLiteral("t1");
    // An album made up of spaces counts as no album.
    song.album = QStringLiteral("  ");
    EXPECT_FALSE(albumToOpen(std::nullopt));
    EXPECT_FALSE(albumToOpen(song));  // no album
    song.album = QStringLiteral("Blue");
    song.artist = QStringLiteral("Ann");
    EXPECT_TRUE(albumToOpen(song));
    // The copy keeps its album and artist, so the id alone is what rules out opening an album.
    playback::Track station = song;
    station.id = QStringLiteral("radio_42");
    EXPECT_TRUE(isRadioItem(station));
    EXPECT_FALSE(albumToOpen(station));

    // Under "bench" the chosen ring is dropped; under "torvelina" the user's choice stands.
    EXPECT_EQ(effectiveRing(QStringLiteral("bench"), playback::PlayerButtonRing::vinyl),
              playback::PlayerButtonRing::none);
    EXPECT_EQ(effectiveRing(QStringLiteral("torvelina"), playback::PlayerButtonRing::vinyl),
              playback::PlayerButtonRing::vinyl);

    ErrorOnce errors;
    // Starts from no known error, so the first message counts as new.
    errors.reset(std::nullopt);
    const QString lost = QStringLiteral("File not found");
    EXPECT_TRUE(errors.tell(lost));
    EXPECT_FALSE(errors.tell(lost));  // the same message again
    EXPECT_TRUE(errors.tell(QStringLiteral("Device lost")));
    // Returns false because there is nothing to tell, but it also forgets the last message. That
    // makes the next check true.
    EXPECT_FALSE(errors.tell(std::nullopt));
    EXPECT_TRUE(errors.tell(lost));  // after a clear it is news again
}

}  // namespace
}  // namespace torvelina::player
