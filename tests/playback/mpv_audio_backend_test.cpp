// The back-end's own additions: player registry errors, the process-wide filter and device, the
// players kept out of filter updates, per-item protocol whitelists and failures after playing.

#include "app/mpv_audio_backend/mpv_audio_backend.h"
#include "app/audio_player/audio_player.h"
#include "app/audio_player/audio_player_errors.h"
#include "app/features/eq/presentation/providers/eq_program_outputs.h"

#include <gtest/gtest.h>

#include "playback/audio_fixtures.h"
#include "support/run_task.h"
#include "support/succeeded.h"

namespace torvelina::mpv {
namespace {

using namespace std::chrono_literals;
using namespace torvelina::audio;
using playback_test::eventually;
using playback_test::generatedTone;
using testing_support::runTask;
using testing_support::succeeded;

// Runs each test against the one process-wide back-end. Its filter, device and exemption settings
// are static and outlive a test, so `TearDown` has to put them back or the next test starts with
// them.
class MpvAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the back-end is initialised and players are made. The `null` output needs no
        // sound device yet keeps time, so positions still advance.
        MpvAudioBackend::audioOutputDriver = QStringLiteral("null");
        backend = MpvAudioBackend::ensureInitialized().value();
    }
    void TearDown() override {
        // Players go first, so the resets below have none left to update. A slot left at 1 would
        // exempt the first player of the next test.
        runTask(backend->disposeAllPlayers());
        MpvAudioBackend::unfilteredPlayerSlots = 0;
        MpvAudioBackend::unfilteredPlayerIdsAlways.clear();
        EXPECT_TRUE(succeeded(runTask(MpvAudioBackend::setAudioFilter(QString(), 0.0))));
        runTask(MpvAudioBackend::setAudioDevice(QString()));
    }
    QString property(const QString& id, const char* name) {
        return backend->player(id)
            ->client()
            .property(QString::fromLatin1(name))
            .value_or(QStringLiteral("<none>"));
    }
    // The chain of "lavfi-volume=volume=0.5" at -6.5 dB as libmpv reads it back: the gain is
    // libmpv's "volume-gain" where it has one, else the chain's last filter.
    QString filteredChain(const QString& id) {
        // libmpv quotes a value as %length%text, so `%3%0.5` is the three characters "0.5".
        const QString chain = QStringLiteral("lavfi-volume=volume=%3%0.5");
        if (property(id, "volume-gain") != QStringLiteral("<none>")) return chain;
        // The quoted text `volume=volume=-6.5dB` is 20 characters long: 7 + 7 + 6.
        return chain + QStringLiteral(",lavfi=graph=%20%volume=volume=-6.5dB");
    }
    // The refusal's text, when the back-end refused as the platform.
    template <class T>
    std::string platformMessage(QCoro::Task<Result<T>> task) {
        const Result<T> outcome = runTask(std::move(task));
        if (outcome.ok()) return "no error";
        if (audioPlayerErrorKind(outcome.error()) != AudioPlayerErrorKind::platform) return "another error";
        return outcome.errorMessage();
    }

    MpvAudioBackend* backend = nullptr;
};

// Drops the player pointer so that creating and disposing have the same result type and go through
// the same helpers; a refusal is passed on as it is.
QCoro::Task<Result<void>> createOnly(MpvAudioBackend* backend, QString id) {
    TORVELINA_CO_TRY(co_await backend->createPlayer(id));
    co_return Result<void>{};
}

}  // namespace

TEST_F(MpvAudioBackendTest, RegistryRefusesDuplicatesAndUnknownIds) {
    ASSERT_TRUE(succeeded(runTask(createOnly(backend, QStringLiteral("p1")))));
    EXPECT_EQ(platformMessage(createOnly(backend, QStringLiteral("p1"))),
              "PlatformException(error, Player p1 already exists!, null)");
    EXPECT_EQ(platformMessage(backend->disposePlayer(QStringLiteral("p2"))),
              "PlatformException(error, Player p2 doesn't exist., null)");
    // The refused second creation left the first player registered, so it can still be disposed
    // of.
    ASSERT_TRUE(succeeded(runTask(backend->disposePlayer(QStringLiteral("p1")))));
    EXPECT_EQ(backend->player(QStringLiteral("p1")), nullptr);
}

