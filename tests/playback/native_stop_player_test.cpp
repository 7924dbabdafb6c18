// A file playing on the native path whose engine stops it (a network read broke off mid-track)
// reaches the player as a playback error: the player shows it and stops, rather than moving on
// as if the track had ended.

#include "app/core/localization/l10n.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/playback/data/datasources/audio_engine.h"
#include "app/features/playback/presentation/providers/player_notifier.h"

#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "playback/audio_fixtures.h"
#include "playback/fake_audio_platform.h"
#include "playback/fake_engine_channel.h"
#include "playback/native_state_maps.h"
#include "support/drain_events.h"
#include "support/run_task.h"

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::playback;
using testing_support::runTask;

using testing_support::drainEvents;

TEST(NativeStopPlayer, ANetworkReadThatBreaksOffIsShownAndStopsThePlayer) {
    toolkit::BinaryMessenger messenger;
    playback_test::FakeEngineChannel host{messenger};
    playback_test::FakeAudioPlatform platform;
    ManualClock clock;
    // These calls get a playing state at 1000 ms, so loading, starting and seeking look successful
    // to the engine.
    for (const char* method : {"loadDynamicLocal", "playDynamic", "seekDynamic", "configureDynamicDsp"})
        host.answer(method, playback_test::validStateMap(1000, true));
    host.answer("pauseDynamic", playback_test::validStateMap(1000, false));
    host.answer("unloadDynamic", playback_test::validStateMap(0, false));
    host.answer("getDynamicState", playback_test::validStateMap(1100, true));

    // The engine and the notifier are given the same manual clock, so time passes for them just
    // when the test advances it.
    auto engine =
        std::make_shared<AudioEngine>(std::make_shared<native_audio::AudioEngineBridge>(messenger),
                                      std::make_unique<audio::AudioPlayer>("main", &platform), clock);
    native_audio::NativeDspInputs dsp;
    dsp.plan.sampleRate = 48000;
    EXPECT_TRUE(runTask(engine->enableSpectrumAnalyzer(dsp)).ok());  // files play on the native path

    QTemporaryDir dir;
    PlayerNotifierDependencies deps;
    deps.engine = engine;
    deps.preferences = PreferencesStore::load(dir.filePath(QStringLiteral("prefs.json")));
    deps.clock = &clock;
    auto notifier = PlayerNotifier::create(std::move(deps));
    runTask(notifier->restored());

    Track track;
    // The generated file's path serves as the track's id and as its file path.
    track.id = playback_test::generatedTone(QStringLiteral("native_stop.flac"), 1.0);
    track.title = QStringLiteral("tone");
    track.filePath = track.id;
    runTask(notifier->setPlaylist({track}));
    // Five steps of 33 ms, 165 ms in all. Events are drained after each step, so work set off by
    // one tick is done before the next.
    for (int tick = 0; tick < 5; ++tick) {
        clock.advance(33ms);
        drainEvents();
    }
    // The failure is reported in the native state replies, so the file has to be on the native
    // path first, or the rest would prove nothing.
    ASSERT_TRUE(engine->isDynamicEqActive());
    ASSERT_TRUE(notifier->state().isPlaying());

    // Stopped at 1200 of 60000 ms with completed still false, so the reply cannot pass for the end
    // of the track.
    toolkit::EncodableMap broken = playback_test::validStateMap(1200, false);
    broken.set("error", std::string("Network read failed: End of file"));
    host.answer("getDynamicState", broken);
    // A pause made in response to the failure gets the same reply, so it does not bring back a
    // state without the error.
    host.answer("pauseDynamic", broken);
    // 20 x 33 = 660 ms of clock time for the new state to be fetched and to reach the notifier.
    for (int tick = 0; tick < 20; ++tick) {
        clock.advance(33ms);
        drainEvents();
    }
    const AppLocalizations& l10n = L10n::current();
    // The message carries the file name, neither the title "tone" nor the engine's own error text.
    EXPECT_EQ(notifier->state().errorMessage(),
              l10n.errWithDetails(l10n.trackOpenFailed(), QStringLiteral("native_stop.flac")))
        << "a file that looks fine is named without a reason";
    EXPECT_FALSE(notifier->state().isPlaying());

    // The notifier goes before the engine it uses. The last drain runs what is still queued while
    // the clock, messenger and host on the stack are alive.
    notifier->dispose();
    EXPECT_TRUE(runTask(engine->dispose()).ok());
    drainEvents();
}

}  // namespace
