// What the media session hears: tracks, playback states, one position event in fifty, and a
// track without a stored length once more with the engine's.

#include "app/features/playback/presentation/providers/media_session_announcer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace torvelina::playback {
namespace {

using namespace std::chrono_literals;

// Writes each call as text into one list, so the tests check order across the different kinds of
// call as well as their values. Times are in microseconds. The duration and speed of a playback
// state are not written down, so the tests say nothing about them.
class RecordingSession final : public PlayerMediaSession {
public:
    void setMetadata(const Track& track, std::chrono::microseconds duration) override {
        calls << QStringLiteral("metadata %1 %2").arg(track.id).arg(duration.count());
    }
    void setPlaybackState(bool playing, std::chrono::microseconds position, std::chrono::microseconds,
                          double) override {
        calls << QStringLiteral("state %1 %2").arg(playing ? 1 : 0).arg(position.count());
    }
    void hide() override { calls << QStringLiteral("hide"); }
    QStringList calls;
};

// Zero `seconds` makes a track without a stored length.
Track trackOf(const char* id, std::int64_t seconds) {
    Track track;
    track.id = QString::fromLatin1(id);
    track.durationInSeconds = seconds;
    return track;
}

TEST(MediaSessionAnnouncer, EveryFiftiethPositionEventReachesTheSession) {
    auto session = std::make_shared<RecordingSession>();
    MediaSessionAnnouncer announcer(session);
    // The position equals the event's number, so the texts show which events got through: 50 and
    // 100. The last 20 of the 120 do not fill another round.
    for (int i = 1; i <= 120; ++i)
        announcer.announcePositionEvent(true, std::chrono::microseconds(i), 1s, 1.0);
    EXPECT_EQ(session->calls, (QStringList{QStringLiteral("state 1 50"), QStringLiteral("state 1 100")}));
}

TEST(MediaSessionAnnouncer, ATrackWithoutALengthIsAnnouncedOnceWithTheEnginesLength) {
    auto session = std::make_shared<RecordingSession>();
    MediaSessionAnnouncer announcer(session);
    // The engine does not know the length yet, so nothing is sent and the next call can still
    // announce it.
    announcer.announceEngineDuration(trackOf("a", 0), 0s);
    announcer.announceEngineDuration(trackOf("a", 0), 2s);
    // The same length again is not repeated.
    announcer.announceEngineDuration(trackOf("a", 0), 2s);
    // This track has its own length, so the engine's is ignored; the one line for "b" comes from
    // `announceTrack` below.
    announcer.announceEngineDuration(trackOf("b", 30), 30s);
    announcer.announceTrack(trackOf("b", 30), 30s);
    announcer.hide();
    EXPECT_EQ(session->calls, (QStringList{QStringLiteral("metadata a 2000000"),
                                           QStringLiteral("metadata b 30000000"), QStringLiteral("hide")}));
}

TEST(MediaSessionAnnouncer, WithoutASessionNothingIsSent) {
    // There is nothing to compare here: the test passes when the calls return without touching the
    // null session.
    MediaSessionAnnouncer announcer(nullptr);
    announcer.announceTrack(trackOf("a", 1), 1s);
    announcer.announcePlayback(true, 0s, 1s, 1.0);
    announcer.hide();
}

}  // namespace
}  // namespace torvelina::playback
