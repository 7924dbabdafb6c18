#include "app/features/audio_dna/data/diriz_era_repository_impl.h"

namespace torvelina::audio_dna {

QCoro::Task<std::optional<HearingProfile>> DirizEraRepositoryImpl::getProfile() const {
    const HearingProfileBox box = box_;
    const auto stored = box->get(store::BoxKey(kProfileKey));
    if (!stored || !*stored) co_return std::nullopt;
    co_return (*stored)->toEntity();
}

}  // namespace torvelina::audio_dna
