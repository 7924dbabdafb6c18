// What the desktop's media controls see of the player and what their commands become: the
// metadata map, the running position, and the seek rules, on a bus that is not there (the
// service then offers nothing on D-Bus, but its state and commands work the same).

#include "host/mpris_service.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using namespace std::chrono_literals;
using toolkit::EncodableMap;

const QString kNoBus = QStringLiteral("unix:path=/nonexistent/bus");

// The duration is in milliseconds, with 0 for an unknown length; leaving out the art gives a null
// value, which stands for a track without a cover.
EncodableMap song(const char* title, std::int64_t durationMs, toolkit::EncodableValue art = {}) {
    return {{"title", title}, {"artist", "Artist"}, {"album", "Album"}, {"duration", durationMs},
            {"artPath", std::move(art)}, {"catalogId", std::int64_t(0)}};
}

EncodableMap playing(bool on, std::int64_t positionMs) {
    return {{"isPlaying", on}, {"position", positionMs}, {"duration", std::int64_t(0)}, {"speed", 1.0}};
}

// The service reports through two callbacks that write into the fields above it. Those fields are
// declared first, so they exist before the service is built and are destroyed after it.
class MprisServiceTest : public ::testing::Test {
protected:
    std::vector<EncodableMap> actions;
    int raised = 0;
    MprisService service{[this](EncodableMap action) { actions.push_back(std::move(action)); },
                         [this] { ++raised; }, kNoBus};
};

TEST_F(MprisServiceTest, MetadataNamesTheTrackAndANewTrackGetsANewId) {
    EXPECT_EQ(service.serviceName(), QString());
    EXPECT_EQ(MprisService::statusText(service.state().status()), QStringLiteral("Stopped"));
    EXPECT_EQ(service.state().trackId(), QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    EXPECT_TRUE(service.state().metadata().contains(QStringLiteral("mpris:trackid")));

    service.applyMetadata(song("One", 185'000, "/music/a b/cover.jpg"));
    const QVariantMap one = service.state().metadata();
    EXPECT_EQ(one.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("One"));
    EXPECT_EQ(one.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Artist")});
    EXPECT_EQ(one.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Album"));
    // The length goes in as milliseconds and comes out as microseconds: 185'000 becomes
    // 185'000'000.
    EXPECT_EQ(one.value(QStringLiteral("mpris:length")).toLongLong(), 185'000'000);
    // The plain path becomes a file URL, with the space escaped as %20.
    EXPECT_EQ(one.value(QStringLiteral("mpris:artUrl")).toString(), QStringLiteral("file:///music/a%20b/cover.jpg"));

    const QString firstId = service.state().trackId();
    service.applyMetadata(song("Two", 0));
    const QVariantMap two = service.state().metadata();
    EXPECT_NE(service.state().trackId(), firstId);
    EXPECT_FALSE(two.contains(QStringLiteral("mpris:length"))) << "an unknown length is left out";
    EXPECT_FALSE(two.contains(QStringLiteral("mpris:artUrl")));

    service.clear();
    EXPECT_EQ(MprisService::statusText(service.state().status()), QStringLiteral("Stopped"));
    EXPECT_EQ(service.state().metadata().size(), 1) << "only the no-track id is left";
}

TEST_F(MprisServiceTest, ThePositionRunsOnWhilePlayingAndStopsAtTheEnd) {
    service.applyMetadata(song("One", 10'000));
    const auto now = MediaSessionState::Clock::now();
    // Works on a copy of the state with explicit times, so the test needs no sleeping: at speed
    // 1.0, 4 s plus 1.5 s gives 5.5 s.
    MediaSessionState state = service.state();
    state.applyPlaybackState(playing(true, 4'000), now);
    EXPECT_EQ(MprisService::statusText(state.status()), QStringLiteral("Playing"));
    EXPECT_EQ(state.positionUs(now + 1500ms), 5'500'000);
    // The playback update carries a duration of 0, so the 10 s limit comes from the track's
    // metadata.
    EXPECT_EQ(state.positionUs(now + 60s), 10'000'000) << "never past the end";
    state.applyPlaybackState(playing(false, 4'000), now);
    EXPECT_EQ(MprisService::statusText(state.status()), QStringLiteral("Paused"));
    EXPECT_EQ(state.positionUs(now + 1500ms), 4'000'000) << "a paused position stands still";
}

TEST_F(MprisServiceTest, CommandsBecomeActionsAndSeeksOutsideTheTrackAreRuledOut) {
    service.seekBy(5'000'000);
    EXPECT_TRUE(actions.empty()) << "nothing to seek in without a track";

    service.applyMetadata(song("One", 10'000));
    service.applyPlaybackState(playing(false, 4'000));
    const QString track = service.state().trackId();
    service.request("playPause");
    // 4 s - 9 s falls below zero and is raised to 0.
    service.seekBy(-9'000'000);              // before the start: the start
    // Still counted from 4 s: asking for a seek does not move the stored position, which changes
    // only when the player reports a new state. Hence 7'000 ms, not 3'000.
    service.seekBy(3'000'000);               // 4 s + 3 s
    // 4 s + 7 s = 11 s lies beyond the 10 s track, so the relative seek turns into "next".
    service.seekBy(7'000'000);               // past the end: the next track
    service.seekTo(track, 2'500'000);
    service.seekTo(QStringLiteral("/org/torvelina/audio/track/999"), 1'000'000);  // another track
    // Unlike the relative seek, an absolute one beyond the end is ignored, as are a negative
    // position and the id of another track.
    service.seekTo(track, 11'000'000);       // past the end
    service.seekTo(track, -1);
    // Clamped to 1.0, both in the action sent and in the volume the state reports.
    service.requestVolume(1.7);
    service.raise();

    const std::vector<EncodableMap> expected{
        {{"action", "playPause"}},
        {{"action", "seek"}, {"position", std::int64_t(0)}},
        {{"action", "seek"}, {"position", std::int64_t(7'000)}},
        {{"action", "next"}},
        {{"action", "seek"}, {"position", std::int64_t(2'500)}},
        {{"action", "setVolume"}, {"volume", 1.0}},
    };
    // Comparing the whole list also proves that the ignored seeks added nothing and that raise()
    // is not sent as an action.
    EXPECT_EQ(actions, expected);
    EXPECT_EQ(service.state().volume(), 1.0);
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace host
