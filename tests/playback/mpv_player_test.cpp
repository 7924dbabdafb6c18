// The media-player back-end over a real libmpv handle (audio output "null") on generated files:
// loading, playing, clips, queue edits, the end of the playlist and files that fail to open.

#include "app/audio_player/audio_player.h"
#include "app/audio_player/audio_player_errors.h"
#include "app/audio_player/superseded_load_error.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <thread>

#include "playback/audio_fixtures.h"
#include "support/run_task.h"
#include "support/succeeded.h"

namespace torvelina::audio {
namespace {

using namespace std::chrono_literals;
using playback_test::eventually;
using playback_test::generatedTone;
using testing_support::runTask;
using testing_support::succeeded;
using torvelina::mpv::MpvAudioBackend;
using torvelina::mpv::MpvPlayer;

// googletest builds a new fixture for each test, so a test gets its own player while the back-end
// comes from one static call. The player member is constructed before SetUp runs, so nothing may
// be loaded into it until SetUp has chosen the driver and fetched the back-end.
class MpvPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the back-end is initialized and before a test loads a file, so that playback
        // needs no sound device.
        MpvAudioBackend::audioOutputDriver = QStringLiteral("null");
        backend = MpvAudioBackend::ensureInitialized().value();
    }
    // googletest runs this even when an ASSERT ended the test body early. The dispose task is run
    // to its end while the player member still exists.
    void TearDown() override { EXPECT_TRUE(succeeded(runTask(player.dispose()))); }

    // The lookup is dereferenced unchecked, so the back-end must already have a player under this
    // id. The tests call it after a load.
    MpvPlayer& mpv() { return *backend->player(player.id()); }
    // The order as the client object keeps it. Queue tests compare it with mpvPlaylist(), because
    // an edit has to change both in the same way.
    QStringList playlistUris() {
        QStringList uris;
        for (const auto& item : mpv().client().playlist()) uris << item.uri;
        return uris;
    }
    // The order libmpv itself holds.
    QStringList mpvPlaylist() {
        QStringList names;
        // Properties arrive as text. A count that cannot be read becomes 0, so the list comes back
        // empty and a comparison with real files fails.
        const int count = mpv().client().property(QStringLiteral("playlist-count")).value_or("0").toInt();
        // An entry without a readable name is kept as an empty string, so that the entries after
        // it stay at their own index.
        for (int i = 0; i < count; ++i)
            names
                << mpv().client().property(QStringLiteral("playlist/%1/filename").arg(i)).value_or(QString());
        return names;
    }
    // Seconds within the file, not within a clip. An unreadable position gives -1, which is far
    // from the targets used here (against 390 it is off by 391), so polling goes on until a real
    // value appears.
    double mpvTimePos() {
        return mpv().client().property(QStringLiteral("time-pos")).value_or("-1").toDouble();
    }

    // Borrowed from the back-end's own static accessor; the fixture does not delete it.
    MpvAudioBackend* backend = nullptr;
    AudioPlayer player;
};

// The path is passed on as it stands, not as a file URL, so the playlist tests can compare entries
// with the strings generatedTone() returned.
UriAudioSource uri(const QString& path) { return UriAudioSource{path, {}, UriSourceKind::progressive, {}}; }

}  // namespace

