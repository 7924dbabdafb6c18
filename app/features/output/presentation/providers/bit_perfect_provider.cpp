// The providers that bit_perfect_provider.h declares.
#include "app/features/output/presentation/providers/bit_perfect_provider.h"

namespace torvelina {

// Uses create() and not the constructor, because create() also starts sending the saved output;
// without that, outputReady() would never complete.
const NotifierProvider<BitPerfectNotifier> bitPerfectProvider{
    "windowsBitPerfect", [](Ref& ref) {
        return BitPerfectNotifier::create(ref.read(sharedPreferencesProvider),
                                          ref.read(playback::audioEngineProvider),
                                          ref.read(native_audio::audioEngineBridgeProvider));
    }};

}  // namespace torvelina
