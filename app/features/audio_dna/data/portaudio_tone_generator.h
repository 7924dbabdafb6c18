#pragma once
// The hearing test's tones on the default sound device through PortAudio, past the player and its
// equalizer: one sine on one side, the other side silent. The test's level 1.0 is -6 dBFS, so a
// tone straight into headphones never reaches full scale, and each tone fades in and out so its
// edges make no click that could be heard as a tone. `playTone` completes when the tone has ended.

#include "app/features/audio_dna/domain/tone_generator.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace torvelina::audio_dna {

struct TonePlayback;

class PortAudioToneGenerator final : public ToneGenerator,
                                     public std::enable_shared_from_this<PortAudioToneGenerator> {
public:
    // Linear full scale of the test's level 1.0: -6 dBFS.
    static constexpr double kMaximumAmplitude = 0.5;
    static constexpr double kFadeMs = 5.0;

    PortAudioToneGenerator();
    ~PortAudioToneGenerator() override;
    PortAudioToneGenerator(const PortAudioToneGenerator&) = delete;
    PortAudioToneGenerator& operator=(const PortAudioToneGenerator&) = delete;

    QCoro::Task<Result<void>> stop() override;
    QCoro::Task<Result<void>> dispose() override;

    // Interleaved stereo frames of one tone at `rateHz`; the side not asked for stays silent.
    static std::vector<float> renderTone(const ToneRequest& request, double rateHz);

protected:
    QCoro::Task<Result<void>> sendTone(ToneRequest request) override;

private:
    Result<void> open(const ToneRequest& request);
    void closeStream();

    void* stream_ = nullptr;  // PaStream
    std::unique_ptr<TonePlayback> playback_;
    bool initialised_ = false;
    int generation_ = 0;  // a stop or a newer tone ends the wait of the tone before
};

}  // namespace torvelina::audio_dna
