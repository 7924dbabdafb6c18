// The transport bar shown with player states: texts, buttons, readouts, layout and volume.

#include "app/features/desktop/presentation/desktop_transport.h"
#include "app/features/desktop/presentation/transport/transport_cover.h"
#include "app/features/desktop/presentation/transport/transport_time_readout.h"
#include "app/features/desktop/presentation/transport/transport_track_info.h"
#include "app/features/desktop/presentation/transport/transport_volume.h"
#include "app/features/desktop/presentation/waveform_seek_bar.h"
#include "app/features/radio/presentation/widgets/station_logo_image.h"
#include "app/shared/widgets/icon_button.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using playback::PlayerState;
using playback::Track;

// Puts hand-built player states into a shown DesktopTransport and reads back its texts, buttons,
// geometry and callbacks. track() makes the songs: an id that starts with "radio_" gets a stream
// address as its path, while any other id doubles as the file path. show() wraps a state into
// Inputs whose callbacks append to volumes and seeks or count up opened, then runs the pending
// events so the checks see a settled bar. A click is therefore seen through those records, and the
// mute test feeds a reported volume back in to see its effect.
Track track(const QString& id, const QString& title = QStringLiteral("Title")) {
    Track t;
    t.id = id;
    t.title = title;
    t.artist = QStringLiteral("Artist");
    t.filePath = id.startsWith(QLatin1String("radio_")) ? QStringLiteral("http://stream/x") : id;
    return t;
}

class DesktopTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar.resize(1600, DesktopTransport::kHeight);
        bar.show();
    }
    // Going forward is allowed and going back is not, for every state shown here. A disabled next
    // button must then come from the state itself, while a disabled previous button is also what
    // canGoPrevious asks for.
    void show(PlayerState state, bool onPlayerPage = false) {
        DesktopTransport::Inputs inputs;
        inputs.state = std::move(state);
        inputs.onPlayerPage = onPlayerPage;
        inputs.canGoNext = true;
        inputs.canGoPrevious = false;
        inputs.volume = [this](double v) { volumes.push_back(v); };
        inputs.seek = [this](std::chrono::microseconds p) { seeks.push_back(p); };
        inputs.openPlayer = [this] { ++opened; };
        bar.setInputs(std::move(inputs));
        QCoreApplication::processEvents();
    }

    // The loader succeeds with an empty list, so no audio file is needed. The service is declared
    // before the bar, which takes its address; members are destroyed in reverse order, so the
    // service outlives the bar.
    DesktopWaveformService waveforms{
        [](QString, int) -> QCoro::Task<Result<std::vector<double>>> { co_return std::vector<double>(); }};
    DesktopTransport bar{&waveforms};
    std::vector<double> volumes;
    std::vector<std::chrono::microseconds> seeks;
    int opened = 0;
};

TEST_F(DesktopTransportTest, AStationsTrackShowsTheStationsLogoSquareAndAFileHidesIt) {
    radio::RadioStation station;
    station.id = QStringLiteral("jazz");
    station.name = QStringLiteral("Jazz Night");
    station.streamUrl = QStringLiteral("http://stream/x");
    DesktopTransport::Inputs inputs;
    inputs.state = PlayerState().copyWith({.currentTrack = std::optional(track(QStringLiteral("radio_jazz")))});
    // The station is handed over beside the track. The logo takes its name from here, since the
    // track made above is titled "Title" and knows nothing of "Jazz Night".
    inputs.station = station;
    bar.setInputs(inputs);
    QCoreApplication::processEvents();
    radio::StationLogoImage* logo = bar.trackInfo()->cover()->stationLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isVisible());
    EXPECT_EQ(logo->station().name, QStringLiteral("Jazz Night"));
    EXPECT_EQ(logo->size(), QSize(TransportCover::kSide, TransportCover::kSide));
    EXPECT_FALSE(logo->showsLogo()) << "without a provider container the badge stands in";
    // The logo pointer taken above is used again after this change, so the test also relies on the
    // cover hiding that widget rather than deleting it.
    inputs.state = PlayerState().copyWith({.currentTrack = std::optional(track(QStringLiteral("/m/a.flac")))});
    inputs.station.reset();
    bar.setInputs(inputs);
    QCoreApplication::processEvents();
    EXPECT_FALSE(logo->isVisible());
}

