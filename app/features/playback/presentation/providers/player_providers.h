#pragma once
// `playerProvider`: the player notifier every screen reads and calls. It is made from the use
// cases, the engine, the preferences and the equalizer service of their providers; the side
// settings, the hearing profile and the track box are read when needed.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/core/services/binary_messenger_provider.h"
#include "app/features/playback/presentation/providers/media_session_actions.h"
#include "app/features/playback/presentation/providers/playback_settings_providers.h"
#include "app/features/playback/presentation/providers/player_notifier.h"
#include "app/features/playback/presentation/providers/player_service_providers.h"
#include "app/features/playback/presentation/providers/radio_play_dossier_provider.h"

#include <memory>

namespace torvelina::playback {

// The hearing contour switch as stored; the player sets it.
extern const StateProvider<bool> dirizEraContourEnabledProvider;

// The stored profile's two preference curves, read afresh through the repository.
inline QCoro::Task<Result<std::optional<HearingPreferenceCurves>>> readHearingCurves(
    std::shared_ptr<const audio_dna::DirizEraRepositoryImpl> repository) {
    auto read = repository->getProfile();
    TORVELINA_CO_TRY_ASSIGN(const std::optional<audio_dna::HearingProfile> profile, co_await read);
    if (!profile) co_return std::optional<HearingPreferenceCurves>();
    co_return std::optional<HearingPreferenceCurves>(
        HearingPreferenceCurves{profile->leftFix, profile->rightFix});
}

extern const NotifierProvider<PlayerNotifier> playerProvider;

// The desktop's media controls reach the player through the host for the whole run.
extern const Provider<std::shared_ptr<MediaSessionActions>> mediaSessionActionsProvider;

}  // namespace torvelina::playback
