// The player as the root view brings it into being, from its providers: it exists from the first
// build, its transport goes through the use cases, a ringing alarm pauses it and lets it go on,
// the hearing contour goes through the equalizer service, and the loudness follow-up sends the
// current track's gain over the engine channel.

#include "app/app/torvelina_audio_app.h"
#include "app/core/navigation/desktop_section.h"
#include "app/core/navigation/navigation_index.h"
#include "app/core/services/alarm_ringing_service.h"
#include "app/core/services/media_session_service.h"
#include "app/core/storage/app_directories_provider.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/alarm/presentation/providers/alarm_box_provider.h"
#include "app/features/alarm/presentation/providers/foreground_alarm_service_provider.h"
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"
#include "app/features/output/presentation/providers/bit_perfect_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "playback/fake_audio_platform.h"
#include "playback/fake_engine_channel.h"
#include "playback/native_state_maps.h"
#include "player_notifier_fixture.h"
#include "support/quiet_alarm_service.h"
#include "tests/app/support/box_test_support.h"

namespace player_testing {
namespace {

using playback_test::FakeEngineChannel;
using testing_support::runTask;

// One pass may not be enough, because handling an event can post further ones, such as a provider
// update followed by a repaint. The passes do not wait for timers that are due later.
void settleRootView() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

class RunningPlayerWiringTest : public ::testing::Test {
protected:
    // The adapters are registered before the boxes that hold their models are opened. The boxes
    // are opened here because makeRoot fetches them by name without opening them.
    void SetUp() override {
        torvelina::testing::registerApplicationAdapters(*records);
        ASSERT_TRUE(records->openBox("tracks").ok());
        ASSERT_TRUE(records->openBox("hearing_profiles").ok());
        ASSERT_TRUE(records->openBox("playlists").ok());
        ASSERT_TRUE(records->openBox("alarms").ok());
        // These engine methods are called while the root view is built or the track changes, so
        // their answers have to be in place before makeRoot runs.
        for (const char* method : {"setTrackGain", "setBitPerfect"})
            host.answer(method, playback_test::validStateMap());
        host.answer("listOutputDevices", toolkit::EncodableList{});
    }
    // The root view is a local of the test body and is gone by now; events it left behind are
    // delivered while the stores and the messenger still exist.
    void TearDown() override { settleRootView(); }
    enum class Home { bare, desktop };
    // Builds the root view on real providers, replacing the ones that would reach storage, the
    // engine or the alarm service. Preferences and boxes are shared with the fixture, so a test
    // can fill them beforehand and inspect them afterwards.
    std::unique_ptr<TorvelinaAudioApp> makeRoot(std::vector<Override> extra = {}, Home home = Home::bare) {
        std::vector<Override> overrides{
            sharedPreferencesProvider.overrideWithValue(preferences),
            library::recordStoreProvider.overrideWithValue(records),
            library::trackBoxProvider.overrideWithValue(
                std::make_shared<store::Box<library::TrackModel>>(records->box("tracks"))),
            library::playlistBoxProvider.overrideWithValue(
                std::make_shared<store::Box<library::PlaylistModel>>(records->box("playlists"))),
            appDirectoriesProvider.overrideWithValue(
                AppDirectories{dir.filePath("support"), dir.filePath("documents")}),
            audio_dna::hearingProfileBoxProvider.overrideWithValue(
                std::make_shared<store::Box<audio_dna::HearingProfileModel>>(
                    records->box("hearing_profiles"))),
            native_audio::audioEngineBridgeProvider.overrideWithValue(
                std::make_shared<const native_audio::AudioEngineBridge>(messenger)),
            playerEngineProvider.overrideWithValue(std::shared_ptr<PlayerEngine>(engine)),
            alarm::alarmBoxProvider.overrideWithValue(
                std::make_shared<store::Box<alarm::AlarmModel>>(records->box("alarms"))),
            alarm::foregroundAlarmServiceProvider.overrideWithValue(testing_support::quietAlarmService()),
        };
        // Extras follow the defaults. The player repository, which one test passes here, is not in
        // the list above, so no provider is overridden twice.
        for (Override& o : extra) overrides.push_back(std::move(o));
        RootViewOptions options;
        // A fixed locale keeps the machine's own language out of the result.
        options.systemLocales = QStringList{QStringLiteral("en")};
        // The bare home is an empty widget, enough for tests of providers. With desktop the
        // builder stays unset and the app makes its own home, which the section test needs.
        if (home == Home::bare) options.buildHome = [] { return new QWidget; };
        return std::make_unique<TorvelinaAudioApp>(std::make_shared<ProviderContainer>(std::move(overrides)),
                                                   std::move(options));
    }
    PlayerNotifier& player(TorvelinaAudioApp& app) { return app.container().notifier(playerProvider); }
    // Gives the gains in the order they were sent. Each setTrackGain call must carry a double
    // under gainDb, since the value is read without a check.
    std::vector<double> gainsSent() const {
        std::vector<double> gains;
        for (const auto& call : host.calls)
            if (call.method == "setTrackGain")
                gains.push_back(*call.arguments.map()->find("gainDb")->getIf<double>());
        return gains;
    }

