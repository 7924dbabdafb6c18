#pragma once
// Plays the hearing test's tones: one sine at a time, on one ear only. The checks of frequency and
// level live here, so no implementation ever receives a tone outside them.

#include "app/features/audio_dna/domain/test_ear.h"
#include "platform/base/result.h"

#include <QCoroTask>

namespace torvelina::audio_dna {

struct ToneRequest {
    int frequencyHz = 0;
    double volume = 0.0;  // linear amplitude of the test's own scale, 0..1
    int durationMs = 0;
    TestEar ear = TestEar::left;
    bool operator==(const ToneRequest&) const = default;
};

class ToneGenerator {
public:
    static constexpr int kToneDurationMs = 900;
    static constexpr int kMinimumFrequencyHz = 20;
    static constexpr int kMaximumFrequencyHz = 20000;
    static inline const char* const kFrequencyRangeError = "Частота должна быть в диапазоне 20-20000 Гц";
    static inline const char* const kVolumeRangeError = "Громкость должна быть в диапазоне 0.0-1.0";

    virtual ~ToneGenerator() = default;

    // Fails without playing anything when the frequency lies outside 20..20000 Hz or the volume
    // outside 0..1; otherwise completes when the tone has been played.
    QCoro::Task<Result<void>> playTone(int frequencyHz, TestEar ear, double volume);
    virtual QCoro::Task<Result<void>> stop() = 0;
    // Lets go of the sound device; the generator may be used again afterwards.
    virtual QCoro::Task<Result<void>> dispose() = 0;

protected:
    virtual QCoro::Task<Result<void>> sendTone(ToneRequest request) = 0;
};

}  // namespace torvelina::audio_dna