TEST_F(DesktopTransportTest, WithoutATrackEverythingRestsAndSaysSo) {
    show(PlayerState());
    EXPECT_EQ(bar.trackInfo()->titleText(), QStringLiteral("No track selected"));
    EXPECT_EQ(bar.trackInfo()->artistText(), QStringLiteral("TORVELINA AUDIO"));
    EXPECT_FALSE(bar.trackInfo()->isEnabled());
    EXPECT_FALSE(bar.previousButton()->isEnabled());
    EXPECT_FALSE(bar.playPauseButton()->isEnabled());
    // show() passes canGoNext as true, so it is the missing track alone that disables this button.
    EXPECT_FALSE(bar.nextButton()->isEnabled());
    EXPECT_EQ(bar.positionReadout()->text(), QStringLiteral("0:00"));
    EXPECT_EQ(bar.durationReadout()->text(), QStringLiteral("0:00"));
    EXPECT_FALSE(bar.trackInfo()->cover()->showsArtwork());
}

TEST_F(DesktopTransportTest, APlayingFileShowsItsTitleTimesAndPause) {
    // The numbers are chosen for the readouts. 62s + 5s is 67 seconds and reads 1:07, with the
    // seconds padded to two digits; 75min + 3s reads 75:03 because minutes are not carried over
    // into hours.
    show(PlayerState().copyWith(
        {.currentTrack = std::optional(track(QStringLiteral("/m/a.flac"), QStringLiteral("Aria"))),
         .isPlaying = true,
         .position = 62s + 5s,
         .duration = std::optional(75min + 3s),
         .volume = 0.49}));
    EXPECT_EQ(bar.trackInfo()->titleText(), QStringLiteral("Aria"));
    EXPECT_EQ(bar.trackInfo()->artistText(), QStringLiteral("Artist"));
    EXPECT_EQ(bar.positionReadout()->text(), QStringLiteral("1:07"));
    EXPECT_EQ(bar.durationReadout()->text(), QStringLiteral("75:03"));
    EXPECT_EQ(bar.playPauseButton()->materialIcon(), icons::pauseRounded);
    EXPECT_EQ(bar.playPauseButton()->toolTip(), QStringLiteral("Pause"));
    // There is a track now, so previous is disabled only because show() passes canGoPrevious as
    // false; next, which is allowed, has come alive.
    EXPECT_FALSE(bar.previousButton()->isEnabled());
    EXPECT_TRUE(bar.nextButton()->isEnabled());
    EXPECT_EQ(bar.seekBar()->config().sourcePath, QStringLiteral("/m/a.flac"));
    EXPECT_EQ(bar.volume()->readoutText(), QStringLiteral("49%"));
    EXPECT_EQ(bar.volume()->muteButton()->materialIcon(), icons::volumeDownRounded);
    // The track info opens the player from the keyboard as well: Return on it must run openPlayer
    // exactly once.
    bar.trackInfo()->setFocus();
    QTest::keyClick(bar.trackInfo(), Qt::Key_Return);
    EXPECT_EQ(opened, 1);
}

TEST_F(DesktopTransportTest, AStationIsLiveWithoutAFileOrALength) {
    // A position of 30 seconds and a length of 3 minutes are given on purpose. Both must be
    // dropped for a station: the readouts say LIVE and the seek bar gets zero for each, and no
    // source path although the track has a stream address.
    show(PlayerState().copyWith({.currentTrack = std::optional(track(QStringLiteral("radio_jazz"))),
                                 .isPlaying = true,
                                 .position = 30s,
                                 .duration = std::optional(3min)}));
    EXPECT_EQ(bar.positionReadout()->text(), QStringLiteral("LIVE"));
    EXPECT_EQ(bar.durationReadout()->text(), QStringLiteral("LIVE"));
    const auto& config = bar.seekBar()->config();
    EXPECT_FALSE(config.sourcePath);
    EXPECT_EQ(config.position, 0us);
    EXPECT_EQ(config.duration, 0us);
    EXPECT_TRUE(config.live);
    EXPECT_EQ(config.liveState, LiveSignalState::playing);
}

