#pragma once
// The playback side settings as providers: crossfade length, stop after the current track (not
// stored: every start begins with it off), shuffle mode and the button ring.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/playback/domain/repositories/player_engine.h"
#include "app/features/playback/presentation/providers/button_ring_notifier.h"
#include "app/features/playback/presentation/providers/crossfade_notifier.h"
#include "app/features/playback/presentation/providers/shuffle_mode_notifier.h"
#include "platform/state/providers.h"

#include <memory>

namespace torvelina::playback {

inline const NotifierProvider<CrossfadeNotifier> crossfadeProvider{
    "crossfade",
    [](Ref& ref) { return std::make_shared<CrossfadeNotifier>(ref.watch(sharedPreferencesProvider)); }};

inline const StateProvider<bool> stopAfterCurrentProvider{"stopAfterCurrent", false};

inline const NotifierProvider<ShuffleModeNotifier> shuffleModeProvider{
    "shuffleMode",
    [](Ref& ref) { return std::make_shared<ShuffleModeNotifier>(ref.watch(sharedPreferencesProvider)); }};

inline const NotifierProvider<ButtonRingNotifier> buttonRingProvider{
    "buttonRing",
    [](Ref& ref) { return std::make_shared<ButtonRingNotifier>(ref.watch(sharedPreferencesProvider)); }};

}  // namespace torvelina::playback
