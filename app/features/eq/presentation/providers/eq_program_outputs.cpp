/*
 * Connects the equalizer controller to libmpv's filter chain and to the preset repository. The two
 * store methods pass the repository result they hold to a coroutine, which first ends with the
 * kept error if there is no repository, and otherwise awaits the repository's own task and passes
 * its failure on.
 */
#include "app/features/eq/presentation/providers/eq_program_outputs.h"

#include "app/mpv_audio_backend/mpv_audio_backend.h"

namespace torvelina {

namespace {

// Turns an error known at once into a task, so that setAudioFilter can stay a plain function that
// hands libmpv's task straight through.
QCoro::Task<Result<void>> refusedFilter(Error error) { co_return error; }

// Takes the repository by value: the coroutine's own copy keeps it alive across the await, even if
// the store goes first.
QCoro::Task<Result<std::optional<eq::EqDocument>>> readDocument(
    Result<std::shared_ptr<eq::EqPresetRepository>> repository) {
    using Read = Result<std::optional<eq::EqDocument>>;
    TORVELINA_CO_TRY(repository);
    auto reading = repository.value()->readIfExists();
    TORVELINA_CO_TRY_ASSIGN(const std::optional<eq::EqStoredPreset> stored, co_await std::move(reading));
    // Nothing stored is a success holding an empty optional, not a failure.
    if (!stored) co_return Read(std::nullopt);
    co_return Read(std::optional<eq::EqDocument>(stored->document()));
}

QCoro::Task<Result<void>> saveStoredDocument(Result<std::shared_ptr<eq::EqPresetRepository>> repository,
                                             eq::EqDocument document) {
    TORVELINA_CO_TRY(repository);
    auto save = repository.value()->saveDocument(document);
    TORVELINA_CO_TRY(co_await std::move(save));
    co_return Result<void>();
}

}  // namespace

QCoro::Task<Result<void>> MpvEqMediaPlayerFilter::setAudioFilter(QString filter, double gainDb) {
    // A stored curve can boost so far that its attenuation leaves libmpv's range: refused as a value.
    if (Result<void> checked = mpv::MpvAudioBackend::checkAudioFilterGain(gainDb); !checked)
        return refusedFilter(checked.error());
    return mpv::MpvAudioBackend::setAudioFilter(std::move(filter), gainDb);
}

QCoro::Task<Result<std::optional<eq::EqDocument>>> RepositoryEqDocumentStore::readIfExists() {
    return readDocument(repository_);
}

QCoro::Task<Result<void>> RepositoryEqDocumentStore::saveDocument(eq::EqDocument document) {
    return saveStoredDocument(repository_, std::move(document));
}

}  // namespace torvelina
