// The providers that loudness_alignment_provider.h declares.
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"

namespace torvelina::library {

// The measuring loop holds the notifier by shared_ptr, so measuring is resumed only after
// make_shared has returned: inside the constructor no such pointer exists yet. A missing record
// store arrives as null and does not stop the creation.
const NotifierProvider<LoudnessAlignmentNotifier> loudnessAlignmentProvider{
    "loudnessAlignment", [](Ref& ref) {
        auto preferences = ref.watch(sharedPreferencesProvider);
        auto notifier =
            std::make_shared<LoudnessAlignmentNotifier>(std::move(preferences), openRecordStoreOrNone(ref),
                                                        ref.read(native_audio::audioEngineBridgeProvider));
        notifier->resumeMeasuring();
        return notifier;
    }};

}  // namespace torvelina::library
