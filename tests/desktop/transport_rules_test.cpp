// The transport bar's rules: readouts, live state, volume button and layout by width.

#include "app/features/desktop/domain/transport_rules.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using playback::PlayerState;
using playback::Track;

// Checks the pure functions behind the transport bar: time and volume readouts, the live state,
// the mute target and the layout for a width. States are built with copyWith() from an idle player
// or from withTrack(), which sets an id and a title but no file path, so whether a track is live
// is decided here by its id.
PlayerState withTrack(const QString& id) {
    Track track;
    track.id = id;
    track.title = QStringLiteral("T");
    return PlayerState().copyWith({.currentTrack = std::optional<Track>(track)});
}

// Minutes run on past 59 without an hours part, so 62 min 5 s reads "62:05". Fractions are cut off
// and negative times read "0:00".
TEST(TransportRulesTest, DurationsReadAsWholeMinutesAndTwoDigitSeconds) {
    const std::pair<std::chrono::microseconds, const char*> rows[] = {
        {0s, "0:00"},          {187s, "3:07"},        {62min + 5s, "62:05"},
        {75min + 3s, "75:03"}, {59s + 999ms, "0:59"}, {-5s, "0:00"},
    };
    for (const auto& [duration, text] : rows)
        EXPECT_EQ(formatTransportDuration(duration), QString::fromLatin1(text));
}

// Reconnecting or radio buffering wins over an error, an error over loading, and loading over
// playing. Each step adds a flag to show which one prevails.
TEST(TransportRulesTest, LiveStateTakesTheFirstThatApplies) {
    const PlayerState idle;
    EXPECT_EQ(liveSignalStateOf(idle), LiveSignalState::idle);
    EXPECT_EQ(liveSignalStateOf(idle.copyWith({.isPlaying = true})), LiveSignalState::playing);
    EXPECT_EQ(liveSignalStateOf(idle.copyWith({.isPlaying = true, .isLoading = true})),
              LiveSignalState::connecting);
    EXPECT_EQ(liveSignalStateOf(idle.copyWith({.isPlaying = true,
                                               .isLoading = true,
                                               .errorMessage = std::optional<QString>(QStringLiteral("x"))})),
              LiveSignalState::error);
    EXPECT_EQ(liveSignalStateOf(idle.copyWith({.isLoading = true,
                                               .isRadioBuffering = true,
                                               .errorMessage = std::optional<QString>(QStringLiteral("x"))})),
              LiveSignalState::reconnecting);
    EXPECT_EQ(liveSignalStateOf(idle.copyWith({.isReconnecting = true})), LiveSignalState::reconnecting);
}

TEST(TransportRulesTest, StationsAndStreamLinesAreLiveWithoutALength) {
    // The station is given a length on purpose: it must be ignored and shown as zero.
    const PlayerState station =
        withTrack(QStringLiteral("radio_42")).copyWith({.duration = std::optional(3min)});
    EXPECT_TRUE(isLiveTrack(station));
    EXPECT_EQ(shownTransportDuration(station), 0us);
    const PlayerState file =
        withTrack(QStringLiteral("/m/a.flac")).copyWith({.duration = std::optional(3min)});
    EXPECT_FALSE(isLiveTrack(file));
    EXPECT_EQ(shownTransportDuration(file), 3min);
    EXPECT_FALSE(isLiveTrack(PlayerState()));
    EXPECT_EQ(shownTransportDuration(withTrack(QStringLiteral("/m/b.flac"))), 0us);
}

// The target depends only on the volume passed in, so the earlier 0.3 cannot come back.
TEST(TransportRulesTest, MuteGoesToSilenceAndBackToSeventyPercentNotTheOldVolume) {
    double volume = 0.3;
    volume = muteButtonTarget(volume);
    EXPECT_EQ(volume, 0.0);
    volume = muteButtonTarget(volume);
    EXPECT_EQ(volume, 0.7);
}

// The icon changes at exactly one half. The text rounds, so 0.005 reads "1%", and it stops at
// "100%" for a volume of 1.7.
TEST(TransportRulesTest, VolumeIconAndReadout) {
    EXPECT_EQ(transportVolumeIcon(0), TransportVolumeIcon::off);
    EXPECT_EQ(transportVolumeIcon(0.49), TransportVolumeIcon::down);
    EXPECT_EQ(transportVolumeIcon(0.5), TransportVolumeIcon::up);
    EXPECT_EQ(transportVolumeText(0.49), QStringLiteral("49%"));
    EXPECT_EQ(transportVolumeText(0.5), QStringLiteral("50%"));
    EXPECT_EQ(transportVolumeText(0.005), QStringLiteral("1%"));
    EXPECT_EQ(transportVolumeText(1.7), QStringLiteral("100%"));
}

// The pairs 719/720 and 1049/1050 pin the two steps, each belonging to the wider layout. The last
// two values grow further with the width until they stop: 1920 and 2400 give the same layout.
TEST(TransportRulesTest, LayoutFollowsTheBarsWidth) {
    struct Row {
        double width;
        TransportLayout layout;
    };
    const Row rows[] = {
        {719, {10, 20, 0, 0}},      {720, {12, 12, 190, 150}},  {1049, {12, 12, 190, 150}},
        {1050, {18, 20, 240, 210}}, {1500, {18, 20, 300, 300}}, {1920, {18, 20, 340, 380}},
        {2400, {18, 20, 340, 380}},
    };
    for (const Row& row : rows) EXPECT_EQ(TransportLayout::forWidth(row.width), row.layout) << row.width;
}

}  // namespace
}  // namespace torvelina
