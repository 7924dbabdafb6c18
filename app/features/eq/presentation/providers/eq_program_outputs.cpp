#include "app/features/windows/presentation/providers/windows_eq_program_outputs.h"

#include "app/mpv_audio_backend/mpv_audio_backend.h"

namespace torvelina {

namespace {

QCoro::Task<bool> ready(bool value) { co_return value; }

QCoro::Task<Result<void>> refusedFilter(Error error) { co_return error; }

QCoro::Task<Result<std::optional<eq::WindowsEqDocument>>> readDocument(
    Result<std::shared_ptr<eq::WindowsEqPresetRepository>> repository) {
    using Read = Result<std::optional<eq::WindowsEqDocument>>;
    TORVELINA_CO_TRY(repository);
    auto reading = repository.value()->readIfExists();
    TORVELINA_CO_TRY_ASSIGN(const std::optional<eq::WindowsEqStoredPreset> stored,
                            co_await std::move(reading));
    if (!stored) co_return Read(std::nullopt);
    co_return Read(std::optional<eq::WindowsEqDocument>(stored->document()));
}

QCoro::Task<Result<void>> saveStoredDocument(
    Result<std::shared_ptr<eq::WindowsEqPresetRepository>> repository, eq::WindowsEqDocument document) {
    TORVELINA_CO_TRY(repository);
    auto save = repository.value()->saveDocument(document);
    TORVELINA_CO_TRY(co_await std::move(save));
    co_return Result<void>();
}

}  // namespace

QCoro::Task<Result<void>> AudioEngineEqNativeEngine::configureWindowsDynamicEq(
    native_audio::NativeDspInputs inputs) {
    return engine_->configureWindowsDynamicEq(std::move(inputs));
}

QCoro::Task<Result<void>> AudioEngineEqNativeEngine::enableWindowsSpectrumAnalyzer(
    native_audio::NativeDspInputs inputs) {
    return engine_->enableWindowsSpectrumAnalyzer(std::move(inputs));
}

QCoro::Task<Result<void>> AudioEngineEqNativeEngine::enableWindowsDynamicEq(
    native_audio::NativeDspInputs inputs) {
    return engine_->enableWindowsDynamicEq(std::move(inputs));
}

QCoro::Task<Result<void>> AudioEngineEqNativeEngine::disableWindowsDynamicEq() {
    return engine_->disableWindowsDynamicEq();
}

QCoro::Task<bool> AudioEngineEqNativeEngine::canActivateWindowsNativeDspForCurrentSource() {
    return ready(engine_->canActivateWindowsNativeDspForCurrentSource());
}

bool AudioEngineEqNativeEngine::isWindowsDynamicEqActive() const {
    return engine_->isWindowsDynamicEqActive();
}

Stream<bool> AudioEngineEqNativeEngine::windowsDynamicEqActiveStream() const {
    return engine_->windowsDynamicEqActiveStream();
}

Stream<WindowsNativeState> AudioEngineEqNativeEngine::windowsDynamicAudioStateStream() const {
    return engine_->windowsDynamicAudioStateStream();
}

QCoro::Task<Result<void>> MpvEqMediaPlayerFilter::setAudioFilter(QString filter, double gainDb) {
    // A stored curve can boost so far that its attenuation leaves libmpv's range: refused as a value.
    if (Result<void> checked = mpv::MpvAudioBackend::checkAudioFilterGain(gainDb); !checked)
        return refusedFilter(checked.error());
    return mpv::MpvAudioBackend::setAudioFilter(std::move(filter), gainDb);
}

QCoro::Task<Result<std::optional<eq::WindowsEqDocument>>> RepositoryEqDocumentStore::readIfExists() {
    return readDocument(repository_);
}

QCoro::Task<Result<void>> RepositoryEqDocumentStore::saveDocument(eq::WindowsEqDocument document) {
    return saveStoredDocument(repository_, std::move(document));
}

}  // namespace torvelina
