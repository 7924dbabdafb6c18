#pragma once
// The open "hearing_profiles" box: the stored hearing profiles by key.

#include "app/core/storage/typed_box.h"
#include "app/features/audio_dna/data/models/hearing_profile_model.h"

#include <memory>

namespace torvelina::audio_dna {

using HearingProfileBox = std::shared_ptr<store::Box<HearingProfileModel>>;

}  // namespace torvelina::audio_dna
