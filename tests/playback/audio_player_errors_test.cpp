// How the player object reports failures: requests a back-end does not handle, a back-end that
// cannot create its player or is missing, and a load overtaken by a newer one, which is no
// failure to report.

#include "app/audio_player/audio_player_errors.h"
#include "app/audio_player/audio_player.h"
#include "app/audio_player/superseded_load_error.h"

#include <gtest/gtest.h>

#include "playback/fake_audio_platform.h"
#include "support/drain_events.h"
#include "support/run_task.h"
#include "support/succeeded.h"

namespace torvelina::audio {
namespace {

using playback_test::FakeAudioPlatform;
using testing_support::runTask;
using testing_support::succeeded;

// Overrides id() and nothing else, so a request sent to it runs the base class's own answer. The
// first test depends on that answer being an ordinary failed Result.
class BarePlayer final : public PlatformPlayer {
public:
    QString id() const override { return QStringLiteral("bare"); }
};

// Creation fails on each call while both disposals succeed, so an error seen by a test comes from
// createPlayer. The counter tells a fresh attempt from a remembered failure.
class RefusingPlatform final : public AudioPlayerPlatform {
public:
    QCoro::Task<Result<PlatformPlayer*>> createPlayer(QString id) override {
        ++creations;
        // The id and the code 7 let the test see that text and code both reach the caller
        // unchanged: player "p" yields {"no player for p", 7}.
        co_return Result<PlatformPlayer*>::failure("no player for " + id.toStdString(), 7);
    }
    QCoro::Task<Result<void>> disposePlayer(QString) override { co_return Result<void>{}; }
    QCoro::Task<> disposeAllPlayers() override { co_return; }
    int creations = 0;
};

UriAudioSource uri(const char* path) { return UriAudioSource{QString::fromLatin1(path), {}, {}, {}}; }

}  // namespace

TEST(AudioPlayerErrors, RequestsABackEndDoesNotHandleFailWithTheirNames) {
    BarePlayer player;
    struct Case {
        Result<void> outcome;
        const char* message;
    };
    // The requests run while the array is being built; the loop below merely compares. The
    // expected text carries the back-end's request name, which can differ from the C++ method:
    // insertEntries answers as concatenatingInsertAll().
    const Case cases[] = {
        {runTask(player.play()), "play() has not been implemented."},
        {runTask(player.seek(Micros{0}, 1)), "seek() has not been implemented."},
        {runTask(player.setShuffleMode(ShuffleMode::all)), "setShuffleMode() has not been implemented."},
        {runTask(player.insertEntries(0, {})), "concatenatingInsertAll() has not been implemented."},
        {runTask(player.moveEntry(0, 1)), "concatenatingMove() has not been implemented."},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.outcome.ok()) << c.message;
        EXPECT_EQ(c.outcome.errorMessage(), c.message);
        EXPECT_EQ(audioPlayerErrorKind(c.outcome.error()), AudioPlayerErrorKind::unimplementedRequest);
    }
    const auto loaded = runTask(player.load(uri("/a.flac"), std::nullopt, std::nullopt));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.errorMessage(), "load() has not been implemented.");
}

TEST(AudioPlayerErrors, ABackEndThatCannotCreateItsPlayerFailsTheLoadAndIsAskedAgainNextTime) {
    RefusingPlatform platform;
    AudioPlayer player("p", &platform);
    // Both loads go through one player. Had the first failure been remembered, the second load
    // would not reach the platform and creations would stay at 1.
    for (const char* path : {"/a.flac", "/b.flac"}) {
        const auto loaded = runTask(player.setAudioSource(uri(path)));
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error(), (Error{"no player for p", 7}));
    }
    EXPECT_EQ(platform.creations, 2);
    EXPECT_EQ(player.platformPlayer(), nullptr);
    // Requests that need no player still succeed.
    EXPECT_TRUE(succeeded(runTask(player.play())));
}

TEST(AudioPlayerErrors, WithoutABackEndALoadFailsAndNothingElseDoes) {
    // The registration outlives the test, so the previous platform is put back right after the
    // load. An ASSERT leaves the test at once; restoring after one could leave later tests with no
    // platform.
    AudioPlayerPlatform* const registered = registeredAudioPlayerPlatform();
    registerAudioPlayerPlatform(nullptr);
    AudioPlayer player;
    const auto loaded = runTask(player.setAudioSource(uri("/a.flac")));
    registerAudioPlayerPlatform(registered);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(audioPlayerErrorKind(loaded.error()), AudioPlayerErrorKind::noPlatform);
    EXPECT_EQ(loaded.errorMessage(), "AudioPlayer: no audio player platform is registered");
    EXPECT_TRUE(succeeded(runTask(player.dispose())));
}

TEST(AudioPlayerErrors, AnOvertakenLoadIsSupersededAndNeverReported) {
    FakeAudioPlatform platform;
    AudioPlayer player("p", &platform);
    // holdLoads is set through platform.last, so a back-end player has to exist before the load
    // that is to be held.
    ASSERT_TRUE(succeeded(runTask(player.setAudioSource(uri("/warm-up.flac")))));
    std::vector<Error> reported;
    const auto subscription =
        player.errorStream().listen([&](const Error& error) { reported.push_back(error); });
    platform.last->holdLoads = true;
    auto first = player.setAudioSource(uri("/a.flac"));
    // Gives the first load the chance to reach the back-end and stop there; overtaking it any
    // earlier would test a different case.
    testing_support::drainEvents();
    ASSERT_TRUE(platform.last->pendingLoad.has_value());
    // Taken before the second load goes through the same fake, so that complete() below ends the
    // first load.
    Completer<> heldFirst = *platform.last->pendingLoad;
    // runTask waits for the second load, which would never end if it were held too.
    platform.last->holdLoads = false;
    const auto second = runTask(player.setAudioSource(uri("/b.flac")));
    // The first load's back-end answer arrives last and is a success, so its failure can only come
    // from having been overtaken.
    heldFirst.complete();
    const auto firstOutcome = runTask(std::move(first));

    EXPECT_TRUE(succeeded(second));
    ASSERT_FALSE(firstOutcome.ok());
    EXPECT_TRUE(isSupersededLoad(firstOutcome.error()));
    EXPECT_EQ(firstOutcome.errorMessage(), "Loading interrupted");
    EXPECT_TRUE(reported.empty());

    // A failure of the current item still is.
    platform.last->fail("Failed to open /b.flac.");
    // A count of one also shows that the overtaken load did not reach the stream late.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().message, "Failed to open /b.flac.");
}

}  // namespace torvelina::audio
