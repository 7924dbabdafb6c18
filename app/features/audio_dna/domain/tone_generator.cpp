/*
 * Checks a tone's frequency and volume, both with inclusive limits, before handing it with the
 * fixed duration to the implementation's sendTone(); a rejected tone becomes a failure result
 * instead.
 */
#include "app/features/audio_dna/domain/tone_generator.h"

namespace torvelina::audio_dna {

QCoro::Task<Result<void>> ToneGenerator::playTone(int frequencyHz, TestEar ear, double volume) {
    if (frequencyHz < kMinimumFrequencyHz || frequencyHz > kMaximumFrequencyHz)
        co_return Result<void>::failure(kFrequencyRangeError);
    // Written so that NaN fails too.
    if (!(volume >= 0.0 && volume <= 1.0)) co_return Result<void>::failure(kVolumeRangeError);
    const ToneRequest request{frequencyHz, volume, kToneDurationMs, ear};
    auto sent = sendTone(request);
    co_return co_await sent;
}

}  // namespace torvelina::audio_dna
