#pragma once
// Measures one ear's hearing thresholds: eight frequencies, each narrowed by bisection over four
// heard / not heard answers. Levels are linear amplitudes of the tone, 0..1. UI thread only; the
// engine must outlive the calls it is given.

#include "app/features/audio_dna/domain/hearing_profile.h"
#include "app/features/audio_dna/domain/test_ear.h"
#include "app/features/audio_dna/domain/tone_generator.h"

#include <QList>

#include <array>
#include <memory>
#include <optional>

namespace torvelina::audio_dna {

class HearingTestEngine {
public:
    static constexpr std::array<int, 8> kFrequenciesHz{125, 250, 500, 1000, 2000, 4000, 8000, 12000};
    static constexpr int kAnswersPerFrequency = 4;
    static constexpr double kStartVolume = 0.3;
    static constexpr double kNarrowestBracket = 0.02;
    static constexpr int kPracticeFrequencyHz = 1000;
    static constexpr double kPracticeVolume = 0.45;

    explicit HearingTestEngine(std::shared_ptr<ToneGenerator> generator) : generator_(std::move(generator)) {}

    // Begins the ear from the first frequency; completes when its first tone has played.
    QCoro::Task<Result<void>> startTest(TestEar ear);
    QCoro::Task<Result<void>> onHeard();
    QCoro::Task<Result<void>> onNotHeard();
    // The tone last played again, without counting an answer; nothing before the first tone or
    // once the ear is done.
    QCoro::Task<Result<void>> repeatTone();
    QCoro::Task<Result<void>> playPracticeTone(TestEar ear);
    QCoro::Task<Result<void>> stopTest();
    QCoro::Task<Result<void>> dispose();

    QList<FrequencyTestResult> getResults() const { return results_; }
    // (frequency index + answers / 4) / 8, within 0..1.
    double progress() const;
    std::optional<int> currentFrequency() const { return currentFrequency_; }
    double currentVolume() const { return volume_; }
    int frequencyIndex() const { return frequencyIndex_; }
    bool earComplete() const { return frequencyIndex_ >= int(kFrequenciesHz.size()); }

private:
    void resetFrequency();
    QCoro::Task<Result<void>> playCurrentTone();
    QCoro::Task<Result<void>> advance();

    std::shared_ptr<ToneGenerator> generator_;
    std::optional<TestEar> ear_;
    std::optional<int> currentFrequency_;
    int frequencyIndex_ = 0;
    double volume_ = kStartVolume;
    int answers_ = 0;
    double lower_ = 0.0;
    double upper_ = 1.0;
    QList<FrequencyTestResult> results_;
};

}  // namespace torvelina::audio_dna
