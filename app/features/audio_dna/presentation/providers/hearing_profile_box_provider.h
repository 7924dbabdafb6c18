#pragma once
// The open "hearing_profiles" box, handed over by start-up.

#include "app/core/storage/typed_box.h"
#include "app/features/audio_dna/data/models/hearing_profile_model.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina::audio_dna {

using HearingProfileBox = std::shared_ptr<store::Box<HearingProfileModel>>;

inline const Provider<HearingProfileBox> hearingProfileBoxProvider{
    "hearingProfileBoxProvider", [](Ref&) -> HearingProfileBox {
        throw std::logic_error("hearingProfileBoxProvider должен быть переопределен");
    }};

}  // namespace torvelina::audio_dna
