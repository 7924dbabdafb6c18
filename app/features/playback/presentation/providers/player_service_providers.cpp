// The providers that player_service_providers.h declares.
#include "app/features/playback/presentation/providers/player_service_providers.h"

namespace torvelina::playback {

// Builds the services the player stands on, each from the providers it needs. The audio engine is
// made once and seen through playerEngineProvider as the player's interface; the repository, its
// four use cases and the equalizer service hang on that interface. Some providers give only a
// neutral default, such as a track lookup that finds nothing and a radio access that is null, and
// work fully once start-up replaces them.
const Provider<std::shared_ptr<AudioEngine>> audioEngineProvider{
    "audioEngine", [](Ref& ref) {
        auto engine =
            std::make_shared<AudioEngine>(ref.watch(native_audio::audioEngineBridgeProvider), nullptr,
                                          Clock::system(), ref.watch(playback::radioAirtimePriorityProvider));
        // The dispose callback cannot wait, so the engine's asynchronous shutdown runs as a
        // detached task.
        ref.onDispose([engine] { startDetached(disposeAudioEngine(engine), "disposing the audio engine"); });
        return engine;
    }};

// The same object as audioEngineProvider gives, seen through its base class. A double put in here
// reaches the repository, the use cases, the equalizer and the player alike.
const Provider<std::shared_ptr<PlayerEngine>> playerEngineProvider{
    "playerEngine", [](Ref& ref) -> std::shared_ptr<PlayerEngine> { return ref.watch(audioEngineProvider); }};

// Built on the interface provider and not on audioEngineProvider, or a replaced engine would not
// reach the use cases.
const Provider<std::shared_ptr<PlayerRepository>> playerRepositoryProvider{
    "playerRepository", [](Ref& ref) -> std::shared_ptr<PlayerRepository> {
        return std::make_shared<PlayerRepositoryImpl>(ref.watch(playerEngineProvider));
    }};

// This and the next three use cases share the one repository, and through it the one engine.
const Provider<std::shared_ptr<const PauseTrack>> pauseTrackUseCaseProvider{
    "pauseTrackUseCase",
    [](Ref& ref) { return std::make_shared<const PauseTrack>(ref.watch(playerRepositoryProvider)); }};

const Provider<std::shared_ptr<const ResumeTrack>> resumeTrackUseCaseProvider{
    "resumeTrackUseCase",
    [](Ref& ref) { return std::make_shared<const ResumeTrack>(ref.watch(playerRepositoryProvider)); }};

const Provider<std::shared_ptr<const SeekToPosition>> seekToPositionUseCaseProvider{
    "seekToPositionUseCase",
    [](Ref& ref) { return std::make_shared<const SeekToPosition>(ref.watch(playerRepositoryProvider)); }};

const Provider<std::shared_ptr<const SetVolume>> setVolumeUseCaseProvider{
    "setVolumeUseCase",
    [](Ref& ref) { return std::make_shared<const SetVolume>(ref.watch(playerRepositoryProvider)); }};

// Takes the engine directly; the bands do not pass through the repository.
const Provider<std::shared_ptr<EqualizerService>> equalizerServiceProvider{
    "equalizerService",
    [](Ref& ref) { return std::make_shared<EqualizerService>(ref.watch(playerEngineProvider)); }};

// The service gets a stream controller of its own, and the callback holds the service until it has
// been disposed.
const Provider<std::shared_ptr<AudioVisualizerService>> audioVisualizerProvider{
    "audioVisualizer", [](Ref& ref) {
        auto service = std::make_shared<AudioVisualizerService>(StreamController<VisualizerData>());
        ref.onDispose([service] { service->dispose(); });
        return service;
    }};

const Provider<std::shared_ptr<const audio_dna::DirizEraRepositoryImpl>> playerDirizEraRepositoryProvider{
    "playerDirizEraRepository", [](Ref& ref) {
        return std::make_shared<const audio_dna::DirizEraRepositoryImpl>(
            ref.watch(audio_dna::hearingProfileBoxProvider));
    }};

const FutureProvider<Result<std::optional<audio_dna::HearingProfile>>> currentHearingProfileProvider{
    "currentHearingProfile", [](Ref& ref) -> QCoro::Task<Result<std::optional<audio_dna::HearingProfile>>> {
        // The repository is a parameter and not a capture: a coroutine keeps its parameters in its
        // own frame, while captures live in the lambda object, which is gone once this statement
        // ends. ref is used before the coroutine starts and is not needed after a wait.
        return [](std::shared_ptr<const audio_dna::DirizEraRepositoryImpl> repository)
                   -> QCoro::Task<Result<std::optional<audio_dna::HearingProfile>>> {
            co_return co_await repository->getProfile();
        }(ref.watch(playerDirizEraRepositoryProvider));
    }};

// With this default the restore brings back the settings but no tracks, because each saved id is
// dropped.
const Provider<TrackLookup> playerTrackLookupProvider{
    "playerTrackLookup",
    [](Ref&) -> TrackLookup { return [](const QString&) { return std::optional<Track>(); }; }};

// A pointer to the system clock, not owned by the holder. The audio engine above takes the system
// clock directly, so replacing this one does not change the engine's.
const Provider<Clock*> playerClockProvider{"playerClock", [](Ref&) { return &Clock::system(); }};

const Provider<std::shared_ptr<PlayerMediaSession>> playerMediaSessionProvider{
    "playerMediaSession",
    [](Ref&) -> std::shared_ptr<PlayerMediaSession> { return std::make_shared<ChannelMediaSession>(); }};

// Null by default; resumeLastRadioStation checks for that and returns at once.
const Provider<std::shared_ptr<PlayerRadioAccess>> playerRadioAccessProvider{
    "playerRadioAccess", [](Ref&) { return std::shared_ptr<PlayerRadioAccess>(); }};

// Reduces the current alarm to whether there is one, so the player learns nothing else about it.
const Provider<Stream<bool>> alarmRingingProvider{
    "alarmRinging", [](Ref&) {
        return alarm::AlarmRingingService::currentAlarm().map(
            [](const std::optional<alarm::RingingAlarm>& ringing) { return ringing.has_value(); });
    }};

// The closer has to be one shared object: the window is attached to the same one that
// closeApplication is called on.
const Provider<std::shared_ptr<ApplicationCloser>> applicationCloserProvider{
    "applicationCloser", [](Ref&) { return std::make_shared<ApplicationCloser>(); }};

}  // namespace torvelina::playback
