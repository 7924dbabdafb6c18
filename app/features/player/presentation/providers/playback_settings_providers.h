#pragma once
// The playback side settings as providers: crossfade length, stop after the current track (not
// stored: every start begins with it off), shuffle mode and the button ring.

#include "app/features/player/presentation/providers/button_ring_notifier.h"
#include "app/features/player/presentation/providers/crossfade_notifier.h"
#include "app/features/player/presentation/providers/player_engine.h"
#include "app/features/player/presentation/providers/shuffle_mode_notifier.h"
#include "platform/state/providers.h"

#include <memory>
#include <stdexcept>

namespace torvelina::player {

// The loaded preferences store; start-up overrides it with the one it loaded.
inline const Provider<std::shared_ptr<PreferencesStore>> playerPreferencesProvider{
    "playerPreferences", [](Ref&) -> std::shared_ptr<PreferencesStore> {
        throw std::logic_error("playerPreferencesProvider must be overridden at start-up");
    }};

inline const NotifierProvider<CrossfadeNotifier> crossfadeProvider{"crossfade", [](Ref& ref) {
    return std::make_shared<CrossfadeNotifier>(ref.watch(playerPreferencesProvider));
}};

inline const StateProvider<bool> stopAfterCurrentProvider{"stopAfterCurrent", false};

inline const NotifierProvider<ShuffleModeNotifier> shuffleModeProvider{"shuffleMode", [](Ref& ref) {
    return std::make_shared<ShuffleModeNotifier>(ref.watch(playerPreferencesProvider));
}};

inline const NotifierProvider<ButtonRingNotifier> buttonRingProvider{"buttonRing", [](Ref& ref) {
    return std::make_shared<ButtonRingNotifier>(ref.watch(playerPreferencesProvider));
}};

}  // namespace torvelina::player
