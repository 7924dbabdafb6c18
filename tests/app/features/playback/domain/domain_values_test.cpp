/*
 * Checks the value types of playback and the use cases on top of them. The value tests build a
 * base object, change one thing through copyWith or an edit, and compare the result with the base,
 * so equality is what most of the other checks rest on. Edits return new values and take the time
 * as an argument, which keeps the expected dates fixed. The use cases run against a recording
 * repository whose list of calls is compared at the end. No test shares state with another.
 */
#include "app/features/playback/domain/entities/engine_failure.h"
#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/playback/domain/entities/playlist.h"
#include "app/features/playback/domain/entities/track.h"
#include "app/features/playback/domain/entities/transport_operation_generation.h"
#include "app/features/playback/domain/usecases/player_use_cases.h"

#include <gtest/gtest.h>
#include <QCoroTask>

#include <cmath>

namespace torvelina::playback {
namespace {

using namespace std::chrono_literals;

// Fills the cue fields as well as the plain ones, so a copy that drops a field shows up. The
// values agree with each other: 307000 - 120000 ms is the duration of 187 seconds.
Track cueTrack() {
    Track t;
    t.id = "/m/album.flac#cue3";
    t.title = "Three";
    t.artist = "Band";
    t.album = "Live";
    t.filePath = "/m/album.flac";
    t.durationInSeconds = 187;
    t.discNumber = 1;
    t.trackNumber = 3;
    t.cueStartMs = 120000;
    t.cueEndMs = 307000;
    t.addedAt = QDateTime::fromMSecsSinceEpoch(1000);
    return t;
}

// The added date takes no part in equality, and the hash has to leave it out too, or equal tracks
// could land in different buckets of a hashed container.
TEST(Track, EqualityIgnoresOnlyTheAddedDate) {
    Track a = cueTrack();
    Track b = a;
    b.addedAt = QDateTime::fromMSecsSinceEpoch(2000);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());

    // The same two addresses in another order make the tracks unequal: the lists compare by
    // position, not as sets.
    a.alternateStreamUrls = {"u1", "u2"};
    b.alternateStreamUrls = {"u2", "u1"};
    EXPECT_NE(a, b);

