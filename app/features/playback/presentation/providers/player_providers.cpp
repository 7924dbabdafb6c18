// The providers that player_providers.h declares.
#include "app/features/playback/presentation/providers/player_providers.h"

namespace torvelina::playback {

// Connects the player with the rest of the application. playerProvider gathers the engine, the use
// cases and the services into one dependencies object and hands it to PlayerNotifier::create. What
// is taken through ref is settled while the provider is built; what goes through the container is
// looked up at each call, so a changed setting reaches the player without building it anew. The
// media session actions go the other way and turn the host's media controls into detached calls on
// the notifier.
const StateProvider<bool> dirizEraContourEnabledProvider{
    "dirizEraContourEnabled", std::function<std::shared_ptr<StateController<bool>>(Ref&)>([](Ref& ref) {
        // A switch that was never stored counts as off.
        const auto stored =
            ref.watch(sharedPreferencesProvider)->getBool(HearingContourSwitch::kPreferenceKey);
        return std::make_shared<StateController<bool>>(stored.value_or(false));
    })};

const NotifierProvider<PlayerNotifier> playerProvider{
    "player", [](Ref& ref) {
        PlayerNotifierDependencies deps;
        deps.pauseTrack = ref.watch(pauseTrackUseCaseProvider);
        deps.resumeTrack = ref.watch(resumeTrackUseCaseProvider);
        deps.seekToPosition = ref.watch(seekToPositionUseCaseProvider);
        deps.setVolume = ref.watch(setVolumeUseCaseProvider);
        deps.engine = ref.watch(playerEngineProvider);
        deps.preferences = ref.watch(sharedPreferencesProvider);
        // The equalizer is no dependency of its own: the two band callbacks below share it and
        // keep it alive.
        auto equalizer = ref.watch(equalizerServiceProvider);
        deps.clock = ref.watch(playerClockProvider);
        deps.trackById = ref.watch(playerTrackLookupProvider);
        deps.mediaSession = ref.watch(playerMediaSessionProvider);
        deps.radio = ref.watch(playerRadioAccessProvider);
        deps.alarmRinging = ref.watch(alarmRingingProvider);
        deps.radioDossier = ref.watch(playback::radioPlayDossierProvider);
        // A plain pointer, copied into the callbacks below: the container has to outlive each call
        // of them.
        ProviderContainer* container = &ref.container();
        deps.crossfadeSeconds = [container] { return container->read(crossfadeProvider).seconds; };
        deps.stopAfterCurrent = [container] { return container->read(stopAfterCurrentProvider); };
        // Goes through the same provider that the listener below follows, so a change made by the
        // player reaches the engine as well.
        deps.setStopAfterCurrent = [container](bool on) {
            container->notifier(stopAfterCurrentProvider).set(on);
        };
        // Stop-after keeps the engine from opening the next track by itself: not a moment of it sounds.
        ref.listen(stopAfterCurrentProvider, [engine = deps.engine](bool on) {
            // The listener returns nothing that could be awaited, so the call runs detached. It
            // holds the engine itself because deps is moved away at the end.
            startDetached(engine->setStopAtTrackEnd(on), "holding the engine at the end of the track");
        });
        deps.shuffleMode = [container] { return container->read(shuffleModeProvider); };
        deps.publishContourEnabled = [container](bool on) {
            container->notifier(dirizEraContourEnabledProvider).set(on);
        };
        // The hearing box is read only when the contour is applied.
        deps.readHearingProfile = [container] {
            return readHearingCurves(container->read(playerDirizEraRepositoryProvider));
        };
        deps.reloadHearingProfile = [container] { container->invalidate(currentHearingProfileProvider); };
        // The bands arrive by value and are moved on, so the caller's map is not tied to the
        // running task.
        deps.applyHearingBands = [equalizer](std::map<int, double> bands) {
            return equalizer->applyDirizEraEq(std::move(bands));
        };
        deps.clearHearingBands = [equalizer] { return equalizer->clearDirizEraEq(); };
        deps.closeApplication = [container] {
            container->read(applicationCloserProvider)->closeApplication();
        };
        // deps is empty of use after this move; the callbacks work because they captured the
        // container or the equalizer, not deps.
        return PlayerNotifier::create(std::move(deps));
    }};

// Each handler starts its task and returns at once, so the host's call does not wait for the
// player. The text beside each task says what it was for.
const Provider<std::shared_ptr<MediaSessionActions>> mediaSessionActionsProvider{
    "mediaSessionActions", [](Ref& ref) {
        ProviderContainer* c = &ref.container();
        // Looks the notifier up at each use instead of keeping a pointer, so a handler does not
        // hold on to a notifier that has been replaced.
        const auto player = [c] { return &c->notifier(playerProvider); };
        MediaSessionHandlers handlers;
        handlers.playPause = [player] {
            startDetached(player()->togglePlayPause(), "media key: play or pause");
        };
        handlers.play = [player] { startDetached(player()->resume(), "media key: play"); };
        handlers.pause = [player] { startDetached(player()->pause(), "media key: pause"); };
        handlers.next = [player] { startDetached(player()->next(), "media key: next"); };
        handlers.previous = [player] { startDetached(player()->previous(), "media key: previous"); };
        handlers.seek = [player](std::chrono::milliseconds position) {
            startDetached(player()->seekTo(position), "media controls: seek");
        };
        // The host's value is passed on as it comes; PlayerNotifier::setVolume limits it to 0.0 to
        // 1.0.
        handlers.setVolume = [player](double volume) {
            startDetached(player()->setVolume(volume), "media controls: volume");
        };
        return std::make_shared<MediaSessionActions>(ref.watch(binaryMessengerProvider), std::move(handlers));
    }};

}  // namespace torvelina::playback
