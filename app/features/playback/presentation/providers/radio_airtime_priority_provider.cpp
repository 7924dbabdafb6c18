// The providers that radio_airtime_priority_provider.h declares.
#include "app/features/playback/presentation/providers/radio_airtime_priority_provider.h"

namespace torvelina::playback {

// Makes the airtime gate without any dependencies; the audio engine receives the same object as
// the gate's other readers.
const Provider<std::shared_ptr<RadioAirtimePriority>> radioAirtimePriorityProvider{
    "radioAirtimePriority", [](Ref&) { return std::make_shared<RadioAirtimePriority>(); }};

}  // namespace torvelina::playback
