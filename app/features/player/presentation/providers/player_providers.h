#pragma once
// `playerProvider`: the player notifier every screen reads and calls. The audio engine and the
// track look-up are handed over at start-up (overrides); the side settings are read live.

#include "app/features/player/presentation/providers/playback_settings_providers.h"
#include "app/features/player/presentation/providers/player_notifier.h"
#include "platform/state/providers.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace torvelina::player {

using TrackLookup = std::function<std::optional<Track>(const QString& id)>;

inline const Provider<std::shared_ptr<PlayerEngine>> playerEngineProvider{
    "playerEngine", [](Ref&) -> std::shared_ptr<PlayerEngine> {
        throw std::logic_error("playerEngineProvider must be overridden at start-up");
    }};

inline const Provider<TrackLookup> playerTrackLookupProvider{"playerTrackLookup", [](Ref&) -> TrackLookup {
    throw std::logic_error("playerTrackLookupProvider must be overridden at start-up");
}};

// The clock of the notifier's fades, debounces and retries; tests hand in a manual one.
inline const Provider<Clock*> playerClockProvider{"playerClock", [](Ref&) { return &Clock::system(); }};

// Optional collaborators; absent until their subsystems provide them.
inline const Provider<std::shared_ptr<PlayerMediaSession>> playerMediaSessionProvider{
    "playerMediaSession", [](Ref&) { return std::shared_ptr<PlayerMediaSession>(); }};
inline const Provider<std::shared_ptr<PlayerRadioAccess>> playerRadioAccessProvider{
    "playerRadioAccess", [](Ref&) { return std::shared_ptr<PlayerRadioAccess>(); }};
inline const Provider<Stream<bool>> alarmRingingProvider{"alarmRinging", [](Ref&) { return Stream<bool>(); }};

inline const NotifierProvider<PlayerNotifier> playerProvider{"player", [](Ref& ref) {
    PlayerNotifierDependencies deps;
    deps.engine = ref.watch(playerEngineProvider);
    deps.preferences = ref.watch(playerPreferencesProvider);
    deps.clock = ref.watch(playerClockProvider);
    deps.trackById = ref.watch(playerTrackLookupProvider);
    deps.mediaSession = ref.watch(playerMediaSessionProvider);
    deps.radio = ref.watch(playerRadioAccessProvider);
    deps.alarmRinging = ref.watch(alarmRingingProvider);
    ProviderContainer* container = &ref.container();
    deps.crossfadeSeconds = [container] { return container->read(crossfadeProvider).seconds; };
    deps.stopAfterCurrent = [container] { return container->read(stopAfterCurrentProvider); };
    deps.setStopAfterCurrent = [container](bool on) { container->notifier(stopAfterCurrentProvider).set(on); };
    deps.shuffleMode = [container] { return container->read(shuffleModeProvider); };
    return PlayerNotifier::create(std::move(deps));
}};

}  // namespace torvelina::player