    // The folder is declared first because the preferences and the records take their paths from
    // it, and the messenger precedes the channel that is bound to it. Destruction runs the other
    // way, so the folder is removed last.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences = PreferencesStore::load(dir.filePath("prefs.json"));
    std::shared_ptr<store::RecordStore> records = std::make_shared<store::RecordStore>(dir.filePath("boxes"));
    toolkit::BinaryMessenger messenger;
    FakeEngineChannel host{messenger};
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
};

TEST_F(RunningPlayerWiringTest, ThePlayerAndTheLongLivedServicesComeWithTheRootView) {
    auto app = makeRoot();
    ProviderContainer& c = app->container();
    // Asked before the test itself reaches for the player, so these providers can only have been
    // brought up by the root view.
    EXPECT_TRUE(c.exists(playerProvider));
    EXPECT_TRUE(c.exists(bitPerfectProvider));
    EXPECT_TRUE(c.exists(library::loudnessAlignmentProvider));
    EXPECT_TRUE(c.exists(audioVisualizerProvider));
    EXPECT_EQ(c.read(applicationCloserProvider)->root(), app.get());
    // The saved state must be restored before the calls are examined; otherwise a gain sent at the
    // end of the restore would be missed.
    runTask(player(*app).restored());
    settleRootView();
    // The saved output went to the engine; no gain is sent for the state found at the first build.
    EXPECT_EQ(host.methods().front(), "setBitPerfect");
    EXPECT_TRUE(gainsSent().empty());
}

TEST_F(RunningPlayerWiringTest, TheEngineKnowsWhenTheWindowIsMinimisedOrHidden) {
    auto app = makeRoot();
    const std::shared_ptr<AudioEngine> audio = app->container().read(audioEngineProvider);
    ASSERT_NE(audio, nullptr);
    // Coming back is tested from both the minimised and the hidden state, so a flag that turns off
    // but not on again fails.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"shown", [&] { app->show(); }},         {"minimised", [&] { app->showMinimized(); }},
        {"shown", [&] { app->showNormal(); }},   {"hidden", [&] { app->hide(); }},
        {"shown", [&] { app->show(); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        settleRootView();
        // The step's name doubles as the expectation: true for shown, false for minimised and
        // hidden.
        EXPECT_EQ(audio->interfaceShown(), std::string(name) == "shown") << name;
    }
}

TEST_F(RunningPlayerWiringTest, TheEngineKnowsWhetherTheShownSectionFollowsItsTelemetry) {
    // The bare home has no sections to follow, so this test needs the desktop one.
    auto app = makeRoot({}, Home::desktop);
    const std::shared_ptr<AudioEngine> audio = app->container().read(audioEngineProvider);
    ASSERT_NE(audio, nullptr);
    app->resize(1000, 700);  // no side pane
    app->show();
    settleRootView();
    using torvelina::DesktopSection;
    // Sections without and with telemetry alternate, so from the second step on the flag has to
    // flip each time and a value left from the section before is noticed.
    const std::pair<DesktopSection, bool> sections[] = {
        {DesktopSection::library, false},  {DesktopSection::player, true}, {DesktopSection::about, false},
        {DesktopSection::equalizer, true}, {DesktopSection::alarm, false}, {DesktopSection::settings, true},
    };
    for (const auto& [section, telemetry] : sections) {
        // The section is changed through the navigation provider, the state the view listens to,
        // and the engine learns of it once the events have settled.
        app->container()
            .notifier(torvelina::navigationIndexProvider)
            .set(torvelina::navigationIndexOf(section));
        settleRootView();
        EXPECT_EQ(audio->telemetryShown(), telemetry) << torvelina::desktopSectionName(section).toStdString();
    }
}

TEST_F(RunningPlayerWiringTest, TheLoudnessFollowUpSendsEachNewTracksGain) {
    // The switch and the measurement are stored before the root view is built, so the follow-up
    // finds both when it starts.
    preferences->setBool(prefs::loudnessAlignEnabled.key(), true);
    auto loudness = records->openBox("track_loudness");
    ASSERT_TRUE(loudness.ok());
    // The measurement is keyed by the file path of t1. No entry is made for t0, which stands for a
    // track that has not been measured.
    ASSERT_TRUE(store::Box<double>(loudness.value())
                    .put(store::BoxKey(QStringLiteral("/music/t1.flac")), -20.0)
                    .ok());
    auto app = makeRoot();
    runTask(player(*app).setPlaylist(makeTracks(2), 0));
    runTask(player(*app).next());
    engine->finishItem();
    runTask(player(*app).setPlaylist({}));
    settleRootView();
    // t0 unmeasured, t1 at -20 LUFS (streaming target -14), then no track.
    EXPECT_EQ(gainsSent(), (std::vector<double>{0.0, 6.0, 0.0}));
}

// Notes which transport calls arrive and reports success without touching an engine. The seek
// position and the volume are not kept, so a test can check the calls and their order but not
// their values.
class RecordingPlayerRepository : public PlayerRepository {
public:
    QCoro::Task<torvelina::Result<void>> resume() override {
        calls << QStringLiteral("resume");
        co_return {};
    }
    QCoro::Task<torvelina::Result<void>> pause() override {
        calls << QStringLiteral("pause");
        co_return {};
    }
    QCoro::Task<torvelina::Result<void>> seekTo(std::chrono::microseconds) override {
        calls << QStringLiteral("seek");
        co_return {};
    }
    QCoro::Task<torvelina::Result<void>> setVolume(double) override {
        calls << QStringLiteral("volume");
        co_return {};
    }
    QStringList calls;
};

TEST_F(RunningPlayerWiringTest, TheTransportGoesThroughTheUseCasesOfThePlayerRepository) {
    auto repository = std::make_shared<RecordingPlayerRepository>();
    auto app =
        makeRoot({playerRepositoryProvider.overrideWithValue(std::shared_ptr<PlayerRepository>(repository))});
    PlayerNotifier& notifier = player(*app);
    // Starting the playlist leaves no resume in the recorded calls: the expected list below begins
    // with pause.
    runTask(notifier.setPlaylist(makeTracks(1)));
    runTask(notifier.pause());
    runTask(notifier.resume());
    EXPECT_TRUE(runTask(notifier.seekTo(std::chrono::seconds(3))).ok());
    EXPECT_TRUE(runTask(notifier.setVolume(0.5)).ok());
    EXPECT_EQ(repository->calls, (QStringList{"pause", "resume", "seek", "volume"}));
}

TEST_F(RunningPlayerWiringTest, ARingingAlarmPausesThePlayerAndItsEndLetsItPlayOn) {
    auto app = makeRoot();
    runTask(player(*app).setPlaylist(makeTracks(1)));
    // Without a playing engine the pause below would prove nothing, and the alarm's end would have
    // nothing to resume.
    ASSERT_TRUE(engine->playing);
    // The alarm is raised through static calls and not through the app's container. The dismiss
    // further down is therefore also what keeps it from ringing on into later tests.
    alarm::AlarmRingingService::show({1, QDateTime::currentDateTime(), QStringLiteral("Wake")});
    settleRootView();
    EXPECT_FALSE(engine->playing);
    alarm::AlarmRingingService::dismiss();
    settleRootView();
    EXPECT_TRUE(engine->playing);
}

TEST_F(RunningPlayerWiringTest, TheHearingContourGoesThroughTheEqualizerService) {
    auto app = makeRoot();
    runTask(player(*app).setPlaylist(makeTracks(1)));
    // Drops the calls made while loading, so that what is found below comes from switching the
    // contour.
    engine->calls.clear();
    // Nothing stored: switching on sends no bands (it clears them).
    runTask(player(*app).setDirizEraContourEnabled(true));
    settleRootView();
    EXPECT_TRUE(engine->calls.contains("hearing bands cleared")) << engine->calls.join(", ").toStdString();
    // The digit in the pattern matches a band count such as "hearing bands 2" but not "hearing
    // bands cleared".
    EXPECT_TRUE(engine->calls.filter(QRegularExpression("hearing bands \\d")).isEmpty());

    // One pair for each ear, at 1000 and at 4000, which the engine is expected to receive as 2
    // bands. The frequency is stored as an integer and the correction as a double.
    auto profile = std::make_shared<audio_dna::HearingProfileModel>();
    profile->leftFix = {{store::RecordValue(std::int64_t(1000)), store::RecordValue(2.0)}};
    profile->rightFix = {{store::RecordValue(std::int64_t(4000)), store::RecordValue(1.0)}};
    // The profile is written straight to the box, past the player, so the player has to be told to
    // reload it.
    ASSERT_TRUE(store::Box<audio_dna::HearingProfileModel>(records->box("hearing_profiles"))
                    .put(store::BoxKey(QStringLiteral("sound_profile_v2")), profile)
                    .ok());
    // The contour is on and a track plays: the new profile reaches it without switching.
    engine->calls.clear();
    runTask(player(*app).reloadDirizEraProfile());
    settleRootView();
    EXPECT_TRUE(engine->calls.contains("hearing bands 2")) << engine->calls.join(", ").toStdString();
    // Cleared once more so that the bands found next come from the switch and not from the reload.
    // Switching on a contour that is already on is expected to send them again.
    engine->calls.clear();
    runTask(player(*app).setDirizEraContourEnabled(true));
    settleRootView();
    EXPECT_TRUE(engine->calls.contains("hearing bands 2")) << engine->calls.join(", ").toStdString();
    runTask(player(*app).setDirizEraContourEnabled(false));
    settleRootView();
    // The last call is compared, not just any, because bands sent after the clearing would leave
    // the contour audible.
    EXPECT_EQ(engine->calls.back(), "hearing bands cleared");
    // The stored value is optional, so comparing with false also fails if nothing was saved.
    EXPECT_EQ(preferences->getBool(prefs::audioDnaContourEnabledV1.key()), false);
}

}  // namespace
}  // namespace player_testing
