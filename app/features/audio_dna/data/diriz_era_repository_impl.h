#pragma once
// The hearing-profile repository over the "hearing_profiles" box: the application keeps one
// profile, under "sound_profile_v2".

#include "app/features/audio_dna/data/hearing_profile_box.h"
#include "app/features/audio_dna/domain/hearing_profile.h"

#include "platform/base/result.h"

#include <QCoroTask>

#include <optional>

namespace torvelina::audio_dna {

class DirizEraRepositoryImpl {
public:
    static inline const QString kProfileKey = QStringLiteral("sound_profile_v2");

    explicit DirizEraRepositoryImpl(HearingProfileBox box) : box_(std::move(box)) {}

    // The stored profile, or none; a stored record of the wrong shape fails.
    QCoro::Task<Result<std::optional<HearingProfile>>> getProfile() const;
    // Replaces the stored profile; completes when the box has written it.
    QCoro::Task<Result<void>> saveProfile(HearingProfile profile) const;

private:
    HearingProfileBox box_;
};

}  // namespace torvelina::audio_dna