TEST_F(MpvPlayerTest, LoadsAWavAndPlaysIt) {
    const QString wav = generatedTone(QStringLiteral("three.wav"), 3.0);
    const Result<std::optional<Micros>> loaded = runTask(player.setAudioSource(uri(wav)));
    ASSERT_TRUE(succeeded(loaded));
    const std::optional<Micros> duration = loaded.value();
    ASSERT_TRUE(duration.has_value());
    // Micros counts microseconds: 3.0 s is 3,000,000, and the tolerance of 20,000 is 20 ms.
    EXPECT_NEAR(duration->count(), 3'000'000, 20'000);
    // Loading alone must not start playback: the stage is ready while playing is still false.
    EXPECT_EQ(player.playerState(), (EngineTransportState{false, EngineTransportStage::ready}));

    ASSERT_TRUE(succeeded(runTask(player.play())));
    // A position past 300 ms shows that playback really advances, which the playing flag alone
    // would not prove.
    ASSERT_TRUE(eventually([&] { return player.position() > 300ms; }));
    EXPECT_TRUE(player.playerState().playing);
    // Asks libmpv itself, so a player that merely believes it is playing would fail here.
    EXPECT_EQ(mpv().client().property(QStringLiteral("pause")), QStringLiteral("no"));
}

TEST_F(MpvPlayerTest, ClipPositionsAreRelativeToTheClipStart) {
    const QString flac = generatedTone(QStringLiteral("long.flac"), 420.0);
    // The clip covers seconds 300 to 400 of a 420 s file, so neither of its ends coincides with an
    // end of the file.
    ClippingAudioSource clip{uri(flac), 300s, 400s, {}};
    const Result<std::optional<Micros>> loaded = runTask(player.setAudioSource(clip));
    ASSERT_TRUE(succeeded(loaded));
    ASSERT_TRUE(loaded.value().has_value());
    EXPECT_EQ(*loaded.value(), 100s);  // clip end minus clip start

    ASSERT_TRUE(succeeded(runTask(player.seek(90s))));
    // 90 s into the clip is 300 + 90 = 390 s in the file. The player was never started, so the
    // position rests at the target and the narrow tolerance holds however long the polling takes.
    ASSERT_TRUE(eventually([&] { return std::abs(mpvTimePos() - 390.0) < 0.05; })) << mpvTimePos();
    // The way back: the player has to take the clip start off again, 390 - 300 = 90 s.
    EXPECT_TRUE(eventually([&] { return std::chrono::abs(player.position() - 90s) < 50ms; }))
        << player.position().count();
}

TEST_F(MpvPlayerTest, InitialPositionOfAClipIsSoughtOnceTheLengthIsKnown) {
    const QString flac = generatedTone(QStringLiteral("long.flac"), 420.0);
    // The second argument is the initial position, counted from the clip start: 300 + 10 = 310 s
    // in the file.
    ASSERT_TRUE(succeeded(
        runTask(player.setAudioSource(ClippingAudioSource{uri(flac), 300s, std::nullopt, {}}, 10s))));
    ASSERT_TRUE(eventually([&] { return std::abs(mpvTimePos() - 310.0) < 0.05; })) << mpvTimePos();
    // 420 - 300 = 120 s. The initial position of 10 s does not shorten the duration.
    EXPECT_EQ(player.duration(), 120s);  // no clip end: the file's length minus the start
}

TEST_F(MpvPlayerTest, ASeekNamingTheCurrentEntryOnlySeeks) {
    const QString wav = generatedTone(QStringLiteral("three.wav"), 3.0);
    ASSERT_TRUE(succeeded(runTask(player.setAudioSource(ConcatenatingAudioSource{{uri(wav)}}))));
    // libmpv restarts a file whose own playlist position is written back, and refuses a seek
    // while it opens it again.
    for (const Micros position : {Micros(1s), Micros(2s), Micros(500ms)}) {
        // Index 0 is already current, so this has to act as a plain seek. The next seek follows as
        // soon as the position is right, and would be refused if the file were being opened again.
        ASSERT_TRUE(succeeded(runTask(player.seek(position, 0))));
        // Micros to seconds: 500 ms is 500,000 / 1e6 = 0.5. The last target lies before the one
        // preceding it, so a backward seek is covered too.
        EXPECT_TRUE(eventually([&] { return std::abs(mpvTimePos() - position.count() / 1e6) < 0.05; }))
            << mpvTimePos();
    }
}

TEST_F(MpvPlayerTest, AJumpToAnotherEntryIsCurrentBeforeLibmpvReportsIt) {
    const QString a = generatedTone(QStringLiteral("a.wav"), 2.0),
                  b = generatedTone(QStringLiteral("b.wav"), 2.0);
    ASSERT_TRUE(succeeded(runTask(player.setAudioSource(ConcatenatingAudioSource{{uri(a), uri(b)}}))));
    // Started, not yet awaited: no event of libmpv's has been delivered.
    QCoro::Task<Result<void>> seeking = player.seek(Micros{0}, 1);
    // A QCoro task runs at once up to its first suspension, so the new index must be set in that
    // first stretch. Setting it after a suspension would leave the old entry showing here.
    EXPECT_EQ(player.currentIndex(), 1);
    // A task can be moved but not copied, and the seek has to finish before the test ends.
    ASSERT_TRUE(succeeded(runTask(std::move(seeking))));
    EXPECT_EQ(player.currentIndex(), 1);
    // The client's own index follows libmpv's report, which arrives through events, so it is
    // polled instead of read once.
    EXPECT_TRUE(eventually([&] { return mpv().client().index() == 1; }));
}

TEST_F(MpvPlayerTest, InsertingTwoAtOneKeepsTheirOrder) {
    const QString a = generatedTone(QStringLiteral("a.wav"), 2.0),
                  b = generatedTone(QStringLiteral("b.wav"), 2.0),
                  c = generatedTone(QStringLiteral("c.wav"), 2.0),
                  x = generatedTone(QStringLiteral("x.wav"), 2.0),
                  y = generatedTone(QStringLiteral("y.wav"), 2.0);
    ASSERT_TRUE(
        succeeded(runTask(player.setAudioSource(ConcatenatingAudioSource{{uri(a), uri(b), uri(c)}}))));
    // Inserting one after the other at a fixed index 1 would give a, y, x, b, c. The index has to
    // advance with each new entry.
    ASSERT_TRUE(succeeded(runTask(player.insertEntries(1, {uri(x), uri(y)}))));
    EXPECT_EQ(playlistUris(), (QStringList{a, x, y, b, c}));
    EXPECT_EQ(mpvPlaylist(), (QStringList{a, x, y, b, c}));
}

TEST_F(MpvPlayerTest, MovesLandWhereTheQueueExpects) {
    QStringList files;
    for (const char* name : {"m0.wav", "m1.wav", "m2.wav", "m3.wav"})
        files << generatedTone(QString::fromLatin1(name), 2.0);
    ASSERT_TRUE(succeeded(runTask(player.setAudioSource(
        ConcatenatingAudioSource{{uri(files[0]), uri(files[1]), uri(files[2]), uri(files[3])}}))));
    // The player's target is the index after the move: m0 ends at 2, giving m1, m2, m0, m3. libmpv
    // instead names the entry to insert before, counted while the moved one is still in place, so
    // a move towards the end needs one more.
    ASSERT_TRUE(succeeded(runTask(player.moveEntry(0, 2))));  // libmpv: from 0 to 3
    EXPECT_EQ(mpvPlaylist(), (QStringList{files[1], files[2], files[0], files[3]}));
    // Towards the front nothing before the target shifts, so the index is passed on unchanged: m3
    // goes in front of m2.
    ASSERT_TRUE(succeeded(runTask(player.moveEntry(3, 1))));  // libmpv: from 3 to 1
    EXPECT_EQ(mpvPlaylist(), (QStringList{files[1], files[3], files[2], files[0]}));
    EXPECT_EQ(playlistUris(), mpvPlaylist());
}

TEST_F(MpvPlayerTest, EndOfTheLastEntryCompletes) {
    const QString one = generatedTone(QStringLiteral("short1.wav"), 0.6),
                  two = generatedTone(QStringLiteral("short2.wav"), 0.6);
    ASSERT_TRUE(succeeded(runTask(player.setAudioSource(ConcatenatingAudioSource{{uri(one), uri(two)}}))));
    ASSERT_TRUE(succeeded(runTask(player.play())));
    ASSERT_TRUE(eventually([&] { return player.playerState().stage == EngineTransportStage::completed; }));
    // Completion may be reported only after the second entry. A player that completed at the end
    // of the first would still show index 0.
    EXPECT_EQ(player.currentIndex(), 1);
}

TEST_F(MpvPlayerTest, AQueueStartedAgainAfterItsEndIsNoLongerCompleteAndPlays) {
    const QString one = generatedTone(QStringLiteral("again1.wav"), 1.0),
                  two = generatedTone(QStringLiteral("again2.wav"), 1.0);
    // The index is 0 in both cases; what differs is whether the queue's last entry, where playback
    // ended, is also its first.
    struct Case {
        ConcatenatingAudioSource queue;
        int firstEntry;
    };
    // Played again from its first entry: a jump back, or within the one entry a seek back.
    for (const Case& c : {Case{{{uri(one), uri(two)}}, 0}, Case{{{uri(two)}}, 0}}) {
        ASSERT_TRUE(succeeded(runTask(player.setAudioSource(c.queue))));
        ASSERT_TRUE(succeeded(runTask(player.play())));
        ASSERT_TRUE(eventually([&] { return player.playerState().stage == EngineTransportStage::completed; }));
        ASSERT_TRUE(succeeded(runTask(player.seek(Micros{0}, c.firstEntry))));
        // The seek on its own has to clear the completed stage, before play is called again.
        EXPECT_NE(player.playerState().stage, EngineTransportStage::completed);
        ASSERT_TRUE(succeeded(runTask(player.play())));
        // The entries last 1.0 s, which leaves the polling a window of about 700 ms on the first
        // one before the queue moves on or ends.
        EXPECT_TRUE(eventually([&] { return player.currentIndex() == 0 && player.position() > 300ms; }))
            << player.currentIndex().value_or(-1) << " " << player.position().count();
        // The second pass must complete as well, so the end is still noticed after a restart.
        EXPECT_TRUE(eventually([&] { return player.playerState().stage == EngineTransportStage::completed; }));
    }
}

TEST_F(MpvPlayerTest, WithLoopAllTheEndDoesNotComplete) {
    const QString one = generatedTone(QStringLiteral("loop.wav"), 1.5);
    // Set before the load, so the mode has to carry over to a queue that does not exist yet.
    ASSERT_TRUE(succeeded(runTask(player.setLoopMode(LoopMode::all))));
    ASSERT_TRUE(succeeded(runTask(player.setAudioSource(ConcatenatingAudioSource{{uri(one)}}))));
    ASSERT_TRUE(succeeded(runTask(player.play())));
    // A second pass over the one entry: the position falls back by more than half a second.
    Micros highest{0};
    // The highest position seen is kept and compared with the present one. With 1.4 s seen and 0.1
    // s after the wrap the fall is 1.3 s, which passes; while the file simply plays on, the
    // difference stays at 0.
    ASSERT_TRUE(eventually([&] {
        highest = std::max(highest, player.position());
        return highest - player.position() > 500ms;
    })) << highest.count()
        << " " << player.position().count();
    EXPECT_NE(player.playerState().stage, EngineTransportStage::completed);
}

TEST_F(MpvPlayerTest, AFileThatFailsToOpenEndsItsLoadWithTheFailure) {
    const QString missing = QDir::temp().filePath(QStringLiteral("torvelina-no-such-file.flac"));
    std::optional<Error> reported;
    // Subscribed before the load starts, so an error raised during the load is caught. The
    // callback writes to a local by reference, which is why that local is declared first.
    const auto subscription = player.errorStream().listen([&](const Error& error) { reported = error; });
    const Result<std::optional<Micros>> loaded = runTask(player.setAudioSource(uri(missing)));
    ASSERT_FALSE(loaded.ok()) << "the load succeeded";
    EXPECT_EQ(audioPlayerErrorKind(loaded.error()), AudioPlayerErrorKind::playbackFailure);
    EXPECT_EQ(loaded.errorMessage(), ("Failed to open " + missing + ".").toStdString());
    // The failure travels two ways, as the load's result and over the error stream, and both must
    // carry the same error.
    EXPECT_EQ(reported, loaded.error());
    EXPECT_EQ(player.playerState().stage, EngineTransportStage::idle);
}

// The app jumps to an entry that cannot open. Events are read late (a busy main thread), so
// libmpv's own report of the position has already moved past it: the failure is still the
// current entry's, for the app to step on, not a skip libmpv made on its own.
TEST_F(MpvPlayerTest, AnEntryJumpedToThatFailsIsTheCurrentEntrysFailureEvenWhenItsPositionIsReportedLate) {
    const QString a = generatedTone(QStringLiteral("a.wav"), 2.0),
                  c = generatedTone(QStringLiteral("c.wav"), 2.0);
    const QString broken = QDir(QFileInfo(a).path()).filePath(QStringLiteral("broken.flac"));
    QFile noise(broken);
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    // A fixed formula, so the file is the same in every run: i = 0 gives 13, i = 1 gives 7932 %
    // 251 = 151. The file exists and is readable but holds no FLAC stream, unlike the missing file
    // of the test before.
    for (int i = 0; i < 16384; ++i) noise.putChar(char((i * 7919 + 13) % 251));
    noise.close();
    std::vector<Error> reported;
    const auto subscription =
        player.errorStream().listen([&](const Error& error) { reported.push_back(error); });
    ASSERT_TRUE(
        succeeded(runTask(player.setAudioSource(ConcatenatingAudioSource{{uri(a), uri(broken), uri(c)}}))));
    // The jump itself succeeds; the failure to open arrives later, over the error stream.
    ASSERT_TRUE(succeeded(runTask(player.seek(Micros{0}, 1))));
    std::this_thread::sleep_for(500ms);  // libmpv fails the entry and moves on before anything is read
    ASSERT_TRUE(eventually([&] { return !reported.empty(); }));
    EXPECT_EQ(audioPlayerErrorKind(reported.front()), AudioPlayerErrorKind::playbackFailure);
    // The message must name the broken entry, not the one libmpv has moved on to.
    EXPECT_EQ(reported.front().message, ("Failed to open " + broken + ".").toStdString());
}

TEST_F(MpvPlayerTest, ANewerLoadSupersedesTheRunningOne) {
    const QString wav = generatedTone(QStringLiteral("three.wav"), 3.0);
    // Started but not awaited, so this load is still running when the second one begins.
    auto first = player.setAudioSource(uri(wav));
    const auto second = runTask(player.setAudioSource(uri(wav)));
    ASSERT_TRUE(succeeded(second));
    EXPECT_TRUE(second.value().has_value());
    // The overtaken task must still finish, with an error of its own, or whoever awaits it would
    // wait forever.
    const auto overtaken = runTask(std::move(first));
    ASSERT_FALSE(overtaken.ok());
    EXPECT_TRUE(isSupersededLoad(overtaken.error()));
}

TEST_F(MpvPlayerTest, UnsupportedSourceKindsAreRefused) {
    // The refusal comes back as a failed result whose message names the source type.
    const auto refused = runTask(player.setAudioSource(SilenceAudioSource{1s}));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(audioPlayerErrorKind(refused.error()), AudioPlayerErrorKind::unsupportedOperation);
    EXPECT_EQ(refused.errorMessage(), "SilenceAudioSource is currently not supported");
}

}  // namespace torvelina::audio
