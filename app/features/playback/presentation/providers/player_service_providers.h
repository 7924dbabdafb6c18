#pragma once
// What `playerProvider` is made from: the audio engine, the player repository and its use cases,
// the equalizer service, the hearing profile, the media session, the ringing alarm and the way
// to close the application. Each is one provider, so tests replace one thing at a time.

#include "app/core/services/alarm_ringing_service.h"
#include "app/core/services/application_closer.h"
#include "app/core/services/audio_visualizer_service.h"
#include "app/core/services/equalizer_service.h"
#include "app/features/audio_dna/data/diriz_era_repository_impl.h"
#include "app/features/audio_dna/presentation/providers/hearing_profile_box_provider.h"
#include "app/features/playback/data/datasources/audio_engine.h"
#include "app/features/playback/data/repositories/player_repository_impl.h"
#include "app/features/playback/domain/usecases/player_use_cases.h"
#include "app/features/playback/presentation/providers/audio_engine_bridge_providers.h"
#include "app/features/playback/presentation/providers/channel_media_session.h"
#include "app/features/playback/presentation/providers/player_notifier.h"
#include "app/features/playback/presentation/providers/radio_airtime_priority_provider.h"
#include "platform/state/async_tasks.h"
#include "platform/state/providers.h"

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::playback {

using TrackLookup = std::function<std::optional<Track>(const QString& id)>;

// Disposing takes the engine's own asynchronous dispose; the task keeps the engine alive.
inline QCoro::Task<Result<void>> disposeAudioEngine(std::shared_ptr<AudioEngine> engine) {
    co_return co_await engine->dispose();
}

// The one engine front over both output paths, over the engine bridge start-up hands over.
inline const Provider<std::shared_ptr<AudioEngine>> audioEngineProvider{
    "audioEngine", [](Ref& ref) {
        auto engine =
            std::make_shared<AudioEngine>(ref.watch(native_audio::audioEngineBridgeProvider), nullptr,
                                          Clock::system(), ref.watch(playback::radioAirtimePriorityProvider));
        ref.onDispose([engine] { startDetached(disposeAudioEngine(engine), "disposing the audio engine"); });
        return engine;
    }};

// The engine as the player drives it; tests put a double in its place.
inline const Provider<std::shared_ptr<PlayerEngine>> playerEngineProvider{
    "playerEngine", [](Ref& ref) -> std::shared_ptr<PlayerEngine> { return ref.watch(audioEngineProvider); }};

inline const Provider<std::shared_ptr<PlayerRepository>> playerRepositoryProvider{
    "playerRepository", [](Ref& ref) -> std::shared_ptr<PlayerRepository> {
        return std::make_shared<PlayerRepositoryImpl>(ref.watch(playerEngineProvider));
    }};

inline const Provider<std::shared_ptr<const PauseTrack>> pauseTrackUseCaseProvider{
    "pauseTrackUseCase",
    [](Ref& ref) { return std::make_shared<const PauseTrack>(ref.watch(playerRepositoryProvider)); }};
inline const Provider<std::shared_ptr<const ResumeTrack>> resumeTrackUseCaseProvider{
    "resumeTrackUseCase",
    [](Ref& ref) { return std::make_shared<const ResumeTrack>(ref.watch(playerRepositoryProvider)); }};
inline const Provider<std::shared_ptr<const SeekToPosition>> seekToPositionUseCaseProvider{
    "seekToPositionUseCase",
    [](Ref& ref) { return std::make_shared<const SeekToPosition>(ref.watch(playerRepositoryProvider)); }};
inline const Provider<std::shared_ptr<const SetVolume>> setVolumeUseCaseProvider{
    "setVolumeUseCase",
    [](Ref& ref) { return std::make_shared<const SetVolume>(ref.watch(playerRepositoryProvider)); }};

// The hearing-profile bands' way to the engine.
inline const Provider<std::shared_ptr<EqualizerService>> equalizerServiceProvider{
    "equalizerService",
    [](Ref& ref) { return std::make_shared<EqualizerService>(ref.watch(playerEngineProvider)); }};

// The visualizer frames of the player screens; closed with the provider.
inline const Provider<std::shared_ptr<AudioVisualizerService>> audioVisualizerProvider{
    "audioVisualizer", [](Ref& ref) {
        auto service = std::make_shared<AudioVisualizerService>(StreamController<VisualizerData>());
        ref.onDispose([service] { service->dispose(); });
        return service;
    }};

// The stored hearing profile: read through the repository, fresh after `invalidate`.
inline const Provider<std::shared_ptr<const audio_dna::DirizEraRepositoryImpl>>
    playerDirizEraRepositoryProvider{"playerDirizEraRepository", [](Ref& ref) {
                                         return std::make_shared<const audio_dna::DirizEraRepositoryImpl>(
                                             ref.watch(audio_dna::hearingProfileBoxProvider));
                                     }};
// A stored profile of the wrong shape is a failed value, not an absent one.
inline const FutureProvider<Result<std::optional<audio_dna::HearingProfile>>> currentHearingProfileProvider{
    "currentHearingProfile", [](Ref& ref) -> QCoro::Task<Result<std::optional<audio_dna::HearingProfile>>> {
        return [](std::shared_ptr<const audio_dna::DirizEraRepositoryImpl> repository)
                   -> QCoro::Task<Result<std::optional<audio_dna::HearingProfile>>> {
            co_return co_await repository->getProfile();
        }(ref.watch(playerDirizEraRepositoryProvider));
    }};

// A stored track by id; the restore reads the saved queue through it. Start-up hands in the
// library's track box; without one no saved track is found.
inline const Provider<TrackLookup> playerTrackLookupProvider{
    "playerTrackLookup",
    [](Ref&) -> TrackLookup { return [](const QString&) { return std::optional<Track>(); }; }};

// The clock of the notifier's fades, debounces and retries; tests hand in a manual one.
inline const Provider<Clock*> playerClockProvider{"playerClock", [](Ref&) { return &Clock::system(); }};

// The system's media session, over its channel.
inline const Provider<std::shared_ptr<PlayerMediaSession>> playerMediaSessionProvider{
    "playerMediaSession",
    [](Ref&) -> std::shared_ptr<PlayerMediaSession> { return std::make_shared<ChannelMediaSession>(); }};
// The radio's part in the restore; absent until the radio is part of the program.
inline const Provider<std::shared_ptr<PlayerRadioAccess>> playerRadioAccessProvider{
    "playerRadioAccess", [](Ref&) { return std::shared_ptr<PlayerRadioAccess>(); }};
// True while an alarm rings.
inline const Provider<Stream<bool>> alarmRingingProvider{
    "alarmRinging", [](Ref&) {
        return alarm::AlarmRingingService::currentAlarm().map(
            [](const std::optional<alarm::RingingAlarm>& ringing) { return ringing.has_value(); });
    }};
// How the application closes itself; the root view attaches its window.
inline const Provider<std::shared_ptr<ApplicationCloser>> applicationCloserProvider{
    "applicationCloser", [](Ref&) { return std::make_shared<ApplicationCloser>(); }};

}  // namespace torvelina::playback