TEST_F(MpvAudioBackendTest, FilterGainMustLieWithinItsRange) {
    struct Case {
        double gainDb;
        bool accepted;
    };
    // Both ends of the range, -150 and 0, belong to it, and values just beyond them are refused.
    // NaN compares false with every number, so a check that only looked for "too low" or "too
    // high" would let it through.
    for (const Case& c : {Case{-150.0, true}, Case{0.0, true}, Case{-150.01, false}, Case{0.001, false},
                          Case{std::nan(""), false}, Case{-INFINITY, false}}) {
        bool accepted = true;
        // The same rule shows up in three ways: the back-end's setter throws,
        // `checkAudioFilterGain` returns an error, and the equalizer's wrapper returns that same
        // error as its result.
        try {
            EXPECT_TRUE(
                succeeded(runTask(MpvAudioBackend::setAudioFilter(QStringLiteral(" equalizer "), c.gainDb))));
        } catch (const std::invalid_argument& error) {
            accepted = false;
            EXPECT_NE(std::string(error.what()).find("gainDb"), std::string::npos);
        }
        EXPECT_EQ(accepted, c.accepted) << c.gainDb;
        EXPECT_EQ(MpvAudioBackend::checkAudioFilterGain(c.gainDb).ok(), c.accepted) << c.gainDb;
        if (!c.accepted) {
            // The equalizer's attenuation is computed from a stored curve: refused as a value.
            const torvelina::Result<void> refused = runTask(
                torvelina::MpvEqMediaPlayerFilter().setAudioFilter(QStringLiteral("equalizer"), c.gainDb));
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.errorMessage(), MpvAudioBackend::checkAudioFilterGain(c.gainDb).errorMessage());
        }
    }
    // The refused gains came after 0.0 and changed nothing, so the last accepted pair remains,
    // with the spaces around the name removed.
    EXPECT_EQ(MpvAudioBackend::audioFilter, QStringLiteral("equalizer"));
    EXPECT_EQ(MpvAudioBackend::audioFilterGainDb, 0.0);
}

TEST_F(MpvAudioBackendTest, FilterReachesPlayersButNotTheExemptOne) {
    // The single slot goes to whichever player is created first, so the order of the next two
    // lines decides who is exempt.
    MpvAudioBackend::unfilteredPlayerSlots = 1;
    ASSERT_TRUE(succeeded(runTask(createOnly(backend, QStringLiteral("alarm")))));
    ASSERT_TRUE(succeeded(runTask(createOnly(backend, QStringLiteral("main")))));
    EXPECT_TRUE(backend->isUnfiltered(QStringLiteral("alarm")));
    EXPECT_FALSE(backend->isUnfiltered(QStringLiteral("main")));

    ASSERT_TRUE(
        succeeded(runTask(MpvAudioBackend::setAudioFilter(QStringLiteral("lavfi-volume=volume=0.5"), -6.5))));
    EXPECT_EQ(property(QStringLiteral("main"), "af"), filteredChain(QStringLiteral("main")));
    EXPECT_EQ(property(QStringLiteral("alarm"), "af"), QStringLiteral(""));

    // Created again while no slot is left, the same id is no longer exempt.
    ASSERT_TRUE(succeeded(runTask(backend->disposePlayer(QStringLiteral("alarm")))));
    ASSERT_TRUE(succeeded(runTask(createOnly(backend, QStringLiteral("alarm")))));
    EXPECT_FALSE(backend->isUnfiltered(QStringLiteral("alarm")));
    // The filter was set before this player was created, so a new player takes the current chain
    // without another call to `setAudioFilter`.
    EXPECT_EQ(property(QStringLiteral("alarm"), "af"), filteredChain(QStringLiteral("alarm")));
}

TEST_F(MpvAudioBackendTest, APlayerMarkedUnfilteredNeverTakesTheChainWhoeverLoadsFirst) {
    // No slots are given out here, so the exemption rests on the id alone and not on the order of
    // creation.
    MpvAudioBackend::unfilteredPlayerIdsAlways = {QStringLiteral("alarm")};
    ASSERT_TRUE(
        succeeded(runTask(MpvAudioBackend::setAudioFilter(QStringLiteral("lavfi-volume=volume=0.5"), -6.5))));
    // The music's player is set up first and takes the chain; the alarm's, set up later, does not,
    // neither when it is made nor when it loads a sound.
    AudioPlayer music(QStringLiteral("main"));
    AudioPlayer alarm(QStringLiteral("alarm"));
    const QString wav = generatedTone(QStringLiteral("three.wav"), 3.0);
    ASSERT_TRUE(succeeded(runTask(music.setAudioSource(UriAudioSource{wav, {}, UriSourceKind::progressive, {}}))));
    ASSERT_TRUE(succeeded(runTask(alarm.setAudioSource(UriAudioSource{wav, {}, UriSourceKind::progressive, {}}))));
    EXPECT_TRUE(backend->isUnfiltered(QStringLiteral("alarm")));
    EXPECT_FALSE(backend->isUnfiltered(QStringLiteral("main")));
    EXPECT_EQ(property(QStringLiteral("main"), "af"), filteredChain(QStringLiteral("main")));
    EXPECT_EQ(property(QStringLiteral("alarm"), "af"), QStringLiteral(""));
    // Changing the gain sends an update to players that have already loaded, the third way the
    // chain could reach the alarm after creation and loading.
    ASSERT_TRUE(succeeded(runTask(MpvAudioBackend::setAudioFilter(QStringLiteral("lavfi-volume=volume=0.5"), -3.0))));
    EXPECT_EQ(property(QStringLiteral("alarm"), "af"), QStringLiteral(""));
    EXPECT_TRUE(succeeded(runTask(music.dispose())));
    EXPECT_TRUE(succeeded(runTask(alarm.dispose())));
}

