#pragma once
// The open "hearing_profiles" box, handed over by start-up.

#include "app/features/audio_dna/data/hearing_profile_box.h"
#include "platform/state/provider.h"

#include <stdexcept>

namespace torvelina::audio_dna {

extern const Provider<HearingProfileBox> hearingProfileBoxProvider;

}  // namespace torvelina::audio_dna
