#pragma once
// SharedModeOutput over PortAudio's ALSA host API. The library is initialised on the first open
// and terminated when the output is destroyed. A device id names an ALSA PCM; a raw `hw:` device
// is opened through ALSA's plug layer so the track's rate and float samples are converted.

#include <atomic>
#include <cstdint>
#include <string>

#include <portaudio.h>

#include "host/engine/output/shared_mode_output.h"

namespace torvelina::engine {

class PortAudioSharedModeOutput final : public SharedModeOutput {
public:
    PortAudioSharedModeOutput() = default;
    ~PortAudioSharedModeOutput() override;
    PortAudioSharedModeOutput(const PortAudioSharedModeOutput&) = delete;
    PortAudioSharedModeOutput& operator=(const PortAudioSharedModeOutput&) = delete;

    Result<void> open(std::uint32_t sampleRateHz, const std::string& deviceId, RenderTarget target) override;
    Result<void> start() override;
    Result<void> stop() override;
    void close() override;

    bool isOpen() const override { return stream_ != nullptr; }
    bool contextReady() const override { return contextReady_; }
    std::string deviceName() const override { return deviceName_; }
    std::uint32_t sampleRateHz() const override { return sampleRateHz_; }
    bool deviceLost() const override;

private:
    static int streamCallback(const void* input, void* output, unsigned long frames,
                              const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                              void* self);
    static void streamFinished(void* self);

    PaStream* stream_ = nullptr;
    RenderTarget target_;
    bool contextReady_ = false;
    std::string deviceName_;
    std::uint32_t sampleRateHz_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<bool> lost_{false};
};

}  // namespace torvelina::engine
