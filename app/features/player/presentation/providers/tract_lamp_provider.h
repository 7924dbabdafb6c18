#pragma once
// `soundPathFactsProvider`: what the signal path page and the lamp read of the engine, the
// equalizer and the player, published only when one of those facts changes.
// `tractLampProvider`: the lamp's state and whether the player plays.

#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/providers/eq_requests.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/domain/signal_path_steps.h"
#include "app/features/player/domain/tract_lamp.h"
#include "app/features/player/presentation/providers/audio_route_provider.h"

#include "platform/state/provider.h"

namespace torvelina::player {

extern const Provider<SoundPathFacts> soundPathFactsProvider;

extern const Provider<TractLamp> tractLampProvider;

}  // namespace torvelina::player
