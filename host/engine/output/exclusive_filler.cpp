/*
 * Turns float stereo from the engine's render path into device bytes: prepare sizes the scratch,
 * and fill renders into it and converts sample by sample.
 */
#include "host/engine/output/exclusive_filler.h"

#include <algorithm>

#include "host/engine/output/sample_writer.h"

namespace torvelina::engine {

void ExclusiveFiller::prepare(ExclusiveSampleKind kind, std::uint32_t bufferFrames) {
    kind_ = kind;
    scratch_.assign(2 * static_cast<std::size_t>(std::max(bufferFrames, kMinScratchFrames)), 0.0f);
}

void ExclusiveFiller::release() {
    scratch_.clear();
    scratch_.shrink_to_fit();
}

std::uint32_t ExclusiveFiller::fill(std::uint8_t* buffer, std::uint32_t frames) noexcept {
    if (buffer == nullptr || frames == 0) return 0;
    const std::size_t samples = 2 * static_cast<std::size_t>(frames);
    // Refusing here keeps fill free of allocation: 5000 frames need 10000 floats, more than the
    // smallest scratch of 8192.
    if (scratch_.size() < samples || !render_) return 0;
    render_(scratch_.data(), frames);
    std::uint8_t* out = buffer;
    for (std::size_t i = 0; i < samples; ++i) out = writeSample(out, kind_, toInt32(scratch_[i]));
    return frames;
}

}  // namespace torvelina::engine
