/*
 * Plays bit-perfect by joining three parts: the choice opens a device, the filler is handed to
 * that device as the function that fills its buffers, and the filler in turn calls the engine's
 * render target kept here. Opening closes the previous stream first. A failed open leaves no
 * stream, so start then returns an error and the format queries answer zero or empty.
 */
#include "host/engine/output/exclusive_stream_port.h"

#include "host/engine/output/alsa_pcm_backend.h"
#include "host/engine/output/exclusive_format.h"

namespace torvelina::engine {

std::unique_ptr<ExclusiveOutputPort> makeAlsaExclusiveOutputPort() {
    return std::make_unique<ExclusiveStreamPort>(std::make_unique<AlsaPcmBackend>());
}

// The choice refers to the backend, so the backend is built before it and outlives it. The
// filler's function reads target_ at each call, so a later open can swap the target and keep the
// same filler.
ExclusiveStreamPort::ExclusiveStreamPort(std::unique_ptr<PcmBackend> backend,
                                         ExclusiveOutputChoice::Pause pause,
                                         ExclusiveModeOutput::Options options)
    : backend_(std::move(backend)),
      choice_(*backend_, std::move(pause), options),
      filler_([this](float* stereoFrames, std::uint32_t frames) { target_(stereoFrames, frames); }) {}

ExclusiveStreamPort::~ExclusiveStreamPort() { close(); }

Result<void> ExclusiveStreamPort::open(const std::string& deviceId, std::uint32_t sampleRateHz,
                                       RenderTarget target) {
    close();
    target_ = target;
    ExclusiveChoice chosen = choice_.choose(deviceId, sampleRateHz, filler_.asFiller());
    if (!chosen.output) {
        target_ = {};
        return Error{chosen.bitPerfectNote};
    }
    output_ = std::move(chosen.output);
    // Sized before the stream starts, so the filler never allocates.
    filler_.prepare(output_->format().kind, output_->bufferFrames());
    return {};
}

Result<void> ExclusiveStreamPort::start() {
    if (!output_) return Error{"устройство не открыто"};
    return output_->start();
}

Result<void> ExclusiveStreamPort::stop() {
    if (!output_) return {};
    return output_->stop();
}

// The output goes first because it was given the filler's function; only then are the filler and
// the target let go.
void ExclusiveStreamPort::close() {
    if (output_) {
        output_->close();
        output_.reset();
    }
    filler_.release();
    target_ = {};
}

std::uint32_t ExclusiveStreamPort::sampleRateHz() const {
    return isOpen() ? output_->format().sampleRateHz : 0;
}

std::uint32_t ExclusiveStreamPort::channels() const { return isOpen() ? output_->format().channels : 0; }

std::int32_t ExclusiveStreamPort::bitDepth() const {
    return isOpen() ? bitDepthOf(output_->format().kind) : 0;
}

double ExclusiveStreamPort::latencyMs() const { return isOpen() ? output_->latencyMs() : 0.0; }

std::string ExclusiveStreamPort::deviceName() const {
    return isOpen() ? output_->deviceName() : std::string();
}

}  // namespace torvelina::engine
