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

extern const NotifierProvider<CrossfadeNotifier> crossfadeProvider;

extern const StateProvider<bool> stopAfterCurrentProvider;

extern const NotifierProvider<ShuffleModeNotifier> shuffleModeProvider;

extern const NotifierProvider<ButtonRingNotifier> buttonRingProvider;

}  // namespace torvelina::playback
