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

inline const Provider<SoundPathFacts> soundPathFactsProvider{"soundPathFacts", [](Ref& ref) {
    const EqState& eq = ref.watch(eqProvider);
    const EqRequests requests(eq);
    const playback::PlayerState& player = ref.watch(playback::playerProvider);
    SoundPathSources sources;
    sources.engine = eq.dynamicAudioState().get();
    sources.eqActive = requests.active;
    sources.fixedGainRequested = requests.fixedGain;
    sources.volume = player.volume();
    sources.balanceDb = player.stereoBalanceDb();
    return soundPathFacts(sources);
}};

inline const Provider<TractLamp> tractLampProvider{"tractLamp", [](Ref& ref) {
    const AudioRoute* route = ref.watch(audioRouteProvider).valueOrNull();
    return TractLamp{tractLampStateFor(ref.watch(soundPathFactsProvider), route ? *route : AudioRoute::unknown),
                     ref.watch(playback::playerProvider).isPlaying()};
}};

}  // namespace torvelina::player
