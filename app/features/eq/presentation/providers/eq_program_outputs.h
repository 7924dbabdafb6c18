#pragma once
// The program's own outputs of the equalizer controller: libmpv's process-wide filter chain and
// the preset repository's desktop document. The native path is the playback engine's
// (audio_engine_eq_native_engine.h), which start-up hands to the equalizer.

#include "app/features/eq/data/eq_preset_repository.h"
#include "app/features/eq/presentation/providers/eq_outputs.h"

#include <memory>

namespace torvelina {

class MpvEqMediaPlayerFilter final : public EqMediaPlayerFilter {
public:
    QCoro::Task<Result<void>> setAudioFilter(QString filter, double gainDb) override;
};

class RepositoryEqDocumentStore final : public EqDocumentStore {
public:
    // Without a repository every read and save fails with the reason there is none.
    explicit RepositoryEqDocumentStore(Result<std::shared_ptr<eq::EqPresetRepository>> repository)
        : repository_(std::move(repository)) {}

    QCoro::Task<Result<std::optional<eq::EqDocument>>> readIfExists() override;
    QCoro::Task<Result<void>> saveDocument(eq::EqDocument document) override;

private:
    Result<std::shared_ptr<eq::EqPresetRepository>> repository_;
};

}  // namespace torvelina
