#pragma once
// `windowsBitPerfectProvider`: lives for the whole run; the root view creates it at start-up so the
// saved output reaches the engine before the first track plays.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/player/presentation/providers/player_providers.h"
#include "app/features/windows/audio/windows_audio_engine_providers.h"
#include "app/features/windows/presentation/providers/windows_bit_perfect_notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvelina {

inline const NotifierProvider<WindowsBitPerfectNotifier> windowsBitPerfectProvider{
    "windowsBitPerfect", [](Ref& ref) {
        return WindowsBitPerfectNotifier::create(ref.read(sharedPreferencesProvider),
                                                 ref.read(player::audioEngineProvider),
                                                 ref.read(native_audio::windowsAudioEngineBridgeProvider));
    }};

}  // namespace torvelina
