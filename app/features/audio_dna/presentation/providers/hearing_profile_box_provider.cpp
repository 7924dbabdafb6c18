// The providers that hearing_profile_box_provider.h declares.
#include "app/features/audio_dna/presentation/providers/hearing_profile_box_provider.h"

namespace torvelina::audio_dna {

// Holds no box of its own: start-up must override it before it is used, or its creator throws
// std::logic_error.
const Provider<HearingProfileBox> hearingProfileBoxProvider{
    "hearingProfileBoxProvider", [](Ref&) -> HearingProfileBox {
        throw std::logic_error("hearingProfileBoxProvider должен быть переопределен");
    }};

}  // namespace torvelina::audio_dna
