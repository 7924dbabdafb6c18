#pragma once
// A fixed list of biquad sections run in series over interleaved stereo float blocks.
// Built once from a copy of the sections; a new configuration builds a new cascade.

#include "host/engine/dsp/biquad_section.h"

#include <cstddef>
#include <vector>

namespace torvelina::dsp {

class BiquadCascade {
public:
    // Coefficients are taken as they come; an empty list leaves every block untouched.
    explicit BiquadCascade(std::vector<BiquadSection> sections = {});

    // Render thread. Section-major: each section filters the whole block before the next starts,
    // so every section after the first reads single-precision samples. A non-finite sample passes
    // through; a section whose state it spoiled starts afresh with the next block, and states that
    // have decayed to nothing are cleared at the end of each block.
    void process(float* block, std::size_t frames) noexcept;

    // Render thread. Back to the just-built state (every section state zero).
    void reset() noexcept;

    const std::vector<BiquadSection>& sections() const noexcept { return sections_; }

private:
    static constexpr std::size_t kSliceFrames = 1024;

    struct SectionState {
        BiquadState left;
        BiquadState right;
    };

    std::vector<BiquadSection> sections_;
    std::vector<SectionState> states_;  // one per section, sized at build
};

}  // namespace torvelina::dsp
