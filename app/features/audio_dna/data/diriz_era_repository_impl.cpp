/*
 * Reads and writes the single hearing profile in its box, converting between the stored model and
 * the in-memory profile on the way.
 */
#include "app/features/audio_dna/data/diriz_era_repository_impl.h"

namespace torvelina::audio_dna {

QCoro::Task<Result<std::optional<HearingProfile>>> DirizEraRepositoryImpl::getProfile() const {
    const HearingProfileBox box = box_;
    const auto stored = box->get(store::BoxKey(kProfileKey));
    // No stored record is a success with an empty optional; a record that fails conversion is
    // returned as an error.
    if (!stored || !*stored) co_return std::optional<HearingProfile>();
    TORVELINA_CO_TRY_ASSIGN(HearingProfile profile, (*stored)->toEntity());
    co_return std::optional<HearingProfile>(std::move(profile));
}

QCoro::Task<Result<void>> DirizEraRepositoryImpl::saveProfile(HearingProfile profile) const {
    const HearingProfileBox box = box_;
    co_return box->put(store::BoxKey(kProfileKey), HearingProfileModel::fromEntity(profile));
}

}  // namespace torvelina::audio_dna