TEST_F(MpvAudioBackendTest, DeviceIsWrittenInAlsaFormOrAuto) {
    ASSERT_TRUE(succeeded(runTask(createOnly(backend, QStringLiteral("p")))));
    // A name of nothing but spaces counts as no device and becomes "auto".
    runTask(MpvAudioBackend::setAudioDevice(QStringLiteral("   ")));
    EXPECT_EQ(property(QStringLiteral("p"), "audio-device"), QStringLiteral("auto"));
    runTask(MpvAudioBackend::setAudioDevice(QStringLiteral(" hw:CARD=PCH,DEV=0 ")));
    // The stored name is trimmed but has no prefix; "alsa/" appears only in the value libmpv
    // holds.
    EXPECT_EQ(MpvAudioBackend::audioDevice, QStringLiteral("hw:CARD=PCH,DEV=0"));
    EXPECT_EQ(property(QStringLiteral("p"), "audio-device"), QStringLiteral("alsa/hw:CARD=PCH,DEV=0"));
}

TEST_F(MpvAudioBackendTest, WebVideoHelperIsOff) {
    ASSERT_TRUE(succeeded(runTask(createOnly(backend, QStringLiteral("p")))));
    EXPECT_EQ(property(QStringLiteral("p"), "ytdl"), QStringLiteral("no"));
}

// Expected lists follow the order of `all`. Local paths get "file" alone, and `C:\` is read as a
// drive, not as a scheme. Remote items get the network protocols without "file", so a playlist
// fetched from a server cannot open files on this machine.
TEST(MpvProtocolWhitelist, ANonLocalItemNeverReachesLocalFiles) {
    const QStringList all = {"udp", "rtp", "tcp", "tls", "data", "file", "http", "https", "crypto"};
    struct Case {
        const char* uri;
        QStringList expected;
    };
    for (const Case& c : {Case{"/music/a.flac", {"file"}}, Case{"file:///music/a.flac", {"file"}},
                          Case{"C:\\music\\a.flac", {"file"}}, Case{"data:audio/wav;base64,AAAA", {"data"}},
                          Case{"https://radio.example/live.m3u8", {"tcp", "tls", "http", "https", "crypto"}},
                          Case{"http://radio.example/a.mp3", {"tcp", "tls", "http", "https", "crypto"}},
                          Case{"rtp://239.0.0.1:5004", {"tcp", "tls", "http", "https", "crypto"}}})
        EXPECT_EQ(protocolWhitelistFor(QString::fromLatin1(c.uri), all), c.expected) << c.uri;

    // The end is a position in the file, not a length: 300 s to 390 s plays 90 seconds. The
    // whitelist contains commas, which also separate the options, so it is quoted by length: 19
    // characters for `protocol_whitelist=` and 27 for the bracketed list make 46. It is given to
    // both the demuxer and the stream layer.
    const QString options =
        loadfileOptionsFor(MpvMediaItem{"https://radio.example/a.mp3", {}, 300s, 390s}, all);
    EXPECT_EQ(options, QStringLiteral("start=300.000000,end=390.000000,"
                                      "demuxer-lavf-o=%46%protocol_whitelist=[tcp,tls,http,https,crypto],"
                                      "stream-lavf-o=%46%protocol_whitelist=[tcp,tls,http,https,crypto]"));
}

TEST_F(MpvAudioBackendTest, AFailureAfterPlayingIsReportedNotJustIdle) {
    const QString wav = generatedTone(QStringLiteral("three.wav"), 3.0);
    AudioPlayer player;
    std::vector<std::string> errors;
    const auto subscription = player.errorStream().listen([&](const Error& error) {
        if (audioPlayerErrorKind(error) == AudioPlayerErrorKind::playbackFailure)
            errors.push_back(error.message);
    });
    ASSERT_TRUE(
        succeeded(runTask(player.setAudioSource(UriAudioSource{wav, {}, UriSourceKind::progressive, {}}))));
    ASSERT_TRUE(succeeded(runTask(player.play())));
    // Waits until the tone is really playing, well before its three seconds are over, so the error
    // below arrives after playback has begun.
    ASSERT_TRUE(eventually([&] { return player.position() > 100ms; }));
    // The error texts are handed straight to the client's handler, so no file has to break during
    // playback.
    const MpvClientHandlers& handlers = backend->player(player.id())->client().handlers();

    handlers.error(QStringLiteral("Failed to open /elsewhere/other.flac."));  // another item's failure
    // A message is matched to the current item by the address in its text; one that names another
    // file leaves the player ready and reports nothing.
    EXPECT_EQ(player.playerState().stage, EngineTransportStage::ready);
    EXPECT_TRUE(errors.empty());

    handlers.error(QStringLiteral("Failed to open ") + wav + QStringLiteral("."));
    EXPECT_EQ(player.playerState().stage, EngineTransportStage::idle);
    // Exactly one error with the whole text. Going idle alone would look like an ordinary stop to
    // a listener.
    EXPECT_EQ(errors, std::vector<std::string>{("Failed to open " + wav + ".").toStdString()});
    EXPECT_TRUE(succeeded(runTask(player.dispose())));
}

}  // namespace torvelina::mpv
