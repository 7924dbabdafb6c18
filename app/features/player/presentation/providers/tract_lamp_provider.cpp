// The providers that tract_lamp_provider.h declares.
#include "app/features/player/presentation/providers/tract_lamp_provider.h"

namespace torvelina::player {

// Gathers inputs from the equalizer state and the player into one plain struct and lets
// soundPathFacts judge them, so the rule itself needs no providers.
const Provider<SoundPathFacts> soundPathFactsProvider{"soundPathFacts", [](Ref& ref) {
                                                          const EqState& eq = ref.watch(eqProvider);
                                                          const EqRequests requests(eq);
                                                          const playback::PlayerState& player =
                                                              ref.watch(playback::playerProvider);
                                                          SoundPathSources sources;
                                                          // A borrowed pointer: the state behind it has to
                                                          // stay alive through the call to soundPathFacts.
                                                          sources.engine = eq.dynamicAudioState().get();
                                                          sources.eqActive = requests.active;
                                                          sources.fixedGainRequested = requests.fixedGain;
                                                          sources.volume = player.volume();
                                                          sources.balanceDb = player.stereoBalanceDb();
                                                          return soundPathFacts(sources);
                                                      }};

// Watches the finished facts instead of deriving them again, so the lamp and other readers of the
// facts agree.
const Provider<TractLamp> tractLampProvider{
    "tractLamp", [](Ref& ref) {
        // Null without a route value; the lamp is then worked out for AudioRoute::unknown. Playing
        // is not passed to tractLampStateFor and travels beside its result.
        const AudioRoute* route = ref.watch(audioRouteProvider).valueOrNull();
        return TractLamp{
            tractLampStateFor(ref.watch(soundPathFactsProvider), route ? *route : AudioRoute::unknown),
            ref.watch(playback::playerProvider).isPlaying()};
    }};

}  // namespace torvelina::player
