/*
 * Forwards each call of the equalizer to the shared audio engine, whose tasks, results and streams
 * go back unchanged, so failures reach the equalizer as the engine reports them.
 */
#include "app/features/playback/presentation/providers/audio_engine_eq_native_engine.h"

namespace torvelina {

namespace {

// Wraps a value that is already known in a task; the coroutine never suspends, so the task is
// complete when it is returned.
QCoro::Task<bool> ready(bool value) { co_return value; }

}  // namespace

QCoro::Task<Result<void>> AudioEngineEqNativeEngine::configureDynamicEq(
    native_audio::NativeDspInputs inputs) {
    return engine_->configureDynamicEq(std::move(inputs));
}

QCoro::Task<Result<void>> AudioEngineEqNativeEngine::enableSpectrumAnalyzer(
    native_audio::NativeDspInputs inputs) {
    return engine_->enableSpectrumAnalyzer(std::move(inputs));
}

QCoro::Task<Result<void>> AudioEngineEqNativeEngine::enableDynamicEq(native_audio::NativeDspInputs inputs) {
    return engine_->enableDynamicEq(std::move(inputs));
}

QCoro::Task<Result<void>> AudioEngineEqNativeEngine::disableDynamicEq() {
    return engine_->disableDynamicEq();
}

// The engine answers this one directly, while the interface asks for a task. The answer is taken
// at the moment of the call, not when the caller awaits it.
QCoro::Task<bool> AudioEngineEqNativeEngine::canActivateNativeDspForCurrentSource() {
    return ready(engine_->canActivateNativeDspForCurrentSource());
}

bool AudioEngineEqNativeEngine::isDynamicEqActive() const { return engine_->isDynamicEqActive(); }

Stream<bool> AudioEngineEqNativeEngine::dynamicEqActiveStream() const {
    return engine_->dynamicEqActiveStream();
}

Stream<NativeState> AudioEngineEqNativeEngine::dynamicAudioStateStream() const {
    return engine_->dynamicAudioStateStream();
}

}  // namespace torvelina
