#pragma once
// The engine's side of an exclusive stream: renders float stereo frames from its render path into
// a scratch sized once per open, then converts them into the stream's sample kind.
//
// Threads: prepare and release on the control thread while the stream is stopped; fill on the
// filler thread only, never allocating.

#include <cstdint>
#include <functional>
#include <vector>

#include "host/engine/output/exclusive_format.h"
#include "host/engine/output/exclusive_mode_output.h"

namespace torvelina::engine {

// Fills `frames` interleaved stereo frames (2 × frames floats) in place.
using ExclusiveRenderFn = std::function<void(float* stereoFrames, std::uint32_t frames)>;

class ExclusiveFiller {
public:
    // The smallest scratch, in frames, whatever period the device settled on.
    static constexpr std::uint32_t kMinScratchFrames = 4096;

    explicit ExclusiveFiller(ExclusiveRenderFn render) : render_(std::move(render)) {}

    // Sizes the scratch to 2 × max(bufferFrames, 4096) floats for a stream of `kind`.
    void prepare(ExclusiveSampleKind kind, std::uint32_t bufferFrames);
    void release();
    std::size_t scratchFloats() const { return scratch_.size(); }

    // Renders `frames` stereo frames and writes them into `buffer` as the stream's kind; returns
    // the frames written (0 without a buffer or when the scratch is too small).
    std::uint32_t fill(std::uint8_t* buffer, std::uint32_t frames) noexcept;

    // The callable handed to ExclusiveModeOutput::open; it refers to this object.
    ExclusiveFillerFn asFiller() {
        return [this](std::uint8_t* buffer, std::uint32_t frames) { return fill(buffer, frames); };
    }

private:
    ExclusiveRenderFn render_;
    ExclusiveSampleKind kind_ = ExclusiveSampleKind::Int32;
    std::vector<float> scratch_;
};

}  // namespace torvelina::engine
