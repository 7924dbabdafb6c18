#pragma once
// The program's own outputs of the equalizer controller: the audio engine's native path, libmpv's
// process-wide filter chain and the preset repository's desktop document.

#include "app/features/player/data/datasources/audio_engine.h"
#include "app/features/windows/audio/eq/windows_eq_preset_repository.h"
#include "app/features/windows/presentation/providers/windows_eq_outputs.h"

#include <memory>

namespace torvelina {

class AudioEngineEqNativeEngine final : public WindowsEqNativeEngine {
public:
    explicit AudioEngineEqNativeEngine(std::shared_ptr<player::AudioEngine> engine)
        : engine_(std::move(engine)) {}

    QCoro::Task<Result<void>> configureWindowsDynamicEq(native_audio::NativeDspInputs inputs) override;
    QCoro::Task<Result<void>> enableWindowsSpectrumAnalyzer(native_audio::NativeDspInputs inputs) override;
    QCoro::Task<Result<void>> enableWindowsDynamicEq(native_audio::NativeDspInputs inputs) override;
    QCoro::Task<Result<void>> disableWindowsDynamicEq() override;
    QCoro::Task<bool> canActivateWindowsNativeDspForCurrentSource() override;
    bool isWindowsDynamicEqActive() const override;
    Stream<bool> windowsDynamicEqActiveStream() const override;
    Stream<WindowsNativeState> windowsDynamicAudioStateStream() const override;

private:
    std::shared_ptr<player::AudioEngine> engine_;
};

class MpvEqMediaPlayerFilter final : public WindowsEqMediaPlayerFilter {
public:
    QCoro::Task<Result<void>> setAudioFilter(QString filter, double gainDb) override;
};

class RepositoryEqDocumentStore final : public WindowsEqDocumentStore {
public:
    // Without a repository every read and save fails with the reason there is none.
    explicit RepositoryEqDocumentStore(Result<std::shared_ptr<eq::WindowsEqPresetRepository>> repository)
        : repository_(std::move(repository)) {}

    QCoro::Task<Result<std::optional<eq::WindowsEqDocument>>> readIfExists() override;
    QCoro::Task<Result<void>> saveDocument(eq::WindowsEqDocument document) override;

private:
    Result<std::shared_ptr<eq::WindowsEqPresetRepository>> repository_;
};

}  // namespace torvelina
