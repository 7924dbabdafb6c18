#pragma once
// `loudnessAlignmentProvider`: lives for the whole run; the root view creates it at start-up, and
// measuring the library resumes then when alignment is on.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/library/presentation/providers/loudness_alignment_notifier.h"
#include "app/features/playback/presentation/providers/audio_engine_bridge_providers.h"
#include "platform/state/notifier_provider.h"

namespace torvelina::library {

// Without the record store (its boxes did not open) the notifier works with no measurements.
inline std::shared_ptr<store::RecordStore> openRecordStoreOrNone(Ref& ref) {
    try {
        return ref.read(library::recordStoreProvider);
    } catch (const std::exception&) {
        return nullptr;
    }
}

extern const NotifierProvider<LoudnessAlignmentNotifier> loudnessAlignmentProvider;

}  // namespace torvelina::library
