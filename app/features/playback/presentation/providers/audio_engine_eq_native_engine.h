/*
 * Adapts the playback engine to the interface the equalizer expects, so that the equalizer needs
 * no knowledge of AudioEngine. It holds no state of its own besides the engine pointer: what is
 * active is asked of the engine each time.
 */
#pragma once
// The audio engine's native path as the equalizer drives it; start-up hands it to the equalizer.

#include "app/features/eq/presentation/providers/eq_outputs.h"
#include "app/features/playback/data/datasources/audio_engine.h"

#include <memory>

namespace torvelina {

class AudioEngineEqNativeEngine final : public EqNativeEngine {
public:
    explicit AudioEngineEqNativeEngine(std::shared_ptr<playback::AudioEngine> engine)
        : engine_(std::move(engine)) {}

    QCoro::Task<Result<void>> configureDynamicEq(native_audio::NativeDspInputs inputs) override;
    QCoro::Task<Result<void>> enableSpectrumAnalyzer(native_audio::NativeDspInputs inputs) override;
    QCoro::Task<Result<void>> enableDynamicEq(native_audio::NativeDspInputs inputs) override;
    QCoro::Task<Result<void>> disableDynamicEq() override;
    QCoro::Task<bool> canActivateNativeDspForCurrentSource() override;
    bool isDynamicEqActive() const override;
    Stream<bool> dynamicEqActiveStream() const override;
    Stream<NativeState> dynamicAudioStateStream() const override;

private:
    // Shared ownership keeps the engine alive as long as this adapter. The methods dereference it
    // without a check, so it must not be null.
    std::shared_ptr<playback::AudioEngine> engine_;
};

}  // namespace torvelina