    struct Change {
        const char* field;
        void (*apply)(Track&);
    };
    // Each change must really move the field away from cueTrack(). cueEndMs is set there, so the
    // change is to clear it.
    const Change changes[] = {
        {"isHls", [](Track& t) { t.isHls = true; }},
        {"cueEndMs", [](Track& t) { t.cueEndMs.reset(); }},
        {"genre", [](Track& t) { t.genre = "Rock"; }},
        {"adaptiveFallbackPaths", [](Track& t) { t.adaptiveFallbackPaths = {"x"}; }},
    };
    for (const Change& c : changes) {
        Track changed = cueTrack();
        c.apply(changed);
        EXPECT_NE(changed, cueTrack()) << c.field;
    }
}

// Fields left out of the argument keep their values, the optional cue bounds and the added date
// among them. The date is checked by itself because the equality of tracks ignores it.
TEST(Track, CopyWithReplacesOnlyWhatIsGiven) {
    const Track t = cueTrack();
    const Track renamed = t.copyWith({.title = QString("New")});
    EXPECT_EQ(renamed.title, "New");
    EXPECT_EQ(renamed.cueStartMs, t.cueStartMs);
    EXPECT_EQ(renamed.cueEndMs, t.cueEndMs);
    EXPECT_EQ(renamed.discNumber, t.discNumber);
    EXPECT_EQ(renamed.trackNumber, t.trackNumber);
    EXPECT_EQ(renamed.addedAt, t.addedAt);
    EXPECT_EQ(t.copyWith({}), t);
    EXPECT_EQ(t.copyWith({.albumArtPath = {}, .year = 2001}).year, 2001);
}

TEST(Track, FormattedDurationAndText) {
    // Minutes are not padded and never turn into hours, so 3600 seconds read "60:00"; seconds
    // always have two digits.
    const std::pair<int, const char*> cases[] = {
        {187, "3:07"}, {5, "0:05"}, {65, "1:05"}, {3600, "60:00"}, {0, "0:00"}};
    for (const auto& [seconds, text] : cases) {
        Track t;
        t.durationInSeconds = seconds;
        EXPECT_EQ(t.formattedDuration(), QString(text)) << seconds;
    }
    EXPECT_EQ(cueTrack().toString(), "Track(id: /m/album.flac#cue3, title: Three, artist: Band)");
}

class PlaylistEdits : public ::testing::Test {
protected:
    // Builds a new playlist on each call, so an edit in one check cannot reach the next. Both
    // dates start at 1000 ms, apart from now_, which makes a new updatedAt visible.
    Playlist base() const {
        Playlist p;
        p.id = "p";
        p.name = "Mix";
        p.trackIds = {"a", "b", "c"};
        p.createdAt = p.updatedAt = QDateTime::fromMSecsSinceEpoch(1000);
        return p;
    }
    const QDateTime now_ = QDateTime::fromMSecsSinceEpoch(5000);
};

TEST_F(PlaylistEdits, AddRemoveAndMove) {
    // Adding a track that is already there gives back an equal playlist, with the old updatedAt.
    EXPECT_EQ(base().addTrack("b", now_), base());
    const Playlist added = base().addTrack("d", now_);
    EXPECT_EQ(added.trackIds, (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(added.updatedAt, now_);

    // Unlike a repeated add, removing an absent track still sets updatedAt, though the tracks stay
    // the same.
    const Playlist absent = base().removeTrack("z", now_);
    EXPECT_EQ(absent.trackIds, base().trackIds);
    EXPECT_EQ(absent.updatedAt, now_);

    // Removal takes out every entry with the id, not just the first.
    Playlist dup = base();
    dup.trackIds = {"a", "b", "a"};
    EXPECT_EQ(dup.removeTrack("a", now_).trackIds, QStringList{"b"});

    // The target index counts after the track has been taken out: moving 0 to 2 leaves b, c and
    // then puts a at index 2. An index equal to the length, 3 here, is an error for both ends, so
    // 2 is how a track reaches the end.
    EXPECT_EQ(base().moveTrack(0, 2, now_).value().trackIds, (QStringList{"b", "c", "a"}));
    EXPECT_EQ(base().moveTrack(2, 0, now_).value().trackIds, (QStringList{"c", "a", "b"}));
    EXPECT_EQ(base().moveTrack(3, 0, now_).errorMessage(), "Playlist.moveTrack: from index out of range");
    EXPECT_EQ(base().moveTrack(0, 3, now_).errorMessage(), "Playlist.moveTrack: to index out of range");
    EXPECT_EQ(base().toString(), "Playlist(id: p, name: Mix, tracks: 3)");
    // A name holding a placeholder is shown as it is, never filled with the count.
    EXPECT_EQ(base().copyWith(QString("Top %1 of %3"), std::nullopt, now_).toString(),
              "Playlist(id: p, name: Top %1 of %3, tracks: 3)");
    EXPECT_EQ(base().copyWith(QString("Other"), std::nullopt, now_).name, "Other");
}

TEST(PlayerState, CopyWithKeepsClearsAndReplaces) {
    const PlayerState empty;
    EXPECT_EQ(empty.copyWith({}), empty);
    EXPECT_EQ(empty.copyWith({}).hash(), empty.hash());

    const PlayerState failed =
        empty.copyWith({.currentTrack = cueTrack(), .duration = 10s, .errorMessage = QString("boom")});
    EXPECT_EQ(failed.errorMessage(), QString("boom"));
    const PlayerState kept = failed.copyWith({.isPlaying = true});
    EXPECT_EQ(kept.errorMessage(), QString("boom"));
    EXPECT_EQ(kept.currentTrack(), cueTrack());
    // An empty optional given explicitly clears the field, while a field left out keeps its value.
    // The two must stay distinct, or an error message could never be removed.
    const PlayerState cleared = failed.copyWith({.currentTrack = std::optional<Track>(),
                                                 .duration = std::optional<PlayerState::Duration>(),
                                                 .errorMessage = std::optional<QString>()});
    EXPECT_FALSE(cleared.errorMessage().has_value());
    EXPECT_FALSE(cleared.currentTrack().has_value());
    EXPECT_FALSE(cleared.duration().has_value());
    EXPECT_NE(failed, cleared);

    const PlayerState queued =
        empty.copyWith({.playlist = QList<Track>{cueTrack(), cueTrack()}, .currentIndex = 1});
    EXPECT_EQ(queued, empty.copyWith({.playlist = QList<Track>{cueTrack(), cueTrack()}, .currentIndex = 1}));
    EXPECT_EQ(queued.playlist().size(), 2);
}

// Neither plain rule is enough alone: NaN is not equal to itself by ==, and 0.0 and -0.0 differ in
// their bits. Equality has to accept both pairs, or a state holding NaN would differ from its own
// copy.
TEST(PlayerState, FloatingPointFieldsCompareNumericallyOrAsTheSameValue) {
    const PlayerState a = PlayerState().copyWith({.volume = std::nan(""), .stereoBalanceDb = 0.0});
    const PlayerState b = PlayerState().copyWith({.volume = std::nan(""), .stereoBalanceDb = -0.0});
    EXPECT_EQ(a, b);
}

TEST(PlayerState, ProgressTable) {
    struct Case {
        PlayerState::Duration position;
        std::optional<PlayerState::Duration> duration;
        double progress;
    };
    // Position and duration are cut to whole milliseconds before dividing: 1500us over 3ms is 1 /
    // 3, not 0.5, and 999us counts as no duration and gives 0. The result is not capped, so 150s
    // of 100s gives 1.5.
    const Case cases[] = {{30s, 120s, 0.25}, {0s, std::nullopt, 0.0}, {5s, 0s, 0.0},
                          {5s, 999us, 0.0},  {150s, 100s, 1.5},       {1500us, 3ms, 1.0 / 3.0}};
    for (const Case& c : cases) {
        const PlayerState s = PlayerState().copyWith({.position = c.position, .duration = c.duration});
        EXPECT_DOUBLE_EQ(s.progress(), c.progress);
    }
}

// Only the start and the end of the text are pinned; whole numbers held as double keep their ".0".
TEST(PlayerState, TextFormListsEveryFieldInOrder) {
    const QString text = PlayerState().toString();
    EXPECT_TRUE(text.startsWith(
        "PlayerState(currentTrack: null, isPlaying: false, position: 0:00:00.000000, duration: null, "
        "volume: 1.0, stereoBalanceDb: 0.0, playbackSpeed: 1.0, isLoopEnabled: false, "
        "loopMode: PlayerLoopMode.off, isShuffleEnabled: false, playlist: [], currentIndex: 0, "))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("radioReconnectAttempt: 0, errorMessage: null)"));
}

// The kind travels as the number in the error's code, so reading it back must reverse engineError
// for each kind listed.
TEST(EngineFailure, EachKindReadsBackFromItsCodeAndOtherCodesReadAsOther) {
    for (const EngineFailure kind :
         {EngineFailure::superseded, EngineFailure::stationUnplayable, EngineFailure::nativeState,
          EngineFailure::nativeFormat, EngineFailure::rateUnknown, EngineFailure::settingsOutOfRange})
        EXPECT_EQ(engineFailureOf(engineError(kind, "x")), kind) << static_cast<int>(kind);
    EXPECT_TRUE(isSupersededLoad(engineError(EngineFailure::superseded, "x")));
    // Tries 0, -1, the number just past settingsOutOfRange and a code of the audio player's own
    // errors. A kind added after settingsOutOfRange would take that third number, so this list has
    // to move with it.
    for (const int code : {0, -1, static_cast<int>(EngineFailure::settingsOutOfRange) + 1,
                           static_cast<int>(audio::AudioPlayerErrorKind::unimplementedRequest)})
        EXPECT_EQ(engineFailureOf(Error("x", code)), EngineFailure::other) << code;
}

TEST(TransportOperationGeneration, InvalidateCountsUp) {
    TransportOperationGeneration g;
    EXPECT_EQ(g.current(), 0);
    EXPECT_EQ(g.invalidate(), 1);
    EXPECT_EQ(g.invalidate(), 2);
    EXPECT_EQ(g.current(), 2);
}

// Notes each call as text and reports success, so a test can compare operations, arguments and
// order in one list.
class RecordingRepository : public PlayerRepository {
public:
    QCoro::Task<torvelina::Result<void>> resume() override {
        calls << "resume";
        co_return {};
    }
    QCoro::Task<torvelina::Result<void>> pause() override {
        calls << "pause";
        co_return {};
    }
    // The position is written as a count of microseconds, so the 2s passed by the test reads "seek
    // 2000000".
    QCoro::Task<torvelina::Result<void>> seekTo(std::chrono::microseconds position) override {
        calls << QString("seek %1").arg(position.count());
        co_return {};
    }
    QCoro::Task<torvelina::Result<void>> setVolume(double volume) override {
        calls << QString("volume %1").arg(volume);
        co_return {};
    }
    QStringList calls;
};

// The volume is limited to 0..1 before it reaches the repository: 1.5 arrives as 1 and -0.2 as 0,
// while 0.5 passes unchanged. waitFor finishes each task before the next one starts, which makes
// the order of the list certain.
TEST(PlayerUseCases, EachCallsItsRepositoryOperationAndVolumeIsClamped) {
    auto shared = std::make_shared<RecordingRepository>();
    RecordingRepository& repo = *shared;
    EXPECT_TRUE(QCoro::waitFor(ResumeTrack(shared).call()).ok());
    EXPECT_TRUE(QCoro::waitFor(PauseTrack(shared).call()).ok());
    EXPECT_TRUE(QCoro::waitFor(SeekToPosition(shared).call(2s)).ok());
    EXPECT_TRUE(QCoro::waitFor(SetVolume(shared).call(1.5)).ok());
    EXPECT_TRUE(QCoro::waitFor(SetVolume(shared).call(-0.2)).ok());
    EXPECT_TRUE(QCoro::waitFor(SetVolume(shared).call(0.5)).ok());
    EXPECT_EQ(repo.calls,
              (QStringList{"resume", "pause", "seek 2000000", "volume 1", "volume 0", "volume 0.5"}));
}

}  // namespace
}  // namespace torvelina::playback
