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
extern const Provider<std::shared_ptr<AudioEngine>> audioEngineProvider;

// The engine as the player drives it; tests put a double in its place.
extern const Provider<std::shared_ptr<PlayerEngine>> playerEngineProvider;

extern const Provider<std::shared_ptr<PlayerRepository>> playerRepositoryProvider;

extern const Provider<std::shared_ptr<const PauseTrack>> pauseTrackUseCaseProvider;
extern const Provider<std::shared_ptr<const ResumeTrack>> resumeTrackUseCaseProvider;
extern const Provider<std::shared_ptr<const SeekToPosition>> seekToPositionUseCaseProvider;
extern const Provider<std::shared_ptr<const SetVolume>> setVolumeUseCaseProvider;

// The hearing-profile bands' way to the engine.
extern const Provider<std::shared_ptr<EqualizerService>> equalizerServiceProvider;

// The visualizer frames of the player screens; closed with the provider.
extern const Provider<std::shared_ptr<AudioVisualizerService>> audioVisualizerProvider;

// The stored hearing profile: read through the repository, fresh after `invalidate`.
extern const Provider<std::shared_ptr<const audio_dna::DirizEraRepositoryImpl>>
    playerDirizEraRepositoryProvider;
// A stored profile of the wrong shape is a failed value, not an absent one.
extern const FutureProvider<Result<std::optional<audio_dna::HearingProfile>>> currentHearingProfileProvider;

// A stored track by id; the restore reads the saved queue through it. Start-up hands in the
// library's track box; without one no saved track is found.
extern const Provider<TrackLookup> playerTrackLookupProvider;

// The clock of the notifier's fades, debounces and retries; tests hand in a manual one.
extern const Provider<Clock*> playerClockProvider;

// The system's media session, over its channel.
extern const Provider<std::shared_ptr<PlayerMediaSession>> playerMediaSessionProvider;
// The radio's part in the restore; absent until the radio is part of the program.
extern const Provider<std::shared_ptr<PlayerRadioAccess>> playerRadioAccessProvider;
// True while an alarm rings.
extern const Provider<Stream<bool>> alarmRingingProvider;
// How the application closes itself; the root view attaches its window.
extern const Provider<std::shared_ptr<ApplicationCloser>> applicationCloserProvider;

}  // namespace torvelina::playback
