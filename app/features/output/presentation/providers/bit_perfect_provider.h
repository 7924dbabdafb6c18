#pragma once
// `bitPerfectProvider`: lives for the whole run; the root view creates it at start-up so the
// saved output reaches the engine before the first track plays.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/output/presentation/providers/bit_perfect_notifier.h"
#include "app/features/playback/presentation/providers/audio_engine_bridge_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "platform/state/notifier_provider.h"

namespace torvelina {

extern const NotifierProvider<BitPerfectNotifier> bitPerfectProvider;

}  // namespace torvelina
