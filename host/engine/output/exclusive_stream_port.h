#pragma once
// The engine's bit-perfect output over the exclusive stream: the output choice (four tries with
// pauses, the fallback note), the filler that converts the engine's float frames into the
// stream's sample kind, and the stream itself.

#include <memory>
#include <string>

#include "host/engine/output/exclusive_filler.h"
#include "host/engine/output/exclusive_mode_output.h"
#include "host/engine/output/exclusive_output_choice.h"
#include "host/engine/output/exclusive_output_port.h"
#include "host/engine/output/pcm_backend.h"

namespace torvelina::engine {

class ExclusiveStreamPort final : public ExclusiveOutputPort {
public:
    explicit ExclusiveStreamPort(std::unique_ptr<PcmBackend> backend, ExclusiveOutputChoice::Pause pause = {},
                                 ExclusiveModeOutput::Options options = {});
    ~ExclusiveStreamPort() override;

    Result<void> open(const std::string& deviceId, std::uint32_t sampleRateHz, RenderTarget target) override;
    Result<void> start() override;
    Result<void> stop() override;
    void close() override;

    bool isOpen() const override { return output_ && output_->isOpen(); }
    std::uint32_t sampleRateHz() const override;
    std::uint32_t channels() const override;
    std::int32_t bitDepth() const override;
    double latencyMs() const override;
    std::string deviceName() const override;
    int streamFailure() const override { return output_ ? output_->failureError() : 0; }

private:
    std::unique_ptr<PcmBackend> backend_;
    ExclusiveOutputChoice choice_;
    RenderTarget target_;
    ExclusiveFiller filler_;
    std::unique_ptr<ExclusiveModeOutput> output_;
};

// The port over the machine's ALSA devices.
std::unique_ptr<ExclusiveOutputPort> makeAlsaExclusiveOutputPort();

}  // namespace torvelina::engine
