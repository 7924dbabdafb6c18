#pragma once
// `playerProvider`: the player notifier every screen reads and calls, over the audio engine, the
// preferences and the track box of their providers; the side settings are read live.

#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/player/data/datasources/audio_engine.h"
#include "app/features/player/presentation/providers/playback_settings_providers.h"
#include "app/features/player/presentation/providers/player_notifier.h"
#include "app/features/windows/audio/windows_audio_engine_providers.h"
#include "platform/state/async_tasks.h"
#include "platform/state/providers.h"

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::player {

using TrackLookup = std::function<std::optional<Track>(const QString& id)>;

// Disposing takes the engine's own asynchronous dispose; the task keeps the engine alive.
inline QCoro::Task<> disposeAudioEngine(std::shared_ptr<AudioEngine> engine) { co_await engine->dispose(); }

// The one engine front over both output paths, over the engine bridge start-up hands over.
inline const Provider<std::shared_ptr<AudioEngine>> audioEngineProvider{
    "audioEngine", [](Ref& ref) {
        auto engine =
            std::make_shared<AudioEngine>(ref.watch(native_audio::windowsAudioEngineBridgeProvider));
        ref.onDispose([engine] { startDetached(disposeAudioEngine(engine), "disposing the audio engine"); });
        return engine;
    }};

// The engine as the player drives it; tests put a double in its place.
inline const Provider<std::shared_ptr<PlayerEngine>> playerEngineProvider{
    "playerEngine", [](Ref& ref) -> std::shared_ptr<PlayerEngine> { return ref.watch(audioEngineProvider); }};

// One record of the track box by id, as a track; the restore reads the saved queue through it.
inline const Provider<TrackLookup> playerTrackLookupProvider{
    "playerTrackLookup", [](Ref& ref) -> TrackLookup {
        return [box = ref.watch(library::trackBoxProvider)](const QString& id) -> std::optional<Track> {
            const auto record = box->get(id);
            if (!record || !*record) return std::nullopt;
            return (*record)->toEntity();
        };
    }};

// The clock of the notifier's fades, debounces and retries; tests hand in a manual one.
inline const Provider<Clock*> playerClockProvider{"playerClock", [](Ref&) { return &Clock::system(); }};

// Optional collaborators; absent until their subsystems provide them.
inline const Provider<std::shared_ptr<PlayerMediaSession>> playerMediaSessionProvider{
    "playerMediaSession", [](Ref&) { return std::shared_ptr<PlayerMediaSession>(); }};
inline const Provider<std::shared_ptr<PlayerRadioAccess>> playerRadioAccessProvider{
    "playerRadioAccess", [](Ref&) { return std::shared_ptr<PlayerRadioAccess>(); }};
inline const Provider<Stream<bool>> alarmRingingProvider{"alarmRinging", [](Ref&) { return Stream<bool>(); }};

// The hearing contour switch as stored; the player sets it.
inline const StateProvider<bool> dirizEraContourEnabledProvider{
    "dirizEraContourEnabled", std::function<std::shared_ptr<StateController<bool>>(Ref&)>([](Ref& ref) {
        const auto stored =
            ref.watch(sharedPreferencesProvider)->getBool(HearingContourSwitch::kPreferenceKey);
        return std::make_shared<StateController<bool>>(stored.value_or(false));
    })};

inline const NotifierProvider<PlayerNotifier> playerProvider{
    "player", [](Ref& ref) {
        PlayerNotifierDependencies deps;
        deps.engine = ref.watch(playerEngineProvider);
        deps.preferences = ref.watch(sharedPreferencesProvider);
        deps.clock = ref.watch(playerClockProvider);
        deps.trackById = ref.watch(playerTrackLookupProvider);
        deps.mediaSession = ref.watch(playerMediaSessionProvider);
        deps.radio = ref.watch(playerRadioAccessProvider);
        deps.alarmRinging = ref.watch(alarmRingingProvider);
        ProviderContainer* container = &ref.container();
        deps.crossfadeSeconds = [container] { return container->read(crossfadeProvider).seconds; };
        deps.stopAfterCurrent = [container] { return container->read(stopAfterCurrentProvider); };
        deps.setStopAfterCurrent = [container](bool on) {
            container->notifier(stopAfterCurrentProvider).set(on);
        };
        deps.shuffleMode = [container] { return container->read(shuffleModeProvider); };
        deps.publishContourEnabled = [container](bool on) {
            container->notifier(dirizEraContourEnabledProvider).set(on);
        };
        return PlayerNotifier::create(std::move(deps));
    }};

}  // namespace torvelina::player
