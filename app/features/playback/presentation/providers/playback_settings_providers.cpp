// The providers that playback_settings_providers.h declares.
#include "app/features/playback/presentation/providers/playback_settings_providers.h"

namespace torvelina::playback {

// The preferences store comes in through the constructor, so the notifier works on whichever store
// the container provides under sharedPreferencesProvider.
const NotifierProvider<CrossfadeNotifier> crossfadeProvider{
    "crossfade",
    [](Ref& ref) { return std::make_shared<CrossfadeNotifier>(ref.watch(sharedPreferencesProvider)); }};

// Kept as a plain StateProvider, so unlike its neighbours here it is given no preferences store to
// write to.
const StateProvider<bool> stopAfterCurrentProvider{"stopAfterCurrent", false};

const NotifierProvider<ShuffleModeNotifier> shuffleModeProvider{
    "shuffleMode",
    [](Ref& ref) { return std::make_shared<ShuffleModeNotifier>(ref.watch(sharedPreferencesProvider)); }};

const NotifierProvider<ButtonRingNotifier> buttonRingProvider{
    "buttonRing",
    [](Ref& ref) { return std::make_shared<ButtonRingNotifier>(ref.watch(sharedPreferencesProvider)); }};

}  // namespace torvelina::playback