// A station that did not open stays chosen with its reason, but nothing reads as on the air.
TEST_F(DesktopTransportTest, AStationThatDidNotOpenNoLongerReadsLive) {
    // The same station track as in the live test, but stopped and with an error message. The
    // readouts fall back to 0:00 and the seek bar is told of the error, still without a source
    // path.
    show(PlayerState().copyWith({.currentTrack = std::optional(track(QStringLiteral("radio_jazz"))),
                                 .isPlaying = false,
                                 .errorMessage = std::optional(QStringLiteral("The station could not be played"))}));
    EXPECT_EQ(bar.positionReadout()->text(), QStringLiteral("0:00"));
    EXPECT_EQ(bar.durationReadout()->text(), QStringLiteral("0:00"));
    const auto& config = bar.seekBar()->config();
    EXPECT_FALSE(config.sourcePath);
    EXPECT_EQ(config.liveState, LiveSignalState::error);
}

TEST_F(DesktopTransportTest, MuteGoesToZeroAndBackToSeventyPercent) {
    // Shows the same track at another volume, which stands in for the player taking over a volume
    // the bar has reported.
    const auto at = [&](double volume) {
        show(PlayerState().copyWith(
            {.currentTrack = std::optional(track(QStringLiteral("/m/a.flac"))), .volume = volume}));
    };
    // Traced through: at 0.3 the click reports 0.0; shown at 0.0 the button turns into Unmute; the
    // second click reports 0.7. The earlier 0.3 is not restored.
    at(0.3);
    bar.volume()->muteButton()->click();
    // Without handing the reported 0.0 back, the bar would still be showing a state with volume
    // 0.3, and the next click would not be an unmute.
    at(volumes.back());
    EXPECT_EQ(bar.volume()->muteButton()->materialIcon(), icons::volumeOffRounded);
    EXPECT_EQ(bar.volume()->muteButton()->toolTip(), QStringLiteral("Unmute"));
    bar.volume()->muteButton()->click();
    EXPECT_EQ(volumes, (std::vector<double>{0.0, 0.7}));
}

TEST_F(DesktopTransportTest, ANarrowBarKeepsOnlyButtonsAndTimeline) {
    show(PlayerState().copyWith({.currentTrack = std::optional(track(QStringLiteral("/m/a.flac")))}));
    // 719 and 720 are the two sides of the limit: one pixel less hides the track info and the
    // volume, and at 720 both are back at the widths checked below.
    bar.resize(719, DesktopTransport::kHeight);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.trackInfo()->isVisible());
    EXPECT_FALSE(bar.volume()->isVisible());
    EXPECT_TRUE(bar.playPauseButton()->isVisible());
    EXPECT_TRUE(bar.seekBar()->isVisible());
    bar.resize(720, DesktopTransport::kHeight);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.trackInfo()->isVisible());
    EXPECT_EQ(bar.trackInfo()->width(), 190);
    EXPECT_EQ(bar.volume()->width(), 150);
}

TEST_F(DesktopTransportTest, OnThePlayerPageOnlyTheTimelineShows) {
    show(PlayerState().copyWith({.currentTrack = std::optional(track(QStringLiteral("/m/a.flac"))),
                                 .duration = std::optional(100s)}),
         true);
    EXPECT_FALSE(bar.trackInfo()->isVisible());
    EXPECT_FALSE(bar.volume()->isVisible());
    EXPECT_FALSE(bar.playPauseButton()->isVisible());
    EXPECT_TRUE(bar.seekBar()->isVisible());
    EXPECT_TRUE(bar.positionReadout()->isVisible());
    // The track info block keeps its width as empty space: the timeline starts after it.
    EXPECT_GT(bar.positionReadout()->x(), 18 + 320);
    // A click in the middle of a 100 second track asks for about 50 seconds, or 50e6 microseconds.
    // The tolerance of 0.02e6 * 100 is 2e6, so anything from 48 to 52 seconds passes and the exact
    // pixel does not matter.
    QTest::mouseClick(bar.seekBar(), Qt::LeftButton, {}, QPoint(bar.seekBar()->width() / 2, 19));
    // This has to be an assertion that stops the test, because the next line reads the first
    // element.
    ASSERT_EQ(seeks.size(), 1U);
    EXPECT_NEAR(double(seeks[0].count()), 50e6, 0.02e6 * 100);
}

}  // namespace
}  // namespace torvelina
